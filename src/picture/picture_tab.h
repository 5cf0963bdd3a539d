#pragma once

#include "compose/tab_page.h"
#include "picture/picture_adjust.h"
#include "picture/picture_adjust_source.h"
#include "picture/picture_area_dialog.h"
#include "picture/operator_list.h"
#include "picture/picture_exchange.h"
#include "picture/picture_file.h"
#include "picture/picture_buffer.h"
#include "picture/picture_controls.h"
#include "picture/picture_text_dialog.h"

#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pelmora {

class PictureAdjustPanel;

// The "Picture" tab: a monochrome picture sent as an operator logo, a caller
// group graphic or a three-part picture message.
class PictureTab : public TabPage
{
    Q_OBJECT

public:
    explicit PictureTab(const TabContext &context, QWidget *parent = nullptr);
    ~PictureTab() override;

    // bits, kind and messageText.
    const PictureBuffer &buffer() const { return m_buffer; }
    const PictureControls &controls() const { return m_controls; }
    // The open text dialog, if any.
    PictureTextDialog *textDialog() const { return m_textDialog; }
    QPushButton *choosePictureButton() const { return m_open; }
    // Fit, tone and pixels of the loaded picture; collapsed at start.
    PictureAdjustPanel *adjustPanel() const { return m_panel; }
    // The open "Choose area" dialog, if any.
    PictureAreaDialog *areaDialog() const { return m_areaDialog; }

    // Enabled once a picture is loaded and while nothing is being sent.
    void refreshSendButton() override;

    // The operator list from op.dat, shown in the operator box.
    void loadOperatorList(const QString &path);
    const OperatorList &operators() const { return m_operators; }

    void choosePicture();
    // Choose Picture's reading of a chosen (or dropped) file, with its checks
    // and messages; nothing while the picture is sent or another is read.
    void openPictureFile(const QString &path);
    // Whether a picture may be opened now.
    bool canOpenPicture() const { return !m_sending && !isReadingPicture(); }
    // A chosen picture is being read off the UI thread; the controls wait.
    bool isReadingPicture() const { return m_reading != nullptr; }
    void editPictureText();
    void sendPicture();
    // The history's Edit: a sent picture back in the tab, with the kind it
    // went as, its text and its operator. Not while sending or reading.
    void editPicture(const QString &bits, PictureSendKind kind, const QString &text, const QString &operatorCode);

    // The loaded picture to a file the user chooses (File menu); a NOL file
    // names the chosen operator's network.
    void savePicture(PictureFileFormat format);

signals:
    // A picture was loaded: what may be saved may have changed.
    void pictureChanged();

private:
    void optionClicked(PictureSendKind kind);
    void readPictureInBackground(const QString &path);
    // reason: why a traded file was refused, added to the message.
    void showPictureLoad(const PictureLoad &load, const QString &reason = {});
    void applyControls(const PictureControls &controls);
    void showPreview();
    // Nothing that makes up the message may change while it is being sent.
    void lockWhileSending(bool locked);
    PictureSendKind selectedKind() const;
    // A picture was loaded into the buffer: it is what the panel adjusts.
    // sourcePath: the image file scaling and tone read; empty when the
    // loaded bits are the source.
    void startAdjusting(const QString &sourcePath);
    // The panel's state made into the buffer's bits.
    void applyAdjustment();
    void readAdjustSourceInBackground();
    void showAdjustSource(const AdjustSourceReading &reading);
    void chooseArea();

    OperatorList m_operators;
    PictureBuffer m_buffer;
    PictureControls m_controls;
    bool m_sending = false;
    QRadioButton *m_operator;
    QRadioButton *m_group;
    QRadioButton *m_message;
    QComboBox *m_network;
    QPushButton *m_open;
    QPushButton *m_text;
    QLabel *m_phone;
    QLabel *m_preview;
    QPointer<PictureTextDialog> m_textDialog;
    // Set while a picture is read in the background; true stops the reading.
    std::shared_ptr<CancelFlag> m_reading;
    PictureAdjustPanel *m_panel = nullptr;
    QPointer<PictureAreaDialog> m_areaDialog;
    QString m_openingPath;
    QString m_sourcePath;
    AdjustSource m_source; // read when an adjustment first needs it
    QString m_loadedBits;  // as loaded: the picture at the panel's defaults
    int m_loadedRows = 0;
    bool m_areaWanted = false;
};

} // namespace pelmora
