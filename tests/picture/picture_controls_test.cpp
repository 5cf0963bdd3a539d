#include "picture/picture_controls.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(PictureControls, NothingCanBeSentAtStartUp)
{
    const PictureControls c = initialPictureControls();
    EXPECT_FALSE(c.optOperatorEnabled);
    EXPECT_FALSE(c.OptGroupgraphicEnabled);
    EXPECT_FALSE(c.OptPicMessEnabled);
    EXPECT_EQ(c.selected, PictureSendKind::OperatorLogo);
    EXPECT_FALSE(c.cmbNetworkEnabled);
    EXPECT_FALSE(c.cmdPMtextVisible);
    EXPECT_FALSE(c.Picture2Visible);
    EXPECT_FALSE(c.cmdSendPicEnabled);
}

TEST(PictureControls, EachOptionSetsTheOperatorComboAndTextButton)
{
    struct Case
    {
        PictureSendKind option;
        bool network;
        bool textButton;
    };
    const Case cases[] = {
        {PictureSendKind::OperatorLogo, true, false},
        {PictureSendKind::GroupGraphic, false, false},
        {PictureSendKind::PictureMessage, false, true},
    };
    const PictureControls loaded = controlsAfterLoad(initialPictureControls(), 14);
    for (const Case &c : cases) {
        const PictureControls after = controlsForOption(loaded, c.option);
        EXPECT_EQ(after.selected, c.option);
        EXPECT_EQ(after.cmbNetworkEnabled, c.network);
        EXPECT_EQ(after.cmdPMtextVisible, c.textButton);
        EXPECT_TRUE(after.cmdSendPicEnabled);
    }
}

TEST(PictureControls, ASmallPictureEnablesAllThreeKinds)
{
    const PictureControls c = controlsAfterLoad(initialPictureControls(), 14);
    EXPECT_TRUE(c.optOperatorEnabled);
    EXPECT_TRUE(c.OptGroupgraphicEnabled);
    EXPECT_TRUE(c.OptPicMessEnabled);
    EXPECT_EQ(c.selected, PictureSendKind::OperatorLogo);
    EXPECT_TRUE(c.cmbNetworkEnabled);
    EXPECT_FALSE(c.cmdPMtextVisible);
    EXPECT_TRUE(c.Picture2Visible);
    EXPECT_TRUE(c.cmdSendPicEnabled);

    // The selection survives a new small picture.
    const PictureControls group = controlsForOption(c, PictureSendKind::GroupGraphic);
    EXPECT_EQ(controlsAfterLoad(group, 14), group);
}

TEST(PictureControls, ALargePictureAllowsOnlyAPictureMessage)
{
    const PictureControls large = controlsAfterLoad(initialPictureControls(), 28);
    EXPECT_FALSE(large.optOperatorEnabled);
    EXPECT_FALSE(large.OptGroupgraphicEnabled);
    EXPECT_TRUE(large.OptPicMessEnabled);
    EXPECT_EQ(large.selected, PictureSendKind::PictureMessage);
    EXPECT_FALSE(large.cmbNetworkEnabled);
    EXPECT_TRUE(large.cmdPMtextVisible);
    EXPECT_TRUE(large.Picture2Visible);
    EXPECT_TRUE(large.cmdSendPicEnabled);

    // A small picture afterwards enables the two others again; Picture
    // Message stays selected.
    const PictureControls small = controlsAfterLoad(large, 14);
    EXPECT_TRUE(small.optOperatorEnabled);
    EXPECT_TRUE(small.OptGroupgraphicEnabled);
    EXPECT_EQ(small.selected, PictureSendKind::PictureMessage);
    EXPECT_FALSE(small.cmbNetworkEnabled);
    EXPECT_TRUE(small.cmdPMtextVisible);
}

} // namespace
