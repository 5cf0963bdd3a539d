#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelmora {

class MainWindow;
class RecipientFrame;

// One tab of the main window: its own controls, the shared recipient frame
// and the "Buy Messages" and "Help" buttons of its index.
class TabPage : public QWidget
{
    Q_OBJECT

public:
    TabPage(MainWindow &window, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    RecipientFrame *recipientFrame() const { return m_recipients; }
    QPushButton *sendButton() const;
    QPushButton *cancelButton() const;

    // Applies the tab's own rule for its send button (never while a
    // transmission is under way).
    virtual void refreshSendButton() = 0;

protected:
    // The number part of the tab's recipient text; without a recipient the
    // user is told so ("No Recipient!") and nothing is returned.
    std::optional<QString> recipientNumber();

    // The ringtone and picture tabs' open dialog: it starts in lastOpenFolder
    // (the program's folder at first) and remembers the chosen file's folder.
    // Empty text when the user cancels.
    QString chooseFile(const QString &title, const QString &filter);

    // Creates the recipient frame and the Buy/Help row under the given layout.
    void addRecipientFrame(QVBoxLayout *layout, const QString &title, const QString &sendButtonName,
                           const QString &sendCaption);
    void addCommonButtons(QVBoxLayout *layout, QWidget *extra = nullptr);
    // Shows our phone drawing in phone and lays display over its screen.
    static void setUpPhonePreview(QLabel *phone, QLabel *display, Qt::Alignment alignment);

    MainWindow &m_window;

private:
    int m_index;
    RecipientFrame *m_recipients = nullptr;
};

} // namespace pelmora
