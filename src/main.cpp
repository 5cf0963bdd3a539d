#include "account/app_folder.h"
#include "app/main_window.h"
#include "app/qt_seams.h"
#include "app/signal_bridge.h"
#include "base/text_file.h"
#include "base/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// Ends the program once the window it watches has painted its first frame:
// the start-up benchmark measures from exec to that frame.
class QuitAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Once the frame is out, the process ends at once: what is measured
            // is exec to the first frame, not the tear-down or a save.
            QMetaObject::invokeMethod(qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

// The certificates of a --ca-file, as PEM text; empty when the file cannot
// be read or is larger than any data file may be. They become certificates
// in the network module, at the first request: the window never maps Qt
// Network before that.
QByteArray readTrustedCertificates(const QString &path)
{
    const pelmora::TextFileContents contents = pelmora::readTextFileLimited(path, pelmora::kMaxDataFileBytes);
    if (contents.status != pelmora::TextFileStatus::Read)
        return {};
    // PEM is ASCII: its certificates come back byte for byte.
    return contents.text.toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora"));
    QApplication::setOrganizationName(QStringLiteral("pelmora"));
    QApplication::setApplicationVersion(QString::fromLatin1(pelmora::kAppVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("net.pelmora.Pelmora"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sends texts, ringtones and pictures to mobile phones."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Keep the settings, account and phone book in DIR."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"),
                                      QStringLiteral("Also trust the certificates in FILE (PEM) for HTTPS."),
                                      QStringLiteral("FILE"));
    QCommandLineOption quitAfterPaintOption(QStringLiteral("quit-after-first-paint"),
                                            QStringLiteral("Quit once the window is painted (benchmarks)."));
    quitAfterPaintOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(folderOption);
    parser.addOption(caOption);
    parser.addOption(quitAfterPaintOption);
    parser.process(app);

    const QString executableFolder = QCoreApplication::applicationDirPath();
    const pelmora::AppFolderChoice folder = pelmora::chooseAppFolder(
        parser.value(folderOption), executableFolder,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        pelmora::installedDataFolder(executableFolder));

    pelmora::QtPrompter prompter;
    pelmora::QtDesktop desktop;
    pelmora::MainWindow::Options options;
    options.appFolder = folder.folder;
    options.prompter = &prompter;
    options.desktop = &desktop;
    if (parser.isSet(caOption))
        options.trustedCertificates = readTrustedCertificates(parser.value(caOption));

    pelmora::MainWindow window(options);
    pelmora::SignalBridge signals_;
    QObject::connect(&signals_, &pelmora::SignalBridge::terminationRequested, &window, &QWidget::close);
    QuitAfterFirstPaint quitAfterPaint;
    if (parser.isSet(quitAfterPaintOption))
        window.installEventFilter(&quitAfterPaint);
    window.show();
    return app.exec();
}
