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
    next.cmbNetworkEnabled = selected == PictureSendKind::OperatorLogo;
    next.cmdPMtextVisible = selected == PictureSendKind::PictureMessage;
    return next;
}

PictureControls controlsAfterLoad(const PictureControls &current, int pictureHeight)
{
    PictureControls next = current;
    next.Picture2Visible = true;
    next.cmdSendPicEnabled = true;
    next.OptPicMessEnabled = true;
    if (pictureHeight > kSmallPictureHeight) {
        next.optOperatorEnabled = false;
        next.OptGroupgraphicEnabled = false;
        next.selected = PictureSendKind::PictureMessage;
        next.cmbNetworkEnabled = false;
        next.cmdPMtextVisible = true;
        return next;
    }
    next.optOperatorEnabled = true;
    next.OptGroupgraphicEnabled = true;
    return controlsForOption(next, next.selected);
}

} // namespace pelmora
