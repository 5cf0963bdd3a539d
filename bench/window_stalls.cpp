// The longest the window's thread goes without turning its event loop while
// a person does the slow things: a send through the local messaging service,
// a 1 MB paste into each text box, opening Preferences, opening and
// converting a ringtone file of the largest size accepted, and, with a phone
// book of 100,000 entries, typing a recipient, switching tabs and saving the
// book on close. A zero-interval timer stamps every turn of the loop; a
// stall is the longest gap between two stamps. Runs offscreen.
//
//   window_stalls [ROUNDS]   (default 5; the median and the worst round)

#include "account/account_file.h"
#include "app/main_window.h"
#include "base/timing.h"
#include "compose/large_paste_text_edit.h"
#include "ringtone/ringtone_encoder.h"
#include "service/transmission.h"
#include "support/process_fixtures.h"
#include "support/recording_seams.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Stamps every turn of the event loop and keeps the longest gap.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { stamp(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stopMs()
    {
        stamp();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void stamp()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Turns the event loop until done() holds (polled every millisecond, so the
// harness adds no sleep of its own) or the time runs out.
bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QElapsedTimer clock;
    clock.start();
    bool reached = done();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        } else if (clock.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    if (!reached) {
        poll.start();
        loop.exec();
    }
    return reached;
}

// Settles the event loop for a few milliseconds between scenarios.
void settle(int ms = 30)
{
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= ms; });
}

// One action on the window, started from the event loop, measured until
// finished() holds.
double measure(StallMeter &meter, const std::function<void()> &action, const std::function<bool()> &finished)
{
    settle();
    meter.start();
    bool acted = false;
    QTimer::singleShot(0, [&] {
        action();
        acted = true;
    });
    if (!runUntil([&] { return acted && finished(); }))
        std::fprintf(stderr, "window_stalls: a scenario did not finish in time\n");
    // A few more turns, so a stall right after the action counts too.
    settle(10);
    return meter.stopMs();
}

struct Window
{
    TempFolder folder;
    RecordingPrompter prompter;
    RecordingDesktop desktop;
    std::unique_ptr<MainWindow> window;

    template <typename T>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found) {
            std::fprintf(stderr, "window_stalls: no %s\n", name);
            std::exit(1);
        }
        return found;
    }

    void open()
    {
        create();
        window->show();
        settle(100);
    }

    void create()
    {
        MainWindow::Options options;
        options.appFolder = folder.path();
        options.prompter = &prompter;
        options.desktop = &desktop;
        window = std::make_unique<MainWindow>(options);
    }
};

using Results = std::map<std::string, std::vector<double>>;

void measureSmallBook(const GatewayProcess &gateway, StallMeter &meter, Results &results)
{
    Window w;
    w.folder.write(QStringLiteral("pelmora.ini"),
                   "[Service]\r\nHost=127.0.0.1\r\nHttpPort=" + QByteArray::number(gateway.httpPort())
                       + "\r\nHttpsPort=" + QByteArray::number(gateway.httpsPort()) + "\r\n");
    AccountFile::writeAccountFile(w.folder.file(QStringLiteral("user.dat")), QStringLiteral("demo"),
                                  QStringLiteral("1234"));
    w.folder.write(QStringLiteral("phone.dat"), "Anna | 46 70 1234567\r\n");
    w.open();
    QTabWidget *tabs = w.child<QTabWidget>("messageTabs");

    // A text message through the service, from the click to " Idle".
    QPlainTextEdit *text = w.child<QPlainTextEdit>("messageEdit");
    text->setPlainText(QStringLiteral("Dinner at eight?"));
    w.child<QComboBox>("messageRecipientBox")->setEditText(QStringLiteral("Anna | 46 70 1234567"));
    const auto send = [&](const char *label) {
        results[label].push_back(measure(
            meter, [&] { w.child<QPushButton>("sendMessageButton")->click(); },
            [&] { return !w.window->transmission().busy(); }));
    };
    send("send a text message (first ever: makes history.sqlite)");
    send("send a text message (again)");
    // A new session over the same folder: its history file exists. From the
    // window shown to its ringtone and picture tabs built after the first frame.
    w.window.reset();
    w.create();
    results["show: first frame, then the other two tabs built"].push_back(measure(
        meter, [&] { w.window->show(); }, [&] { return w.window->findChild<QPlainTextEdit *>(QStringLiteral("ringtoneEdit")) != nullptr; }));
    settle(100);
    tabs = w.child<QTabWidget>("messageTabs");
    text = w.child<QPlainTextEdit>("messageEdit");
    text->setPlainText(QStringLiteral("Dinner at eight?"));
    w.child<QComboBox>("messageRecipientBox")->setEditText(QStringLiteral("Anna | 46 70 1234567"));
    send("send a text message (a session's first)");

    // 1 MB on the clipboard, pasted into each text box.
    QString megabyte;
    megabyte.reserve(1 << 20);
    while (megabyte.size() < (1 << 20))
        megabyte += QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789.\n");
    QGuiApplication::clipboard()->setText(megabyte);
    const auto pasteInto = [&](QWidget *box, const char *label, int tab) {
        tabs->setCurrentIndex(tab);
        settle();
        results[label].push_back(measure(
            meter,
            [&] {
                box->setFocus();
                if (auto *edit = qobject_cast<QPlainTextEdit *>(box)) {
                    edit->clear();
                    edit->paste();
                } else if (auto *line = qobject_cast<QLineEdit *>(box)) {
                    line->clear();
                    line->paste();
                }
            },
            [box] {
                // A large paste into the ringtone box goes in piece by piece.
                const auto *pieces = qobject_cast<LargePasteTextEdit *>(box);
                return !pieces || !pieces->insertionPending();
            }));
    };
    pasteInto(text, "paste 1 MB into the message box", 0);
    pasteInto(w.child<QPlainTextEdit>("ringtoneEdit"), "paste 1 MB into the ringtone box", 1);
    pasteInto(w.child<QComboBox>("messageRecipientBox")->lineEdit(), "paste 1 MB into a recipient box", 0);
    w.child<QComboBox>("messageRecipientBox")->setEditText(QString());

    // Preferences, open until its first frame, then closed.
    results["open Preferences"].push_back(measure(
        meter,
        [&] {
            // The dialog may run its own loop: close it from there once shown.
            QTimer::singleShot(0, [] {
                runUntil([] {
                    QWidget *dialog = QApplication::activeModalWidget();
                    if (!dialog) {
                        for (QWidget *top : QApplication::topLevelWidgets()) {
                            if (top->objectName() == u"preferencesDialog" && top->isVisible())
                                dialog = top;
                        }
                    }
                    if (dialog && dialog->isVisible()) {
                        dialog->close();
                        return true;
                    }
                    return false;
                });
            });
            w.child<QAction>("settingsAction")->trigger();
        },
        [] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"preferencesDialog" && top->isVisible())
                    return false;
            }
            return true;
        }));

    // A ringtone file of the largest size accepted, opened, then converted.
    QByteArray tune = "Largest:d=4,o=5,b=125:";
    while (tune.size() < kMaxRingtoneFileBytes - 8)
        tune += "8c6,8e6,";
    tune.truncate(kMaxRingtoneFileBytes - 3);
    tune += "8c6";
    const QString tunePath = w.folder.file(QStringLiteral("largest.txt"));
    w.folder.write(QStringLiteral("largest.txt"), tune);
    tabs->setCurrentIndex(1);
    auto *ringtone = w.child<QPlainTextEdit>("ringtoneEdit");
    ringtone->clear();
    w.prompter.files.push_back(tunePath);
    results["open the largest ringtone file"].push_back(measure(
        meter, [&] { w.child<QPushButton>("openRingtoneButton")->click(); },
        [&] { return !ringtone->toPlainText().isEmpty(); }));
    const qsizetype messagesBefore = w.prompter.messages.size();
    results["convert it (\"too long\")"].push_back(measure(
        meter, [&] { w.child<QPushButton>("convertRingtoneButton")->click(); },
        [&] { return w.prompter.messages.size() > messagesBefore; }));
    w.window->close();
}

void measureBigBook(StallMeter &meter, Results &results)
{
    Window w;
    QByteArray book;
    book.reserve(3'300'000);
    for (int i = 0; i < 100000; ++i)
        book += QStringLiteral("Contact %1 | 46 70 %2\r\n")
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg((i * 7919) % 10000000, 7, 10, QLatin1Char('0'))
                    .toLatin1();
    w.folder.write(QStringLiteral("phone.dat"), book);
    w.open();
    auto *tabs = w.child<QTabWidget>("messageTabs");
    auto *box = w.child<QComboBox>("messageRecipientBox");
    results["100,000 entries: type 12 characters"].push_back(measure(
        meter,
        [&] {
            box->setFocus();
            box->setEditText(QString());
            QTest::keyClicks(box->lineEdit(), QStringLiteral("Contact 0999"));
        },
        [] { return true; }));
    results["100,000 entries: switch tabs 3 times"].push_back(measure(
        meter,
        [&] {
            for (int tab : {1, 2, 0})
                tabs->setCurrentIndex(tab);
        },
        [] { return true; }));
    // Closing writes the book back (its whole time is on the window's thread).
    QElapsedTimer clock;
    clock.start();
    w.window->close();
    results["100,000 entries: save on close (total)"].push_back(double(clock.nsecsElapsed()) / 1e6);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Short waits: the benchmark measures the thread, not the timers.
    timing().replyTick = std::chrono::milliseconds(40);
    timing().restoreWait = std::chrono::milliseconds(60);
    timing().partPause = std::chrono::milliseconds(30);
    timing().firstRunDelay = std::chrono::milliseconds(20);

    GatewayProcess gateway;
    if (!gateway.started()) {
        std::fprintf(stderr, "window_stalls: the local messaging service did not start\n%s\n",
                     qPrintable(gateway.output()));
        return 1;
    }
    StallMeter meter;
    Results results;
    std::vector<std::string> order;
    for (int round = 0; round < rounds; ++round) {
        measureSmallBook(gateway, meter, results);
        measureBigBook(meter, results);
    }
    // The idle floor: the same meter with nothing to do.
    for (int round = 0; round < rounds; ++round)
        results["idle (floor)"].push_back(measure(meter, [] {}, [] { return true; }));

    std::printf("longest gap between event-loop turns, %d rounds (ms)\n", rounds);
    std::printf("%-44s %10s %10s\n", "scenario", "median", "worst");
    for (const auto &[name, values] : results)
        std::printf("%-44s %10.1f %10.1f\n", name.c_str(), median(values),
                    *std::max_element(values.begin(), values.end()));
    return 0;
}
