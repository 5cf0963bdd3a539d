/*
 * Qt implementations of the prompter and desktop interfaces. Each prompter call builds a modal
 * QMessageBox or QFileDialog on the stack, runs it with exec() and turns the result into the
 * interface's return type. The desktop calls forward to QDesktopServices, QApplication and the X11
 * window raiser.
 */
#include "app/qt_seams.h"

#include "app/window_raiser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace pelmora {

MessageAnswer QtPrompter::message(QWidget *parent, MessageIcon icon, const QString &title, const QString &text,
                                  MessageButtons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // Only YesNo gets two buttons; any other button set falls through to a single OK.
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Anything other than the Yes button, closing the box included, counts as No.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // With only OK shown, the answer is Ok however the box was closed.
    return MessageAnswer::Ok;
}

QString QtPrompter::openFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    // ExistingFile accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancel, or an accepted dialog with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompter::saveFileName(QWidget *parent, const QString &title, const QString &start, const QString &filter,
                                 const QString &defaultSuffix)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet. The default suffix is added when
    // the typed name has none, so "photo" with suffix "png" becomes "photo.png".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

// Returns false when the X11 lookup finds no matching window of another process.
bool QtDesktop::raiseWindow(const QString &titlePrefix)
{
    return raiseWindowByTitlePrefix(titlePrefix);
}

} // namespace pelmora
