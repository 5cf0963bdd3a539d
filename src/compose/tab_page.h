#pragma once

#include "compose/send_rules.h"
#include "compose/tab_context.h"
#include "service/message_kind.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelmora {

class RecipientFrame;

// One tab of the main window: its own controls, the shared recipient frame
// and the "Buy Messages" and "Help" buttons of its index.
class TabPage : public QWidget
{
    Q_OBJECT

public:
    TabPage(const TabContext &context, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // The tab whose Cancel button belongs to a transmission of that kind.
    static int tabOfKind(MessageKind kind);
    RecipientFrame *recipientFrame() const { return m_recipients; }
    QPushButton *buyButton() const { return m_buy; }
    QPushButton *helpButton() const { return m_help; }
    // The tab's own link to a library of the service's web site, if it has one.
    QPushButton *libraryButton() const { return m_library; }
    QPushButton *sendButton() const;
    QPushButton *cancelButton() const;

    // Applies the tab's own rule for its send button (never while a
    // transmission is under way).
    virtual void refreshSendButton() = 0;

protected:
    // The tab's recipients: one, or several separated by ";". Without any the
    // user is told so ("No Recipient!") and the list is empty.
    QList<Recipient> recipients();

    // The ringtone and picture tabs' open dialog: it starts in lastOpenFolder
    // (the program's folder at first) and remembers the chosen file's folder.
    // Empty text when the user cancels.
    QString chooseFile(const QString &title, const QString &filter);

    // Creates the recipient frame and the Buy/Help row under the given layout.
    void addRecipientFrame(QVBoxLayout *layout, const QString &title, const QString &sendButtonName,
                           const QString &sendCaption);
    // The row of "Buy Messages", the library button (when the row holds it) and "Help".
    void addCommonButtons(QVBoxLayout *layout, QPushButton *libraryInRow = nullptr);
    void setLibraryButton(QPushButton *library) { m_library = library; }
    // Shows our phone drawing in phone and lays display over its screen.
    static void setUpPhonePreview(QLabel *phone, QLabel *display, Qt::Alignment alignment);

    TabContext m_context;

private:
    int m_index;
    RecipientFrame *m_recipients = nullptr;
    QPushButton *m_buy = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_library = nullptr;
};

} // namespace pelmora
