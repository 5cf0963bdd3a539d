/*
 * Drives the picture tab's adjust panel through its real widgets: the collapse toggle, the fit
 * box, the tone controls, undo, redo and clear, the clickable preview and the area dialog.
 * AdjustPanelTest opens the main window after writing an operator list and a phone book to the
 * test folder. It loads pictures through the choose button, with the file and answer queued in the
 * prompter. After each load or fit change it waits until isReadingPicture turns false. The second
 * fixture points the window at a local gateway process and compares the rows in the gateway's log
 * with the edited picture.
 */
#include "account/account_file.h"
#include "picture/picture_adjust.h"
#include "picture/picture_adjust_panel.h"
#include "picture/picture_area_dialog.h"
#include "picture/picture_tab.h"
#include "picture/picture_texts.h"
#include "image_file_writers.h"
#include "picture_test_util.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The slope with its pixel (5, 1) white and the one right of it black.
// (QTest clicks a widget's centre when given the point (0, 0).)
bool editedSlope(int x, int y)
{
    // Only (5, 1) and (6, 1) differ from the slope: the first comes back white and the second
    // black.
    if (y == 1 && (x == 5 || x == 6))
        return x == 6;
    return slope(x, y);
}

// 144 x 28, its left half black: scaled to fit it halves to 72 x 14.
QByteArray halfBlackPng()
{
    // RGB32 has no alpha, so the white fill and the black half are fully opaque.
    QImage image(144, 28, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 72; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    QByteArray bytes;
    // The QBuffer writes the PNG straight into bytes, which the caller then writes to a file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AdjustPanelTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Both files are written before openWindow, so they are already in the folder when the
        // window opens.
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
        folder.write(QStringLiteral("phone.dat"), "Home | 46 70 1234567\r\n");
        openWindow();
    }

    // The method is virtual so that AdjustedPictureThroughGateway can start its gateway and write
    // an account before the window opens. Each control is looked up by its object name.
    virtual void openWindow()
    {
        open();
        tab = window->pictureTab();
        panel = tab->adjustPanel();
        toggle = child<QToolButton>(QStringLiteral("adjustPictureButton"));
        fit = child<QComboBox>(QStringLiteral("pictureFitBox"));
        threshold = child<QSlider>(QStringLiteral("pictureThresholdSlider"));
        dither = child<QCheckBox>(QStringLiteral("pictureDitherBox"));
        invert = child<QCheckBox>(QStringLiteral("pictureInvertBox"));
        undo = child<QToolButton>(QStringLiteral("pictureUndoButton"));
        redo = child<QToolButton>(QStringLiteral("pictureRedoButton"));
        clear = child<QToolButton>(QStringLiteral("pictureClearButton"));
        preview = child<QLabel>(QStringLiteral("picturePreview"));
    }

    void load(const QString &path)
    {
        // The prompter answers the file dialog with path and the next question with No.
        prompter.files = {path};
        prompter.answers = {MessageAnswer::No};
        QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
        // The picture may still be read after the click returns, and up to 10 s are allowed for
        // it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isReadingPicture(); }, 10000));
    }

    void expand()
    {
        // This shows the third tab and activates the window, so clicks and focus reach the
        // widgets.
        window->findChild<QTabWidget *>()->setCurrentIndex(2);
        showAndActivate();
        QTest::mouseClick(toggle, Qt::LeftButton);
        ASSERT_TRUE(panel->isExpanded());
    }

    void chooseFit(const QString &text)
    {
        const int index = fit->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        fit->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal a user's choice would send is
        // emitted here by hand.
        emit fit->activated(index);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isReadingPicture(); }, 10000));
    }

    // Every visible widget of the tab with its place in the tab.
    QStringList layoutOfTab() const
    {
        QStringList places;
        for (QWidget *w : tab->findChildren<QWidget *>()) {
            // Hidden, unnamed and panel widgets are left out, so the list describes only the rest
            // of the tab.
            if (!w->isVisibleTo(tab) || w->objectName().isEmpty() || panel->isAncestorOf(w))
                continue;
            const QRect r(w->mapTo(tab, QPoint(0, 0)), w->size());
            places << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w->objectName())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        }
        // The list is sorted so the order findChildren returns does not matter.
        places.sort();
        return places;
    }

    PictureTab *tab = nullptr;
    PictureAdjustPanel *panel = nullptr;
    QToolButton *toggle = nullptr;
    QComboBox *fit = nullptr;
    QSlider *threshold = nullptr;
    QCheckBox *dither = nullptr;
    QCheckBox *invert = nullptr;
    QToolButton *undo = nullptr;
    QToolButton *redo = nullptr;
    QToolButton *clear = nullptr;
    QLabel *preview = nullptr;
};

TEST_F(AdjustPanelTest, StartsCollapsedAndLeavesTheLayoutAsItWasWhenClosedAgain)
{
    window->findChild<QTabWidget *>()->setCurrentIndex(2);
    showAndActivate();
    EXPECT_FALSE(panel->isExpanded());
    EXPECT_FALSE(fit->isVisible());
    // While collapsed, the preview takes no focus; once expanded, it takes strong focus for
    // keyboard editing.
    EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Adjust picture"));
    const QStringList before = layoutOfTab();

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(fit->isVisible());
    EXPECT_EQ(preview->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Pending events run first, so the collapsed layout has settled before it is compared.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fit->isVisible());
    EXPECT_EQ(layoutOfTab(), before);
}

TEST_F(AdjustPanelTest, EveryControlHasAnAccessibleName)
{
    // Every button, combo box and slider inside the panel must have an accessible name.
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QSlider *>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(AdjustPanelTest, ClosedThePreviewIgnoresClicks)
{
    load(picturePath("slope.nol"));
    const QString bits = tab->buffer().bits;
    // The panel is collapsed here, so a click on the preview must leave the bits unchanged.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(1, 0));
    EXPECT_EQ(tab->buffer().bits, bits);
}

TEST_F(AdjustPanelTest, AClickSetsAPixelAndUndoRedoAndClearWork)
{
    load(picturePath("slope.nol"));
    expand();
    // There is no edit yet, so undo is disabled.
    EXPECT_FALSE(undo->isEnabled());
    // Points are in preview pixels, and each click flips one pixel.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(5, 1));
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(6, 1));
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, editedSlope));
    // The preview shows it: (5, 1) in the display colour, (6, 1) black
    // and, clicked last, the keyboard's cell: dark red.
    const QImage shown = preview->pixmap().toImage();
    // (123, 157, 130) is the colour the preview uses for a white pixel.
    EXPECT_EQ(shown.pixel(5, 1), qRgb(123, 157, 130));
    EXPECT_EQ(shown.pixel(6, 1), qRgb(128, 0, 0));
    EXPECT_EQ(shown.pixel(10, 2), qRgb(0, 0, 0));

    // Each undo takes back one click: first (6, 1), then (5, 1).
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, [](int x, int y) { return x == 5 && y == 1 ? false : slope(x, y); }));
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, slope));
    // With both steps undone, undo is disabled again, and the two redos below restore both edits.
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, editedSlope));

    // Clear is an undoable step too, and undoing it brings back the edited slope, not the loaded
    // one.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, QString(kSmallPictureBits, u'0'));
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, editedSlope));
}

TEST_F(AdjustPanelTest, ADragPaintsAWholeLineAsOneStep)
{
    load(picturePath("slope.nol"));
    expand();
    // From (10, 5), white, right to (20, 5): eleven pixels black.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(10, 5));
    // The move event is built by hand so that it carries the held left button between the press
    // and the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), preview->mapToGlobal(QPointF(20, 5)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(preview, &move);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(tab->buffer().bits,
              bitsWhere(14, [](int x, int y) { return slope(x, y) || (y == 5 && x >= 10 && x <= 20); }));
    // One undo takes back the whole line, so the drag was recorded as a single step.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, slope));
}

TEST_F(AdjustPanelTest, ArrowsMoveTheFocusCellAndSpaceSetsIt)
{
    load(picturePath("slope.nol"));
    expand();
    preview->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->hasFocus(); }, 2000));
    // The focus cell starts at (0, 0), and five Rights and one Down take it to (5, 1).
    ASSERT_EQ(panel->focusCell(), QPoint(0, 0));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(preview, Qt::Key_Right);
    QTest::keyClick(preview, Qt::Key_Down);
    QTest::keyClick(preview, Qt::Key_Space); // (5, 1) black to white
    QTest::keyClick(preview, Qt::Key_Right);
    QTest::keyClick(preview, Qt::Key_Space); // (6, 1) white to black
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, editedSlope));
    QTest::keyClick(preview, Qt::Key_Left);
    EXPECT_EQ(panel->focusCell(), QPoint(5, 1));
    // The cell is shown: red on white.
    EXPECT_EQ(preview->pixmap().toImage().pixel(5, 1), qRgb(255, 0, 0));
    // The accessible description counts pixels from 1, so cell (5, 1) reads as 6, 2.
    EXPECT_TRUE(preview->accessibleDescription().contains(QStringLiteral("Pixel 6, 2: white")));
    // It stays in the picture.
    for (int i = 0; i < 8; ++i) {
        // Eight Lefts and eight Ups from (5, 1) would pass the edge, but the cell is clamped at
        // (0, 0).
        QTest::keyClick(preview, Qt::Key_Left);
        QTest::keyClick(preview, Qt::Key_Up);
    }
    EXPECT_EQ(panel->focusCell(), QPoint(0, 0));
}

TEST_F(AdjustPanelTest, ThresholdDitherAndInvertChangeThePictureAtOnce)
{
    load(picturePath("threshold_12x1.bmp"));
    expand();
    // Grey 17, 18, 19, red, green, blue, white, black, (128,79,18), (129,79,18), grey 128, yellow.
    ASSERT_EQ(tab->buffer().bits.left(12), QStringLiteral("110110011001"));
    // The slider starts at 18, the default level that matches the import's rule.
    EXPECT_EQ(threshold->value(), 18);
    threshold->setValue(17);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isReadingPicture(); }, 10000));
    // Level 17: grey 18 and the colour of exactly 1200000 turn white.
    EXPECT_EQ(tab->buffer().bits.left(12), QStringLiteral("100110010001"));
    // Level 128 is far above the import's limit, so of the twelve colours only blue and white stay
    // white.
    threshold->setValue(128);
    EXPECT_EQ(tab->buffer().bits.left(12), QStringLiteral("111110011111"));
    invert->click();
    // Invert flips every bit, including the white rows below the 12 x 1 image, which turn black.
    EXPECT_EQ(tab->buffer().bits.left(12), QStringLiteral("000001100000"));
    EXPECT_EQ(tab->buffer().bits.mid(12), QString(kSmallPictureBits - 12, u'1'));
    dither->click();
    // With dither on, the threshold has no effect, so the slider is disabled.
    EXPECT_FALSE(threshold->isEnabled());
    // Back to the defaults: the picture as loaded.
    dither->click();
    invert->click();
    threshold->setValue(18);
    EXPECT_EQ(tab->buffer().bits.left(12), QStringLiteral("110110011001"));
    EXPECT_EQ(tab->buffer().bits.mid(12), QString(kSmallPictureBits - 12, u'0'));
}

TEST_F(AdjustPanelTest, ScaleToFitTakesTheHeightOfTheChosenKind)
{
    folder.write(QStringLiteral("half.png"), halfBlackPng());
    load(folder.file(QStringLiteral("half.png")));
    // The 28-row image is a large picture, too tall for an operator logo, so that option is
    // disabled.
    ASSERT_EQ(tab->buffer().height(), 28);
    auto *logo = child<QRadioButton>(QStringLiteral("operatorLogoOption"));
    EXPECT_FALSE(logo->isEnabled());
    expand();
    chooseFit(QStringLiteral("Scale to fit"));
    // The image is scaled to 72 x 14 and centred in 28 rows: (28 - 14) / 2 = 7 white rows above
    // it, with the left 36 columns black.
    EXPECT_EQ(tab->buffer().bits, bitsWhere(28, [](int x, int y) { return x < 36 && y >= 7 && y < 21; }));
    EXPECT_EQ(tab->buffer().kind, PictureKind::Large);
    // Scaled, a picture fits a logo too.
    ASSERT_TRUE(logo->isEnabled());
    // Choosing the logo fits the scaled image into 14 rows and makes the buffer small.
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, [](int x, int) { return x < 36; }));
    EXPECT_EQ(tab->buffer().kind, PictureKind::Small);
    // Back in the corner: the picture as loaded, a picture message again.
    chooseFit(QStringLiteral("Top-left corner"));
    // The top-left 72 x 28 corner of the image is all black.
    EXPECT_EQ(tab->buffer().bits, bitsWhere(28, [](int, int) { return true; }));
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("pictureMessageOption"))->isChecked());
}

TEST_F(AdjustPanelTest, ChooseAreaOpensTheImageAndFollowsTheDrawnArea)
{
    load(picturePath("slope.nol"));
    expand();
    chooseFit(QStringLiteral("Choose area"));
    PictureAreaDialog *dialog = tab->areaDialog();
    ASSERT_NE(dialog, nullptr);
    // The left half of the slope (36 x 14) fills 14 rows: 36 columns from 18.
    PictureAreaSelector *selector = dialog->selector();
    // imageRect is where the image sits inside the selector, in selector coordinates.
    const QRect shown = selector->imageRect();
    QTest::mousePress(selector, Qt::LeftButton, {}, shown.topLeft());
    // Dragging from the image's top-left to half its width and its full height selects the image's
    // left half.
    QTest::mouseRelease(selector, Qt::LeftButton, {}, shown.topLeft() + QPoint(shown.width() / 2, shown.height()));
    ASSERT_EQ(tab->buffer().height(), 14);
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, [](int x, int y) { return x >= 18 && x < 54 && x - 18 == 5 * y; }));
    dialog->close();
}

TEST_F(AdjustPanelTest, TheAreaIsSizedAndMovedFromTheKeyboard)
{
    load(picturePath("slope.nol"));
    expand();
    chooseFit(QStringLiteral("Choose area"));
    ASSERT_NE(tab->areaDialog(), nullptr);
    PictureAreaSelector *selector = tab->areaDialog()->selector();
    // A fresh area covers the whole image, so the bits start as the loaded slope.
    const QString whole = tab->buffer().bits;
    EXPECT_EQ(whole, bitsWhere(14, slope));
    // Shift with Left narrows the area 2 % a press: 25 presses leave half.
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(selector, Qt::Key_Left, Qt::ShiftModifier);
    // Area coordinates are fractions of the image: 25 presses of 2 % take the width from 1.0 to
    // 0.5 and leave the height at 1.0.
    EXPECT_NEAR(selector->area().width(), 0.5, 1e-9);
    EXPECT_NEAR(selector->area().height(), 1.0, 1e-9);
    EXPECT_NE(tab->buffer().bits, whole);
    // Right moves it; it stays in the image.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(selector, Qt::Key_Right);
    // With a width of 0.5, the left edge can go no further than 0.5, however many Rights follow.
    EXPECT_NEAR(selector->area().x(), 0.5, 1e-9);
    EXPECT_FALSE(selector->accessibleDescription().isEmpty());
    tab->areaDialog()->close();
}

TEST_F(AdjustPanelTest, AnImageTooLargeToScaleIsRefusedAndTheFitTakenBack)
{
    // A 4000 x 2000 GIF decodes whole past the limit; its corner reads.
    GifLayout layout;
    // 4000 x 2000 at 4 bytes a pixel is 32 000 000 bytes once decoded whole.
    layout.screenWidth = 4000;
    layout.screenHeight = 2000;
    layout.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // The left half uses colour index 0 (black) and the right half index 1 (white).
    layout.pixel = [](int x, int) { return x < 2000 ? 0 : 1; };
    folder.write(QStringLiteral("wide.gif"), gifFile(layout));
    load(folder.file(QStringLiteral("wide.gif")));
    // Loading the corner still succeeds, so the buffer has bits.
    ASSERT_FALSE(tab->buffer().isEmpty());
    const QString bits = tab->buffer().bits;
    // Earlier messages are cleared, so the count below holds only the refusal.
    prompter.messages.clear();
    expand();
    chooseFit(QStringLiteral("Scale to fit"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.contains(QStringLiteral("too large to be scaled")));
    // After the refusal the fit box goes back to the corner, and the buffer keeps the loaded bits.
    EXPECT_EQ(fit->currentText(), QStringLiteral("Top-left corner"));
    EXPECT_EQ(tab->buffer().bits, bits);
}

TEST_F(AdjustPanelTest, ANewPictureStartsFromTheDefaults)
{
    load(picturePath("slope.nol"));
    expand();
    invert->click();
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(3, 3));
    // Loading another picture drops the invert and the pixel edit and empties the undo history.
    load(picturePath("slope.ngg"));
    EXPECT_FALSE(invert->isChecked());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(tab->buffer().bits, bitsWhere(14, slope));
}

// ---- Through the local messaging service -------------------------------------

QStringList rowsOf(const QString &bits)
{
    QStringList rows;
    // Rows are 72 characters, the picture width, with '#' for black and '.' for white, matching
    // the rows in the gateway's log.
    for (qsizetype at = 0; at < bits.size(); at += 72) {
        QString row = bits.mid(at, 72);
        row.replace(u'1', u'#').replace(u'0', u'.');
        rows << row;
    }
    return rows;
}

class AdjustedPictureThroughGateway : public AdjustPanelTest
{
protected:
    void openWindow() override
    {
        // The gateway must be running before the window is pointed at it, and its output is shown
        // if it failed to start.
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway);
        // An account file with user demo and PIN 1234 is written before the window opens.
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                                  QStringLiteral("1234")));
        AdjustPanelTest::openWindow();
        // Every status the transmission reports is collected, so the test can wait for the send to
        // finish.
        QObject::connect(&window->transmission(), &TransmissionController::statusChanged,
                         [this](const QString &status) { statuses << status; });
    }

    // window comes from the base fixture and would otherwise be destroyed after gateway. Resetting
    // it here closes the window while the gateway still runs.
    void TearDown() override { window.reset(); }

    GatewayProcess gateway;
    QStringList statuses;
};

TEST_F(AdjustedPictureThroughGateway, PixelsSetByMouseAndKeyboardArrive)
{
    load(picturePath("slope.nol"));
    expand();
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(5, 1)); // black to white
    preview->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview->hasFocus(); }, 2000));
    QTest::keyClick(preview, Qt::Key_Right);
    QTest::keyClick(preview, Qt::Key_Space); // (6, 1) white to black
    // The picture is sent as a group graphic, which the log records as group.
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("groupGraphicOption")), Qt::LeftButton);
    // The send locks the panel.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sendPictureButton")), Qt::LeftButton);
    // While the picture is being sent, the panel's controls are disabled.
    EXPECT_FALSE(fit->isEnabled());
    // " Idle", with its leading space, is the status that marks the end of the send, and up to 20
    // s are allowed for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral(" Idle")); }, 20000))
        << statuses.join(u'|').toStdString();
    EXPECT_TRUE(fit->isEnabled());

    const QList<QJsonObject> log = gateway.log();
    // One send gives exactly one log entry.
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entry = log.first();
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("group")) << entry.value(u"error").toString().toStdString();
    QStringList rows;
    for (const QJsonValue &row : entry.value(u"rows").toArray())
        rows << row.toString();
    // The gateway's rows match the edited slope, so both the mouse edit and the keyboard edit
    // reached the message.
    EXPECT_EQ(rows, rowsOf(bitsWhere(14, editedSlope)));
}

} // namespace
