/*
 * Checks the pure functions that derive which send options and widgets are on from the current
 * controls, the height of a loaded picture and the option chosen. Each takes a PictureControls
 * value and returns a new one, so the tests chain initialPictureControls, controlsAfterLoad and
 * controlsForOption. They then compare single fields or whole values.
 */
#include "picture/picture_controls.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(PictureControls, NothingCanBeSentAtStartUp)
{
    // Before any picture is loaded, every option, box, button and the preview are off, yet
    // OperatorLogo is already the selected value.
    const PictureControls c = initialPictureControls();
    EXPECT_FALSE(c.operatorLogoEnabled);
    EXPECT_FALSE(c.groupGraphicEnabled);
    EXPECT_FALSE(c.pictureMessageEnabled);
    EXPECT_EQ(c.selected, PictureSendKind::OperatorLogo);
    EXPECT_FALSE(c.operatorBoxEnabled);
    EXPECT_FALSE(c.pictureTextButtonVisible);
    EXPECT_FALSE(c.previewVisible);
    EXPECT_FALSE(c.sendEnabled);
}

TEST(PictureControls, EachOptionSetsTheOperatorComboAndTextButton)
{
    // Expected operator-box and text-button state for each option chosen after a small picture has
    // been loaded.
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
    // A 14-row load comes first, so all three options are enabled and Send is on before each
    // option is chosen.
    const PictureControls loaded = controlsAfterLoad(initialPictureControls(), 14);
    for (const Case &c : cases) {
        const PictureControls after = controlsForOption(loaded, c.option);
        EXPECT_EQ(after.selected, c.option);
        EXPECT_EQ(after.operatorBoxEnabled, c.network);
        EXPECT_EQ(after.pictureTextButtonVisible, c.textButton);
        EXPECT_TRUE(after.sendEnabled);
    }
}

TEST(PictureControls, ASmallPictureEnablesAllThreeKinds)
{
    const PictureControls c = controlsAfterLoad(initialPictureControls(), 14);
    EXPECT_TRUE(c.operatorLogoEnabled);
    EXPECT_TRUE(c.groupGraphicEnabled);
    EXPECT_TRUE(c.pictureMessageEnabled);
    EXPECT_EQ(c.selected, PictureSendKind::OperatorLogo);
    EXPECT_TRUE(c.operatorBoxEnabled);
    EXPECT_FALSE(c.pictureTextButtonVisible);
    EXPECT_TRUE(c.previewVisible);
    EXPECT_TRUE(c.sendEnabled);

    // The selection survives a new small picture.
    const PictureControls group = controlsForOption(c, PictureSendKind::GroupGraphic);
    EXPECT_EQ(controlsAfterLoad(group, 14), group);
}

TEST(PictureControls, ALargePictureAllowsOnlyAPictureMessage)
{
    // A 28-row load moves the selection to PictureMessage, since the two other kinds are disabled
    // for it.
    const PictureControls large = controlsAfterLoad(initialPictureControls(), 28);
    EXPECT_FALSE(large.operatorLogoEnabled);
    EXPECT_FALSE(large.groupGraphicEnabled);
    EXPECT_TRUE(large.pictureMessageEnabled);
    EXPECT_EQ(large.selected, PictureSendKind::PictureMessage);
    EXPECT_FALSE(large.operatorBoxEnabled);
    EXPECT_TRUE(large.pictureTextButtonVisible);
    EXPECT_TRUE(large.previewVisible);
    EXPECT_TRUE(large.sendEnabled);

    // A small picture afterwards enables the two others again; Picture
    // Message stays selected.
    const PictureControls small = controlsAfterLoad(large, 14);
    EXPECT_TRUE(small.operatorLogoEnabled);
    EXPECT_TRUE(small.groupGraphicEnabled);
    EXPECT_EQ(small.selected, PictureSendKind::PictureMessage);
    // The operator box follows the selection, not the height: with Picture Message still selected,
    // the box stays off and the text button stays shown.
    EXPECT_FALSE(small.operatorBoxEnabled);
    EXPECT_TRUE(small.pictureTextButtonVisible);
}

} // namespace
