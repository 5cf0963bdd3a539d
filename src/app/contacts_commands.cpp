#include "app/main_window.h"
#include "base/prompter.h"
#include "recipients/contacts_file.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace pelmora {

// File > Import contacts... and Export contacts...: the phone book from and
// to the vCard and CSV files of other address books.
void MainWindow::addContactsCommands(QMenu *file)
{
    QAction *import = file->addAction(tr("&Import contacts..."));
    import->setObjectName(QStringLiteral("importContactsAction"));
    connect(import, &QAction::triggered, this, &MainWindow::importContacts);
    QAction *exportAction = file->addAction(tr("Export &contacts..."));
    exportAction->setObjectName(QStringLiteral("exportContactsAction"));
    connect(exportAction, &QAction::triggered, this, &MainWindow::exportContacts);
}

void MainWindow::importContacts()
{
    // The ringtone and picture dialogs' remembered folder is theirs alone.
    const QString path =
        m_prompter->openFileName(this, QString::fromLatin1(kImportContactsTitle), QDir::homePath(),
                                 tr("Contacts (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;All files (*)"));
    if (!path.isEmpty())
        importContactsFile(path);
}

// New entries go into the shared phone book as New recipient puts them
// there; phone.dat gets them when the window closes.
void MainWindow::importContactsFile(const QString &path)
{
    // Every recipient box sees the new entries arrive.
    buildAllTabs();
    const ContactsRead read = readContactsFile(path);
    if (!read.ok()) {
        m_prompter->message(this, MessageIcon::Warning, QString::fromLatin1(kImportContactsTitle),
                            contactsProblemText(read, QDir::toNativeSeparators(path)));
        return;
    }
    const ContactsMerge merge = mergeContacts(m_phoneBook, read.contacts);
    m_prompter->message(this, MessageIcon::Information, QString::fromLatin1(kImportContactsTitle),
                        contactsMergeText(merge));
}

void MainWindow::exportContacts()
{
    const QStringList entries = m_phoneBook.stringList();
    if (contactsToVCard(entries).isEmpty()) {
        m_prompter->message(this, MessageIcon::Information, QString::fromLatin1(kExportContactsTitle),
                            QString::fromLatin1(kNothingToExportText));
        return;
    }
    const QString path = m_prompter->saveFileName(this, QString::fromLatin1(kExportContactsTitle),
                                                  QDir::homePath() + QStringLiteral("/contacts.vcf"),
                                                  tr("vCard (*.vcf)"), QStringLiteral("vcf"));
    if (path.isEmpty())
        return;
    if (!writeContactsVCard(path, entries)) {
        m_prompter->message(this, MessageIcon::Critical, QString::fromLatin1(kExportContactsTitle),
                            QString::fromLatin1(kExportFailedText) + QStringLiteral("\r\n")
                                + QDir::toNativeSeparators(path));
    }
}

} // namespace pelmora
