#pragma once

#include "compose/tab_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pelmora {

// The "Instant Message" tab: a text of up to 160 characters (a line break
// counts two), its preview on a phone and the counter.
class TextTab : public TabPage
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 160;

    explicit TextTab(const TabContext &context, QWidget *parent = nullptr);

    QPlainTextEdit *messageBox() const { return m_text; }

    // Window activation: all of the text selected, focus, preview and counter.
    void activate();
    void refreshSendButton() override;

    void onMessageChanged();
    void clearMessage();
    void sendMessage();
    // The history's Edit: a sent message back in the box, flash as it went.
    void editMessage(const QString &text, bool flash);

    // Characters as counted for the limit: a line break counts two.
    static int countedLength(const QString &text);

private:
    QLabel *m_phone;
    QLabel *m_preview;
    QPlainTextEdit *m_text;
    QLineEdit *m_counter;
    QCheckBox *m_flash;
};

inline constexpr auto kMessagePlaceholder = "Your Message here ...\n";

} // namespace pelmora
