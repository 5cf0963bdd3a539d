#include "app/main_window.h"
#include "ringtone/ringtone_tab.h"

#include <QAction>
#include <QMenu>

namespace pelmora {

// The File menu's saves of the converted ringtone in other tools' formats.
void MainWindow::addFileCommands(QMenu *file)
{
    const auto addItem = [file](const char *name, const QString &caption) {
        QAction *action = file->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    file->addSeparator();
    m_ringtoneFileActions = {
        addItem("exportRingtoneWavAction", tr("E&xport ringtone as WAV\u2026")),
        addItem("saveRingtoneOttAction", tr("Save ringtone as &OTT\u2026")),
        addItem("saveRingtoneRtttlAction", tr("Save ringtone as &RTTTL\u2026")),
    };
}

void MainWindow::connectFileCommands()
{
    const RingtoneFileFormat ringtoneFormats[] = {RingtoneFileFormat::Wav, RingtoneFileFormat::Ott,
                                                  RingtoneFileFormat::Rtttl};
    for (qsizetype i = 0; i < m_ringtoneFileActions.size(); ++i) {
        const RingtoneFileFormat format = ringtoneFormats[i];
        connect(m_ringtoneFileActions[i], &QAction::triggered, m_ringtoneTab,
                [this, format] { m_ringtoneTab->saveRingtone(format); });
    }
    connect(m_ringtoneTab, &RingtoneTab::conversionChanged, this, &MainWindow::refreshFileCommands);
    refreshFileCommands();
}

// A save is offered only when there is something to save.
void MainWindow::refreshFileCommands()
{
    for (QAction *action : std::as_const(m_ringtoneFileActions))
        action->setEnabled(m_ringtoneTab->conversion().isReady());
}

} // namespace pelmora
