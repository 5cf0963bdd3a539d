/*
 * Drives the main window end to end against a gateway process. Each test loads a picture through
 * the prompter, sets up the tab, clicks Send and waits until the window is idle again. The
 * gateway's log then shows what arrived, with its kind, recipient, size and rows. Those rows are
 * compared with the bits loadPictureFile reads from the same file. The status texts the
 * transmission controller emits are recorded in order, so the sequence of sending steps is checked
 * too.
 */
#include "account/account_file.h"
#include "picture/picture_file.h"
#include "picture/picture_tab.h"
#include "picture/picture_text_dialog.h"
#include "service/transmission.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace pelmora;
using namespace pelmora::test;

namespace {

QString fixture(const char *name)
{
    // The fixture folder is given by the build through PELMORA_FIXTURES_DIR.
    return QStringLiteral(PELMORA_FIXTURES_DIR "/picture/") + QString::fromLatin1(name);
}

// The picture as the service draws it: "#" black, "." white, one text a row.
QStringList rowsOf(const QString &bits)
{
    QStringList rows;
    // 72 bits make one row, so 1008 bits give 14 rows and 2016 give 28.
    for (qsizetype at = 0; at < bits.size(); at += 72) {
        QString row = bits.mid(at, 72);
        row.replace(u'1', u'#').replace(u'0', u'.');
        rows << row;
    }
    return rows;
}

QStringList rowsOf(const QJsonObject &entry)
{
    QStringList rows;
    for (const QJsonValue &row : entry.value(u"rows").toArray())
        rows << row.toString();
    return rows;
}

class PictureThroughGateway : public WindowTest
{
protected:
    void SetUp() override
    {
        // The gateway's output is printed when it fails to start, so the failure shows why.
        ASSERT_TRUE(gateway.started()) << gateway.output().toStdString();
        pointAt(gateway);
        // The account written here, demo with PIN 1234, is the user the gateway log later reports.
        ASSERT_TRUE(AccountFile::writeAccountFile(folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                                  QStringLiteral("1234")));
        // Quoted names may contain commas; the list has three operators, written before open()
        // reads them.
        folder.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\nTele2,24007\r\n\"AT&T, US\",310410\r\n");
        folder.write(QStringLiteral("phone.dat"), "Home | 46 70 1234567\r\n");
        open();
        // Connected after open(), so every status from the first send on is collected.
        QObject::connect(&window->transmission(), &TransmissionController::statusChanged,
                         [this](const QString &status) { statuses << status; });
    }

    void load(const char *name, MessageAnswer answer = MessageAnswer::No)
    {
        // The prompter hands out this file to the open dialog and this answer to a large-picture
        // question; the default No opens no text dialog.
        prompter.files = {fixture(name)};
        prompter.answers = {answer};
        QTest::mouseClick(child<QPushButton>(QStringLiteral("choosePictureButton")), Qt::LeftButton);
    }

    // Sends and waits until the window is idle again.
    void sendAndWait()
    {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("sendPictureButton")), Qt::LeftButton);
        // The wait is on the recorded statuses, which end with Idle; the button states are checked
        // after processEvents so queued updates have run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral(" Idle")); }, 20000))
            << statuses.join(u'|').toStdString();
        EXPECT_EQ(window->status(), QStringLiteral(" Idle"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(child<QPushButton>(QStringLiteral("sendPictureButton"))->isEnabled());
        EXPECT_FALSE(child<QPushButton>(QStringLiteral("pictureCancelButton"))->isEnabled());
    }

    QJsonObject onlyEntry()
    {
        const QList<QJsonObject> log = gateway.log();
        // Exactly one log entry is expected; an empty object is returned when none arrived, so the
        // later checks fail rather than crash.
        EXPECT_EQ(log.size(), 1);
        return log.isEmpty() ? QJsonObject() : log.first();
    }

    GatewayProcess gateway;
    QStringList statuses;
};

TEST_F(PictureThroughGateway, AnOperatorLogoArrivesForTheChosenNetwork)
{
    load("diagonals_80x14.gif");
    // Index 0 is the Choose operator... item, so index 2 is Tele2, 24007, which arrives as MCC 240
    // and MNC 07.
    child<QComboBox>(QStringLiteral("operatorBox"))->setCurrentIndex(2);
    sendAndWait();
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending picture..."),
                                     QStringLiteral(" Picture sent to phone"), QStringLiteral(" Idle")}));

    const QJsonObject entry = onlyEntry();
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("logo")) << entry.value(u"error").toString().toStdString();
    // The phone list's number arrives with its spaces removed.
    EXPECT_EQ(entry.value(u"recipient").toString(), QStringLiteral("46701234567"));
    EXPECT_EQ(entry.value(u"user").toString(), QStringLiteral("demo"));
    EXPECT_EQ(entry.value(u"mcc").toString(), QStringLiteral("240"));
    EXPECT_EQ(entry.value(u"mnc").toString(), QStringLiteral("07"));
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 14);
    // The 80-pixel-wide GIF arrives as 72 x 14, with the same rows loadPictureFile reads from the
    // file.
    EXPECT_EQ(rowsOf(entry), rowsOf(loadPictureFile(fixture("diagonals_80x14.gif")).bits));
}

TEST_F(PictureThroughGateway, ACallerGroupGraphicArrives)
{
    load("slope.nol");
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("groupGraphicOption")), Qt::LeftButton);
    sendAndWait();
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending picture..."),
                                     QStringLiteral(" Picture sent to phone"), QStringLiteral(" Idle")}));

    const QJsonObject entry = onlyEntry();
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("group")) << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 14);
    const QStringList rows = rowsOf(entry);
    EXPECT_EQ(rows, rowsOf(loadPictureFile(fixture("slope.nol")).bits));
    // The rows must contain black, so the comparison cannot pass on two all-white pictures.
    EXPECT_TRUE(rows.join(QString()).contains(u'#'));
}

TEST_F(PictureThroughGateway, AThreePartPictureMessageArrivesWithItsText)
{
    // Yes opens the text dialog right after the large-picture question.
    load("blocks_80x15.jpg", MessageAnswer::Yes);
    PictureTextDialog *dialog = window->pictureTab()->textDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const QString text = QStringLiteral("Caf\u00E9 at 8?");
    // Typed up to the accent, which key clicks cannot type.
    auto *box = dialog->findChild<QPlainTextEdit *>(QStringLiteral("pictureTextEdit"));
    QTest::keyClicks(box, QStringLiteral("Caf"));
    // The é is inserted as text; the whole string must reach the gateway unchanged.
    box->insertPlainText(text.mid(3));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    // The tab drops its dialog once OK is pressed, and sending waits for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->pictureTab()->textDialog(); }, 2000));

    sendAndWait();
    // Parts 1 and 2 each report separately, and the last part reports the whole message instead of
    // part 3.
    EXPECT_EQ(statuses, QStringList({QStringLiteral(" Connecting..."), QStringLiteral(" Sending part 1 of 3"),
                                     QStringLiteral(" part 1 sent to phone"), QStringLiteral(" Sending part 2 of 3"),
                                     QStringLiteral(" part 2 sent to phone"), QStringLiteral(" Sending part 3 of 3"),
                                     QStringLiteral(" Picture message sent to phone"), QStringLiteral(" Idle")}));

    const QJsonObject entry = onlyEntry();
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("picture")) << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"parts").toInt(), 3);
    EXPECT_EQ(entry.value(u"text").toString(), text);
    EXPECT_EQ(entry.value(u"width").toInt(), 72);
    EXPECT_EQ(entry.value(u"height").toInt(), 28);
    EXPECT_EQ(rowsOf(entry), rowsOf(loadPictureFile(fixture("blocks_80x15.jpg")).bits));
    // Each part is charged on its own: 50 less 3.
    EXPECT_EQ(entry.value(u"balance").toInt(), 47);
}

TEST_F(PictureThroughGateway, ASmallPictureAsPictureMessageArrivesCentred)
{
    // A 40 x 10 picture is small and raises no question, so the default answer plays no part.
    load("black_40x10.bmp");
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("pictureMessageOption")), Qt::LeftButton);
    sendAndWait();

    const QJsonObject entry = onlyEntry();
    EXPECT_EQ(entry.value(u"kind").toString(), QStringLiteral("picture")) << entry.value(u"error").toString().toStdString();
    EXPECT_EQ(entry.value(u"text").toString(), QString());
    const QString white(72, u'.');
    const QString black = QString(40, u'#') + QString(32, u'.');
    // The 72 x 14 picture sits between seven white rows above and below: black in rows 7 to 16,
    // then white from row 17, where its own four white rows start.
    QStringList expected;
    for (int y = 0; y < 28; ++y)
        expected << (y >= 7 && y < 17 ? black : white);
    EXPECT_EQ(rowsOf(entry), expected);
}

} // namespace
