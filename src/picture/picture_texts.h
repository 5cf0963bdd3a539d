#pragma once

// The picture tab's own texts, shared by the tab, its dialogs and pelmora-cli.
namespace pelmora::picturetext {

// Choose Picture's file-open dialog.
inline constexpr auto kOpenDialogTitle = "Open file:";
inline constexpr auto kOpenDialogFilterDescription = "Picture (*.gif, *.jpg, *.bmp, *.nol, *.ngg)";
inline constexpr auto kOpenDialogFilterPatterns = "*.GIF;*.JPG;*.BMP;*.NOL;*.NGG";

// The question after a picture taller than 14 rows (Yes/No, no icon).
inline constexpr auto kLargePictureTitle = "Tessaron";
inline constexpr auto kLargePictureQuestion =
    "This picture is bigger then 72x14 pixels and can only be sent as Picture Message\r\n"
    "\r\n"
    "When you sending a picture message you can add some text to the picture.\r\n"
    "Do you want to do that?";
// Its first line alone: why a tall picture is refused as a logo or group graphic.
inline constexpr auto kTooLargeForLogo =
    "This picture is bigger then 72x14 pixels and can only be sent as Picture Message";

// Any extension but the five accepted ones (critical icon).
inline constexpr auto kUnknownFormatTitle = "unknown fileformat";
inline constexpr auto kUnknownFormatText = "Not a valid file";

// A picture file that exists but cannot be decoded or read (critical icon);
// the buffer keeps the picture it had.
inline constexpr auto kUnreadableTitle = "Picture";
inline constexpr auto kUnreadableText = "This picture could not be read";

// Sending an operator logo without one of the listed operators (critical icon).
inline constexpr auto kOperatorTitle = "Operator?";
inline constexpr auto kOperatorText = "You must choose operator to be able to send a operator logo!";

// The first item of the operator combo, with an empty code.
inline constexpr auto kChooseOperator = "Choose operator...";

// Status line while sending.
inline constexpr auto kSendingPictureStatus = " Sending picture...";
inline constexpr auto kSendingPartPrefix = " Sending part ";
inline constexpr auto kSendingPartSuffix = " of 3";

// The picture-message text dialog.
inline constexpr auto kTextDialogCaption = "Message text";
inline constexpr auto kTextDialogLabel = "Message:";
inline constexpr auto kTextCounterSuffix = " character (max 120)";
inline constexpr auto kTextTooLong = "The text of a picture message may hold at most 120 characters";

} // namespace pelmora::picturetext
