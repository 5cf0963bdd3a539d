#pragma once

namespace pelmora {

// The three ways of sending a picture: operator logo, caller group graphic, picture message.
enum class PictureSendKind {
    OperatorLogo,
    GroupGraphic,
    PictureMessage,
};

// What the picture tab's controls show; the tab only applies it.
struct PictureControls
{
    bool operatorLogoEnabled = false;
    bool groupGraphicEnabled = false;
    bool pictureMessageEnabled = false;
    PictureSendKind selected = PictureSendKind::OperatorLogo;
    bool operatorBoxEnabled = false;
    bool pictureTextButtonVisible = false;
    bool previewVisible = false;
    bool sendEnabled = false;

    friend bool operator==(const PictureControls &, const PictureControls &) = default;
};

// Start-up: nothing loaded, nothing can be sent, Operator Logo selected.
PictureControls initialPictureControls();

// After a picture of pictureHeight rows (14 or 28) was loaded into the buffer,
// from the state the controls were in. A 28-row picture selects Picture Message
// and disables the two other kinds; a 14-row picture enables all three and
// keeps the selection.
PictureControls controlsAfterLoad(const PictureControls &current, int pictureHeight);

// The shared click handler of the three options: the operator combo only for
// an operator logo, the text button only for a picture message.
PictureControls controlsForOption(const PictureControls &current, PictureSendKind selected);

} // namespace pelmora
