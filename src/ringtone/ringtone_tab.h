#pragma once

#include "app/tab_page.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

// The "Ringtone" tab: RTTTL text in, a Smart Messaging ringtone out.
class RingtoneTab : public TabPage
{
    Q_OBJECT

public:
    explicit RingtoneTab(MainWindow &window, QWidget *parent = nullptr);

    QPlainTextEdit *ringtoneBox() const { return m_text; }
    void refreshSendButton() override;

private:
    QLabel *m_phone;
    QLabel *m_title;
    QPlainTextEdit *m_text;
};

inline constexpr auto kRingtonePlaceholder =
    "Paste the RTTTL ringtone code into this area or click \nopen file to get the ringtone \nfrom a file.\n";

} // namespace pelmora
