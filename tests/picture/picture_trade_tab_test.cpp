/*
 * Tests loading and saving on the picture tab through the window fixture. load() gives the
 * prompter one file to pick and one answer, then clicks Choose Picture. Each test then checks the
 * tab's buffer (bits and kind), the messages and save dialogs the prompter recorded, and the File
 * menu's save actions. The save tests are parameterized over four formats: the bytes written are
 * compared with bytes built from the fixtures, and the file is loaded again to check that it gives
 * the same picture.
 */
#include "picture/picture_exchange.h"
#include "picture/picture_tab.h"
#include "picture_test_util.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The 72 x 14 slope picture as 1008 bits, row by row, which is what slope.otb, slope.nol and
// slope.ngg hold.
const QString kSlope = bitsWhere(14, slope);
const QString kQuestion = QStringLiteral(
    "This picture is bigger then 72x14 pixels and can only be sent as Picture Message\r\n\r\n"
    "When you sending a picture message you can add some text to the picture.\r\nDo you want to do that?");

// Gives an empty array when the file cannot be opened, so a missing fixture fails as a byte
// mismatch rather than an error.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PictureTradeTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Written before open(), so the window has an operator list when it opens. Each op.dat
        // line gives a name, in quotes when it holds a comma, and a code; 24001 is country 240,
        // network 01.
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n");
        open(&transfer);
        tab = window->pictureTab();
        network = child<QComboBox>(QStringLiteral("operatorBox"));
        send = child<QPushButton>(QStringLiteral("sendPictureButton"));
    }

    // The prompter answers one file dialog with path and one question with answer. The default No
    // turns down the question about adding text to a large picture.
    void load(const QString &path, MessageAnswer answer = MessageAnswer::No)
    {
        prompter.files = {path};
        prompter.answers = {answer};
        QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    }

    QAction *action(const char *name) { return child<QAction>(QString::fromLatin1(name)); }

    // The picture saves the File menu offers now, as one comparable text.
    QString offeredSaves()
    {
        QStringList offered;
        // "savePicture" is 11 characters, so mid(11, 3) turns "savePictureOtbAction" into "Otb".
        for (const char *name : {"savePictureOtbAction", "savePictureNolAction", "savePictureNggAction", "savePicturePngAction"}) {
            if (action(name)->isEnabled())
                offered << QString::fromLatin1(name).mid(11, 3);
        }
        return offered.join(u' ');
    }

    FakeTransfer transfer;
    TempFolder files;
    PictureTab *tab = nullptr;
    QComboBox *network = nullptr;
    QPushButton *send = nullptr;
};

TEST_F(PictureTradeTest, AnOtbFileOpensAsASmallPicture)
{
    load(picturePath("slope.otb"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(tab->buffer().bits, kSlope);
    EXPECT_EQ(tab->buffer().kind, PictureKind::Small);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("operatorLogoOption"))->isEnabled());
    EXPECT_FALSE(child<QLabel>(QStringLiteral("picturePreview"))->isHidden());
}

// A PNG taller than 14 rows is a 72 x 28 picture, as a GIF is: only a
// picture message, and the question about its text.
TEST_F(PictureTradeTest, ATallPngOpensAsALargePictureWithTheQuestion)
{
    load(picturePath("slope_80x16_rgba.png"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(prompter.messages[0].text, kQuestion);
    EXPECT_EQ(tab->buffer().kind, PictureKind::Large);
    // The PNG has 16 rows, so in the 28 rows of bits, rows 16 to 27 are all white.
    EXPECT_EQ(tab->buffer().bits,
              bitsWhere(28, [](int x, int y) { return y < 16 && slope(x, y) && !(y < 2 && x >= 10 && x < 20); }));
    EXPECT_FALSE(child<QRadioButton>(QStringLiteral("operatorLogoOption"))->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("pictureMessageOption"))->isChecked());
}

TEST_F(PictureTradeTest, AMalformedFileIsReportedWithItsReasonAndThePictureKept)
{
    load(picturePath("slope.ngg"));
    // The first 50 bytes of a valid OTB and 200 bytes of 'x' both fail to read. Each time, the
    // slope loaded just before must stay in the buffer.
    files.write(QStringLiteral("cut.otb"), fileBytes(picturePath("slope.otb")).left(50));
    files.write(QStringLiteral("noise.png"), QByteArray(200, 'x'));
    for (const QString &name : {QStringLiteral("cut.otb"), QStringLiteral("noise.png")}) {
        SCOPED_TRACE(name.toStdString());
        prompter.messages.clear();
        load(files.file(name));
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Picture"));
        EXPECT_TRUE(prompter.messages[0].text.startsWith(QStringLiteral("This picture could not be read")));
        EXPECT_EQ(tab->buffer().bits, kSlope);
    }
    // The OTB reader says what is wrong with the file.
    load(files.file(QStringLiteral("cut.otb")));
    // The heading is 32 characters with its CR LF. A length over 40 shows that a reason follows
    // it.
    EXPECT_TRUE(prompter.messages.last().text.startsWith(QStringLiteral("This picture could not be read\r\n")));
    EXPECT_GT(prompter.messages.last().text.size(), 40);
}

TEST_F(PictureTradeTest, APngTooLargeToDecodeIsRefusedWithWhatItWouldNeed)
{
    load(picturePath("huge_header.png"));
    ASSERT_EQ(prompter.messages.size(), 1);
    // 40000 * 40000 * 4 is 6,400,000,000 bytes. That is past the int range, hence the qint64. The
    // buffer stays empty.
    EXPECT_EQ(prompter.messages[0].text, pictureTooLargeText(qint64(40000) * 40000 * 4));
    EXPECT_TRUE(tab->buffer().isEmpty());
}

TEST_F(PictureTradeTest, TheMenuOffersWhatThePictureCanBeSavedAs)
{
    EXPECT_EQ(offeredSaves(), QString());
    load(picturePath("slope.nol"));
    EXPECT_EQ(offeredSaves(), QStringLiteral("Otb Nol Ngg Png"));
    load(picturePath("row1_72x15.gif"));
    // The 15-row GIF makes a 72 x 28 picture, so the logo formats NOL and NGG are withdrawn.
    EXPECT_EQ(offeredSaves(), QStringLiteral("Otb Png"));
    // Asked all the same, a 72 x 28 picture is refused as a logo file.
    prompter.messages.clear();
    tab->savePicture(PictureFileFormat::Ngg);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Picture"));
    EXPECT_TRUE(prompter.saveDialogs.isEmpty());
}

struct SaveCase
{
    const char *name;
    const char *action;
    const char *title;
    const char *suffix;
    QByteArray (*expected)(); // the file, worked out from the format's definition
};

class PictureSave : public PictureTradeTest, public ::testing::WithParamInterface<SaveCase>
{
};

// Saved where the user chooses, byte for byte as other tools write the
// format, and opened again by Choose Picture as the same picture.
TEST_P(PictureSave, WritesTheFileAndItReopens)
{
    const SaveCase &c = GetParam();
    load(picturePath("slope.ngg"));
    const QString remembered = window->lastOpenFolder();
    // Index 0 is the placeholder, so index 1 is the first operator from op.dat.
    network->setCurrentIndex(1); // Telia, 24001
    const QString path = files.file(QStringLiteral("saved.") + QLatin1String(c.suffix));
    // The target already holds 3000 bytes, so an exact byte match shows that the save replaces the
    // whole file.
    files.write(QStringLiteral("saved.") + QLatin1String(c.suffix), QByteArray(3000, 'x'));
    prompter.saveFiles = {path};
    action(c.action)->trigger();

    ASSERT_EQ(prompter.saveDialogs.size(), 1);
    EXPECT_EQ(prompter.saveDialogs[0].title, QLatin1String(c.title));
    // The remembered folder is joined to the name with no separator added, so it must already end
    // in one.
    EXPECT_EQ(prompter.saveDialogs[0].start, remembered + QStringLiteral("picture.") + QLatin1String(c.suffix));
    EXPECT_EQ(prompter.saveDialogs[0].defaultSuffix, QLatin1String(c.suffix));
    EXPECT_TRUE(prompter.messages.isEmpty());
    if (c.expected) {
        EXPECT_EQ(fileBytes(path).toHex(' '), c.expected().toHex(' '));
    }
    // Saving does not move the folder that Choose Picture remembers.
    EXPECT_EQ(window->lastOpenFolder(), remembered);

    // A different picture is loaded first, so the last check can only pass if the saved file
    // really loads.
    load(picturePath("diagonals_80x14.gif"));
    ASSERT_NE(tab->buffer().bits, kSlope);
    load(path);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(tab->buffer().bits, kSlope);
}

QByteArray slopeOtb()
{
    return fileBytes(picturePath("slope.otb"));
}
QByteArray slopeNgg()
{
    return fileBytes(picturePath("slope.ngg"));
}
// The NGG layout with the country (240 = 0x00F0) and network (01) words of Telia after the version.
QByteArray slopeNol()
{
    // The 6-byte NGG header is replaced by a 10-byte NOL header; the picture data after it is the
    // same in both formats.
    return QByteArray("NOL\0\1\0\xF0\0\1\0", 10) + fileBytes(picturePath("slope.ngg")).mid(6);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureSave, ::testing::Values(
    SaveCase{"otb", "savePictureOtbAction", "Save picture as OTB", "otb", slopeOtb},
    SaveCase{"nol", "savePictureNolAction", "Save picture as NOL", "nol", slopeNol},
    SaveCase{"ngg", "savePictureNggAction", "Save picture as NGG", "ngg", slopeNgg},
    SaveCase{"png", "savePicturePngAction", "Save picture as PNG", "png", nullptr}),
    [](const ::testing::TestParamInfo<SaveCase> &row) { return std::string(row.param.name); });

TEST_F(PictureTradeTest, ANolFileNeedsAnOperator)
{
    load(picturePath("slope.ngg"));
    // With the placeholder still chosen, no operator is set.
    ASSERT_EQ(network->currentIndex(), 0); // "Choose operator..."
    prompter.saveFiles = {files.file(QStringLiteral("logo.nol"))};
    action("savePictureNolAction")->trigger();
    // The save is refused before any dialog opens, and no file is written.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Operator?"));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(prompter.saveDialogs.isEmpty());
    EXPECT_FALSE(files.exists(QStringLiteral("logo.nol")));

    // Typed as its name, the operator counts as it does for a send.
    network->setEditText(QStringLiteral("Tele2"));
    action("savePictureNolAction")->trigger();
    EXPECT_EQ(prompter.messages.size(), 1);
    ASSERT_TRUE(files.exists(QStringLiteral("logo.nol")));
    // Tele2 is 24007: country 240 and network 7, each a little-endian word.
    EXPECT_EQ(files.read(QStringLiteral("logo.nol")).mid(6, 4).toHex(' '), QByteArray("f0 00 07 00"));
}

TEST_F(PictureTradeTest, ACancelledOrFailedSaveWritesNothing)
{
    load(picturePath("slope.ngg"));
    // An empty path means the dialog was cancelled, which is neither an error nor a message.
    prompter.saveFiles = {QString()};
    action("savePictureOtbAction")->trigger();
    EXPECT_TRUE(prompter.messages.isEmpty());

    // The folder "missing" does not exist, so the write fails. The error message ends with the
    // full path.
    prompter.saveFiles = {files.file(QStringLiteral("missing/picture.otb"))};
    action("savePictureOtbAction")->trigger();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Save"));
    EXPECT_TRUE(prompter.messages[0].text.endsWith(files.file(QStringLiteral("missing/picture.otb"))));
}

} // namespace
