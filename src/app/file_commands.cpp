#include "app/main_window.h"
#include "picture/picture_buffer.h"
#include "picture/picture_exchange.h"
#include "picture/picture_tab.h"
#include "ringtone/ringtone_tab.h"
#include "service/transmission.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>

namespace pelmora {

namespace {

enum class DropTarget { None, Ringtone, Picture, Contacts };

// The one local file a drag carries; empty for several files or an address
// that is not a local file.
QString draggedFile(const QMimeData *mime)
{
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    return urls.constFirst().toLocalFile();
}

bool carriesLocalFiles(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

// Ringtone text and OTT files open in the ringtone tab; the picture tab
// takes what Choose Picture takes.
DropTarget dropTargetOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("rtttl"), Qt::CaseInsensitive) == 0 || isOttFileName(path))
        return DropTarget::Ringtone;
    if (opensAsPicture(path))
        return DropTarget::Picture;
    // A vCard is imported into the phone book as Import contacts does.
    if (suffix.compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("vcard"), Qt::CaseInsensitive) == 0)
        return DropTarget::Contacts;
    return DropTarget::None;
}

} // namespace

// The File menu's saves of the converted ringtone and of the loaded picture
// in other tools' formats.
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
    file->addSeparator();
    m_pictureFileActions = {
        addItem("savePictureOtbAction", tr("Save picture as O&TB\u2026")),
        addItem("savePictureNolAction", tr("Save picture as &NOL\u2026")),
        addItem("savePictureNggAction", tr("Save picture as N&GG\u2026")),
        addItem("savePicturePngAction", tr("Save picture as &PNG\u2026")),
    };
}

void MainWindow::connectFileCommands()
{
    const RingtoneFileFormat ringtoneFormats[] = {RingtoneFileFormat::Wav, RingtoneFileFormat::Ott,
                                                  RingtoneFileFormat::Rtttl};
    for (qsizetype i = 0; i < m_ringtoneFileActions.size(); ++i) {
        const RingtoneFileFormat format = ringtoneFormats[i];
        connect(m_ringtoneFileActions[i], &QAction::triggered, this,
                [this, format] { ringtoneTab()->saveRingtone(format); });
    }
    const PictureFileFormat pictureFormats[] = {PictureFileFormat::Otb, PictureFileFormat::Nol, PictureFileFormat::Ngg,
                                                PictureFileFormat::Png};
    for (qsizetype i = 0; i < m_pictureFileActions.size(); ++i) {
        const PictureFileFormat format = pictureFormats[i];
        connect(m_pictureFileActions[i], &QAction::triggered, this,
                [this, format] { pictureTab()->savePicture(format); });
    }
    refreshFileCommands();

    // A file dropped on a text box opens too, instead of being typed into it
    // as its name; text dropped there is the box's own.
    setAcceptDrops(true);
    filterFileDrops(this);
}

void MainWindow::connectRingtoneAndPictureFiles()
{
    connect(m_ringtoneTab, &RingtoneTab::conversionChanged, this, &MainWindow::refreshFileCommands);
    connect(m_pictureTab, &PictureTab::pictureChanged, this, &MainWindow::refreshFileCommands);
    refreshFileCommands();
    filterFileDrops(m_ringtoneTab);
    filterFileDrops(m_pictureTab);
}

void MainWindow::filterFileDrops(QWidget *parent)
{
    const QList<QWidget *> children = parent->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

// A save is offered only when there is something to save; nothing is before
// the ringtone and picture tabs are built.
void MainWindow::refreshFileCommands()
{
    const bool converted = m_ringtoneTab && m_ringtoneTab->conversion().isReady();
    for (QAction *action : std::as_const(m_ringtoneFileActions))
        action->setEnabled(converted);
    // NOL and NGG files hold pictures of 72 x 14 only.
    const PictureBuffer empty;
    const PictureBuffer &picture = m_pictureTab ? m_pictureTab->buffer() : empty;
    const bool logoSized = picture.height() == kSmallPictureHeight;
    const bool enabled[] = {!picture.isEmpty(), logoSized, logoSized, !picture.isEmpty()};
    for (qsizetype i = 0; i < m_pictureFileActions.size(); ++i)
        m_pictureFileActions[i]->setEnabled(enabled[i]);
}

// A file dropped on the window opens as Open File or Choose Picture opens a
// chosen one. No file opens during a transmission, as no send can start
// then, and a picture waits while another one is read.
bool MainWindow::handleFileDrag(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!carriesLocalFiles(mime))
        return false;
    const QString path = draggedFile(mime);
    DropTarget target = path.isEmpty() ? DropTarget::None : dropTargetOf(path);
    if (m_transmission->busy() || (target == DropTarget::Picture && !pictureTab()->canOpenPicture()))
        target = DropTarget::None;
    if (target == DropTarget::None) {
        event->ignore();
        return true;
    }
    // The file is read, never moved.
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    if (event->type() == QEvent::Drop) {
        // Opened once the drop is over: a message box must not hold up the
        // program the file was dragged from.
        QMetaObject::invokeMethod(this, [this, path] { openDroppedFile(path); }, Qt::QueuedConnection);
    }
    return true;
}

void MainWindow::openDroppedFile(const QString &path)
{
    if (m_transmission->busy())
        return;
    switch (dropTargetOf(path)) {
    case DropTarget::Ringtone:
        m_tabs->setCurrentIndex(int(TabIndex::Ringtone));
        ringtoneTab()->loadRingtoneFile(path);
        break;
    case DropTarget::Picture:
        m_tabs->setCurrentIndex(int(TabIndex::Picture));
        pictureTab()->openPictureFile(path);
        break;
    case DropTarget::Contacts:
        importContactsFile(path);
        break;
    case DropTarget::None:
        break;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!handleFileDrag(event))
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!handleFileDrag(event))
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!handleFileDrag(event))
        event->ignore();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (handleFileDrag(static_cast<QDropEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pelmora
