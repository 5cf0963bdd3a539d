#pragma once

#include "app/main_window.h"
#include "base/timing.h"
#include "support/process_fixtures.h"
#include "support/recording_seams.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace pelmora::test {

// A main window over a throwaway appFolder with recording seams and
// millisecond timings. Tests write the folder's files, then open().
// The objectName of a widget every tab has: "messageCancelButton" for tab 0.
inline QString tabWidgetName(const char *widget, int tab)
{
    static const char *const kTabs[] = {"message", "ringtone", "picture"};
    return QString::fromLatin1(kTabs[tab]) + QString::fromLatin1(widget);
}

class WindowTest : public ::testing::Test
{
protected:
    WindowTest()
    {
        m_savedTiming = timing();
        // 21 ticks make a time-out of under a second, still well above a
        // loopback round trip in the sanitizer build.
        timing().replyTick = std::chrono::milliseconds(40);
        timing().restoreWait = std::chrono::milliseconds(60);
        timing().partPause = std::chrono::milliseconds(30);
        timing().firstRunDelay = std::chrono::milliseconds(20);
    }
    ~WindowTest() override
    {
        window.reset();
        timing() = m_savedTiming;
    }

    // The [Service] section pointing at a local messaging service.
    void pointAt(const GatewayProcess &gateway, bool https = false)
    {
        QByteArray ini = "[Service]\r\nHost=127.0.0.1\r\nHttpPort=" + QByteArray::number(gateway.httpPort())
            + "\r\nHttpsPort=" + QByteArray::number(gateway.httpsPort()) + "\r\n";
        ini += https ? "[TCP]\r\nHTTPS=1\r\n" : "";
        folder.write(QStringLiteral("pelmora.ini"), ini + extraIni);
    }

    // The window once its first frame is out: every tab built.
    // trustedPem: certificates (PEM) trusted besides the system's.
    MainWindow &open(HttpTransfer *transfer = nullptr, QByteArray trustedPem = {})
    {
        openBeforeFirstFrame(transfer, std::move(trustedPem));
        window->buildAllTabs();
        return *window;
    }

    // The window as its first frame finds it: the ringtone and picture tabs
    // not built yet.
    MainWindow &openBeforeFirstFrame(HttpTransfer *transfer = nullptr, QByteArray trustedPem = {})
    {
        MainWindow::Options options;
        options.appFolder = folder.path();
        options.prompter = &prompter;
        options.desktop = &desktop;
        options.transfer = transfer;
        options.trustedCertificates = std::move(trustedPem);
        window = std::make_unique<MainWindow>(options);
        return *window;
    }

    void showAndActivate()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        [[maybe_unused]] const bool active = QTest::qWaitFor([this] { return window->isActiveWindow(); }, 2000);
    }

    template <typename T>
    T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    bool waitForStatus(const QString &status, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return window->status() == status; }, timeoutMs);
    }
    bool waitIdle(int timeoutMs = 15000);

    TempFolder folder;
    RecordingPrompter prompter;
    RecordingDesktop desktop;
    std::unique_ptr<MainWindow> window;
    QByteArray extraIni;

private:
    Timing m_savedTiming;
};

} // namespace pelmora::test
