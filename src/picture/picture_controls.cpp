/*
 * Derives the picture tab's control states: choosing a send option or loading a picture returns a
 * changed copy of the current state.
 */
#include "picture/picture_controls.h"

#include "picture/picture_buffer.h"

namespace pelmora {

PictureControls initialPictureControls()
{
    return {};
}

PictureControls controlsForOption(const PictureControls &current, PictureSendKind selected)
{
    PictureControls next = current;
    next.selected = selected;
    // The operator box is enabled only for an operator logo, and the text button is visible only
    // for a picture message.
    next.operatorBoxEnabled = selected == PictureSendKind::OperatorLogo;
    next.pictureTextButtonVisible = selected == PictureSendKind::PictureMessage;
    return next;
}

PictureControls controlsAfterLoad(const PictureControls &current, int pictureHeight)
{
    PictureControls next = current;
    next.previewVisible = true;
    next.sendEnabled = true;
    next.pictureMessageEnabled = true;
    // A picture taller than 14 rows can only go as a picture message, so it is forced and the
    // other options are disabled.
    if (pictureHeight > kSmallPictureHeight) {
        next.operatorLogoEnabled = false;
        next.groupGraphicEnabled = false;
        next.selected = PictureSendKind::PictureMessage;
        next.operatorBoxEnabled = false;
        next.pictureTextButtonVisible = true;
        return next;
    }
    next.operatorLogoEnabled = true;
    next.groupGraphicEnabled = true;
    // The current selection is applied again, so the box and button match it.
    return controlsForOption(next, next.selected);
}

} // namespace pelmora
