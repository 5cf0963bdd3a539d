#pragma once

#include "app/tab_page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pelmora {

// The "Picture" tab: a monochrome picture sent as an operator logo, a caller
// group graphic or a three-part picture message.
class PictureTab : public TabPage
{
    Q_OBJECT

public:
    explicit PictureTab(MainWindow &window, QWidget *parent = nullptr);

    void refreshSendButton() override;

private:
    QComboBox *m_network;
    QLabel *m_phone;
    QLabel *m_preview;
};

} // namespace pelmora
