/*
 * This file builds and runs the Picture tab: the send-as options, the operator box, a phone-shaped
 * preview with a text button over it, and the adjust panel. Opening a file takes one of two paths,
 * read at once or read on the background pool, and both end in showPictureLoad, which fills
 * m_buffer and makes the loaded bits the baseline for adjustments. Panel changes go through
 * applyAdjustment, which rebuilds m_buffer.bits from that baseline; an image source it needs is
 * read lazily in the background. applyControls sets the options, operator box, buttons and panel
 * from m_controls, combined with the m_sending and m_reading locks. sendPicture picks the kind,
 * checks it, and hands per-number request builders to the batch sender.
 */
#include "picture/picture_tab.h"

#include "base/background_pool.h"
#include "base/settings_state.h"
#include "base/prompter.h"
#include "base/prompter.h"
#include "picture/logo_file_writer.h"
#include "picture/picture_adjust_panel.h"
#include "picture/picture_area_dialog.h"
#include "picture/logo_message.h"
#include "picture/operator_list.h"
#include "picture/picture_file.h"
#include "picture/picture_message.h"
#include "picture/picture_preview.h"
#include "picture/picture_send_check.h"
#include "picture/picture_text_dialog.h"
#include "picture/picture_texts.h"
#include "recipients/recipient_frame.h"
#include "service/request_builder.h"
#include "compose/batch_sender.h"
#include "service/transmission.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// Linux file names are case-sensitive: every letter of "*.GIF;*.JPG;..."
// becomes a bracket of both cases, so logo.gif, logo.Gif and logo.GIF all
// show, as they do in the Windows dialog.
QString openDialogFilter()
{
    const QString description = QString::fromLatin1(picturetext::kOpenDialogFilterDescription);
    // The filter's name is the description up to " ("; if that is absent, indexOf gives -1 and
    // left(-1) returns the whole description. The patterns are rebuilt below rather than taken
    // from the description.
    const QString name = description.left(description.indexOf(u" ("));
    QStringList patterns;
    // OTB and PNG files, traded with other tools, show beside the five.
    const QString all = QString::fromLatin1(picturetext::kOpenDialogFilterPatterns) + u';'
        + QString::fromLatin1(kTradedPicturePatterns);
    // Each pattern is rewritten letter by letter; a pattern such as *.GIF becomes *.[gG][iI][fF],
    // while the dot and star are kept as they are.
    for (const QString &pattern : all.split(u';')) {
        QString any;
        for (const QChar c : pattern) {
            if (c.isLetter())
                any += u'[' + c.toLower() + c.toUpper() + u']';
            else
                any += c;
        }
        patterns << any;
    }
    // The result has the form "Name (p1 p2 ...)", with the patterns separated by spaces, which is
    // the form Qt file dialogs parse.
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Below the phone's display, left of the keypad.
constexpr QRect kTextButtonRect(4, 88, 86, 26);

} // namespace

// m_preview is created as a child of m_phone, so it sits over the phone image and moves with it;
// the text button below is placed the same way.
PictureTab::PictureTab(const TabContext &context, QWidget *parent)
    : TabPage(context, int(TabIndex::Picture), parent)
    , m_network(new QComboBox(this))
    , m_phone(new QLabel(this))
    , m_preview(new QLabel(m_phone))
{
    setObjectName(QStringLiteral("tabPicture"));

    auto *sendAs = new QGroupBox(tr("Send Picture As"), this);
    sendAs->setAccessibleName(sendAs->title());
    const auto option = [sendAs](const char *name, const QString &caption) {
        auto *o = new QRadioButton(caption, sendAs);
        o->setObjectName(QString::fromLatin1(name));
        o->setAccessibleName(caption);
        return o;
    };
    m_operator = option("operatorLogoOption", tr("Operator Logo"));
    m_group = option("groupGraphicOption", tr("Caller Group Graphic"));
    m_message = option("pictureMessageOption", tr("Picture Message"));
    m_network->setObjectName(QStringLiteral("operatorBox"));
    m_network->setAccessibleName(tr("Operator"));
    // An operator may be typed; a typed name never becomes a list item
    // without its code.
    m_network->setEditable(true);
    // With NoInsert, item indexes stay aligned with m_operators.names and operatorCodes, which
    // savePicture, sendPicture and editPicture index by.
    m_network->setInsertPolicy(QComboBox::NoInsert);
    // This prompt is only edit text; loadOperatorList later clears it by filling the items and
    // selecting item 0.
    m_network->setEditText(tr("Choose Operator"));
    auto *sendAsLayout = new QVBoxLayout(sendAs);
    sendAsLayout->addWidget(m_operator);
    sendAsLayout->addWidget(m_network);
    sendAsLayout->addWidget(m_group);
    sendAsLayout->addWidget(m_message);

    const auto button = [](QWidget *owner, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    m_open = button(this, "choosePictureButton", tr("Choose Picture"));
    QPushButton *library = button(this, "pictureLibraryButton", tr("Picture Library"));
    // The text button's parent is the phone label and it is placed by fixed geometry over the
    // image, not by a layout.
    m_text = button(m_phone, "pictureTextButton", tr("Add/Edit text"));
    m_text->setGeometry(kTextButtonRect);

    m_phone->setObjectName(QStringLiteral("picturePhone"));
    m_phone->setAccessibleName(tr("Picture preview"));
    m_phone->setFixedSize(kPhoneAreaWidth, kPhoneAreaHeight);
    m_phone->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_phone->setPixmap(QPixmap::fromImage(phoneImage()));
    m_preview->setObjectName(QStringLiteral("picturePreview"));
    m_preview->setAccessibleName(tr("Picture"));
    // At first the label is sized for a small picture; showPreview resizes it to each rendered
    // picture.
    m_preview->setGeometry(QRect(previewPosition(kPhoneAreaWidth, kPictureWidth), QSize(kPictureWidth, kSmallPictureHeight)));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(sendAs);
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_open);
    middle->addWidget(library);
    // The panel shares m_buffer and the preview label. It must exist before applyControls below,
    // which calls m_panel->setLocked.
    m_panel = new PictureAdjustPanel(m_buffer, m_preview, this);
    middle->addWidget(m_panel);
    middle->addStretch(1);
    top->addLayout(middle);
    top->addWidget(m_phone, 0, Qt::AlignTop);
    layout->addLayout(top, 1);
    addRecipientFrame(layout, tr("Send Picture To"), QStringLiteral("sendPictureButton"), tr("Send Picture Now"));
    addCommonButtons(layout);
    setLibraryButton(library);

    // This runs before the toggle connections; applyControls also blocks the radios' signals, so
    // the initial state never triggers optionClicked.
    applyControls(initialPictureControls());

    connect(m_open, &QPushButton::clicked, this, &PictureTab::choosePicture);
    connect(m_panel, &PictureAdjustPanel::stateChanged, this, &PictureTab::applyAdjustment);
    connect(m_panel, &PictureAdjustPanel::areaRequested, this, &PictureTab::chooseArea);
    // A focus change redraws the preview only when a picture is loaded.
    connect(m_panel, &PictureAdjustPanel::focusCellChanged, this, [this] {
        if (!m_buffer.isEmpty())
            showPreview();
    });
    connect(m_text, &QPushButton::clicked, this, &PictureTab::editPictureText);
    connect(sendButton(), &QPushButton::clicked, this, &PictureTab::sendPicture);
    // Clicking an option also emits toggled(false) from the one it replaces; only the checked one
    // is acted on, so optionClicked runs once per choice.
    const auto onOption = [this](QRadioButton *o, PictureSendKind kind) {
        connect(o, &QRadioButton::toggled, this, [this, kind](bool checked) {
            if (checked)
                optionClicked(kind);
        });
    };
    onOption(m_operator, PictureSendKind::OperatorLogo);
    onOption(m_group, PictureSendKind::GroupGraphic);
    onOption(m_message, PictureSendKind::PictureMessage);

    TransmissionController &transmission = context.transmission;
    // The controller reports sends of every kind; only a send that tabOfKind maps to this tab
    // locks or unlocks it.
    connect(&transmission, &TransmissionController::started, this, [this](MessageKind kind) {
        if (tabOfKind(kind) == index())
            lockWhileSending(true);
    });
    connect(&transmission, &TransmissionController::finished, this, [this](MessageKind kind) {
        if (tabOfKind(kind) == index())
            lockWhileSending(false);
    });
}

// Item 0 is selected after loading. savePicture accepts only chosen > 0, and editPicture searches
// from index 1, so neither takes item 0 as an operator's code.
void PictureTab::loadOperatorList(const QString &path)
{
    m_operators = readOperatorList(path);
    m_network->clear();
    m_network->addItems(m_operators.names);
    m_network->setCurrentIndex(0);
}

void PictureTab::applyControls(const PictureControls &controls)
{
    // The state is stored first so that lockWhileSending and the background-read callbacks can
    // reapply it unchanged.
    m_controls = controls;
    // Any kind other than OperatorLogo and GroupGraphic selects the picture-message option.
    QRadioButton *selected = controls.selected == PictureSendKind::OperatorLogo ? m_operator
        : controls.selected == PictureSendKind::GroupGraphic                   ? m_group
                                                                                : m_message;
    // The toggle handler would apply the option's rule over this state.
    {
        const QSignalBlocker blockOperator(m_operator);
        const QSignalBlocker blockGroup(m_group);
        const QSignalBlocker blockMessage(m_message);
        selected->setChecked(true);
    }
    // Nothing changes while the picture is sent or a chosen one is read.
    const bool locked = m_sending || isReadingPicture();
    m_operator->setEnabled(controls.operatorLogoEnabled && !locked);
    m_group->setEnabled(controls.groupGraphicEnabled && !locked);
    m_message->setEnabled(controls.pictureMessageEnabled && !locked);
    m_network->setEnabled(controls.operatorBoxEnabled && !locked);
    // Visibility follows the controls alone; the lock only disables the button.
    m_text->setVisible(controls.pictureTextButtonVisible);
    m_text->setEnabled(!locked);
    m_open->setEnabled(!locked);
    m_panel->setLocked(locked);
    // m_areaDialog is a QPointer, and it becomes null once the dialog closes and deletes itself.
    if (m_areaDialog)
        m_areaDialog->setEnabled(!locked);
    m_preview->setVisible(controls.previewVisible);
    // This comes last because refreshSendButton reads the m_controls just stored and the reading
    // state.
    refreshSendButton();
}

void PictureTab::lockWhileSending(bool locked)
{
    m_sending = locked;
    applyControls(m_controls);
}

void PictureTab::refreshSendButton()
{
    // All four conditions must hold; for example, a loaded picture with sendEnabled still leaves
    // the button disabled while the transmission is busy.
    sendButton()->setEnabled(m_controls.sendEnabled && !m_buffer.isEmpty() && !isReadingPicture()
                             && !m_context.transmission.busy());
}

PictureSendKind PictureTab::selectedKind() const
{
    // Operator logo is the fallback when neither of the other two options is checked.
    if (m_group->isChecked())
        return PictureSendKind::GroupGraphic;
    if (m_message->isChecked())
        return PictureSendKind::PictureMessage;
    return PictureSendKind::OperatorLogo;
}

void PictureTab::optionClicked(PictureSendKind kind)
{
    // While a send is in progress, the option's rule is not applied to m_controls.
    if (m_sending)
        return;
    applyControls(controlsForOption(m_controls, kind));
    // A scaled picture takes the height of the kind: 14 rows or 28.
    if (m_panel->state().adjustment.fit != FitMode::TopLeftCorner)
        applyAdjustment();
}

void PictureTab::showPreview()
{
    // The picture is rendered in the display colour taken from the phone image.
    QImage preview = renderPicturePreview(m_buffer.bits, displayColour(phoneImage()));
    // The pixel the keyboard edits, red on white or dark red on black.
    if (const std::optional<QPoint> cell = m_panel->focusCell(); cell && preview.rect().contains(*cell))
        preview.setPixel(*cell, isBlackAt(m_buffer.bits, cell->x(), cell->y()) ? qRgb(128, 0, 0) : qRgb(255, 0, 0));
    // The label takes the rendered size, so a 28-row picture gets a taller label than a 14-row
    // one, positioned by previewPosition for that width.
    m_preview->setGeometry(QRect(previewPosition(kPhoneAreaWidth, preview.width()), preview.size()));
    m_preview->setPixmap(QPixmap::fromImage(preview));
}

PictureTab::~PictureTab()
{
    // Setting the flag stops the worker, and the queued callback then returns early without
    // restoring the cursor, so the cursor pushed for the read is restored here.
    if (m_reading) {
        m_reading->store(true);
        QGuiApplication::restoreOverrideCursor();
    }
}

void PictureTab::choosePicture()
{
    if (m_sending || isReadingPicture())
        return;
    // An empty path is taken to mean nothing was chosen.
    const QString path = chooseFile(QString::fromLatin1(picturetext::kOpenDialogTitle), openDialogFilter());
    if (path.isEmpty())
        return;
    openPictureFile(path);
}

void PictureTab::openPictureFile(const QString &path)
{
    if (m_sending || isReadingPicture())
        return;
    // The path is kept for showPictureLoad, which may run later, after a background read, and
    // decides from it whether adjustments re-read the file.
    m_openingPath = path;
    // isSlowAnyPictureLoad decides between a blocking read here and a read on the background pool.
    if (isSlowAnyPictureLoad(path)) {
        readPictureInBackground(path);
    } else {
        const PictureOpening opening = loadAnyPictureFile(path);
        showPictureLoad(opening.load, opening.reason);
    }
}

void PictureTab::readPictureInBackground(const QString &path)
{
    // The window stays responsive while a picture that cannot be read in
    // part is decoded; the tab's controls wait for it.
    auto cancel = std::make_shared<CancelFlag>(false);
    // Storing the flag makes isReadingPicture true, so the applyControls below locks the tab and a
    // second open is refused.
    m_reading = cancel;
    // The cursor is pushed once here and restored once, either in the queued callback or in the
    // destructor.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    applyControls(m_controls);
    // The worker holds a QPointer, not the tab, so a tab deleted during the read is detected in
    // the callback.
    QPointer<PictureTab> tab(this);
    backgroundPool().start([tab, path, cancel] {
        const PictureOpening opening = loadAnyPictureFile(path, cancel.get());
        // The result is queued to the application object, so the tab is touched only on that
        // object's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [tab, opening, cancel] {
                // The result is dropped in three cases: the tab is gone, the read was cancelled,
                // or m_reading now holds a newer read's flag.
                if (!tab || cancel->load() || tab->m_reading != cancel)
                    return;
                // The flag is cleared before applyControls so the controls unlock before the
                // picture is applied.
                tab->m_reading.reset();
                QGuiApplication::restoreOverrideCursor();
                tab->applyControls(tab->m_controls);
                tab->showPictureLoad(opening.load, opening.reason);
            },
            Qt::QueuedConnection);
    });
}

void PictureTab::showPictureLoad(const PictureLoad &load, const QString &reason)
{
    // A cancelled read shows nothing.
    if (load.status == PictureLoadStatus::Cancelled)
        return;
    if (load.status == PictureLoadStatus::TooLarge) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(picturetext::kUnreadableTitle),
                                    pictureTooLargeText(load.neededBytes));
        return;
    }
    if (load.status == PictureLoadStatus::UnknownFormat) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(picturetext::kUnknownFormatTitle),
                                    QString::fromLatin1(picturetext::kUnknownFormatText));
        return;
    }
    if (!load.loaded()) {
        // The picture shown is still the one that would be sent.
        QString text = QString::fromLatin1(picturetext::kUnreadableText);
        // A reason, when given, follows on its own CR LF line.
        if (!reason.isEmpty())
            text += QStringLiteral("\r\n") + reason;
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(picturetext::kUnreadableTitle),
                                    text);
        return;
    }

    // The buffer is filled first; startAdjusting then records these bits as the baseline the panel
    // adjusts from.
    applyPictureLoad(m_buffer, load);
    // Logo files and OTB bitmaps are their bits; images are read again
    // for scaling and tone.
    startAdjusting(adjustsFromImageFile(m_openingPath) ? m_openingPath : QString());
    showPreview();
    // The controls are derived from the loaded height.
    applyControls(controlsAfterLoad(m_controls, load.height));
    emit pictureChanged();
    // Only a picture taller than the small height, such as 28 rows, can carry text; answering No
    // clears any stored text.
    if (load.height > kSmallPictureHeight) {
        const MessageAnswer answer = m_context.prompter.message(
            this, MessageIcon::None, QString::fromLatin1(picturetext::kLargePictureTitle),
            QString::fromLatin1(picturetext::kLargePictureQuestion), MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes)
            editPictureText();
        else
            m_buffer.messageText.clear();
    }
}

void PictureTab::savePicture(PictureFileFormat format)
{
    // With nothing loaded, nothing is saved and no dialog is shown.
    if (m_buffer.isEmpty())
        return;
    // A NOL file names the network of the operator chosen for the logo.
    QString operatorCode;
    if (format == PictureFileFormat::Nol) {
        // chosenOperatorIndex resolves the box's index and typed text. Only an index above 0 and
        // within the list yields a code; otherwise the code stays empty and pictureFileBytes
        // decides whether to refuse.
        const int chosen = chosenOperatorIndex(m_operators, m_network->currentIndex(), m_network->currentText());
        if (chosen > 0 && chosen < m_operators.operatorCodes.size())
            operatorCode = m_operators.operatorCodes.at(chosen);
    }
    const PictureFileBytes file = pictureFileBytes(m_buffer.bits, format, operatorCode);
    if (!file.ok()) {
        const PictureSaveMessage box = pictureSaveRefusalMessage(file.refusal, operatorCode);
        m_context.prompter.message(this, MessageIcon::Critical, box.title, box.text);
        // Focus moves to the operator box only when it can take input.
        if (file.refusal == PictureSaveRefusal::NoOperator && m_network->isEnabled())
            m_network->setFocus();
        return;
    }

    // OTB's title and filter are the defaults; the switch replaces them for the other formats.
    const char *title = picturetext::kSaveOtbTitle;
    QString filter = tr("OTA bitmap (*.otb)");
    switch (format) {
    case PictureFileFormat::Otb:
        break;
    case PictureFileFormat::Nol:
        title = picturetext::kSaveNolTitle;
        filter = tr("Operator logo (*.nol)");
        break;
    case PictureFileFormat::Ngg:
        title = picturetext::kSaveNggTitle;
        filter = tr("Caller group graphic (*.ngg)");
        break;
    case PictureFileFormat::Png:
        title = picturetext::kSavePngTitle;
        filter = tr("PNG image (*.png)");
        break;
    }
    // In the folder the open dialogs remember; a save leaves it as it is.
    const QString folder =
        m_context.lastOpenFolder.isEmpty() ? m_context.settings.appFolder : m_context.lastOpenFolder;
    const QString suffix = pictureFileSuffix(format);
    // The suggested name is picture.<suffix>, joined directly onto the folder string.
    const QString path = m_context.prompter.saveFileName(window(), QString::fromLatin1(title),
                                                         folder + QStringLiteral("picture.") + suffix, filter, suffix);
    if (path.isEmpty())
        return;
    // On failure, the message names the path that could not be written.
    if (!savePictureFile(path, file.bytes)) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(picturetext::kSaveFailedTitle),
                                    QString::fromLatin1(picturetext::kSaveFailedText) + QStringLiteral("\r\n") + path);
    }
}

void PictureTab::startAdjusting(const QString &sourcePath)
{
    // These bits and rows are the baseline; every adjustment starts again from them.
    m_loadedBits = m_buffer.bits;
    m_loadedRows = m_buffer.height();
    m_sourcePath = sourcePath;
    // Without a path, the source is built from the bits at once. With a path, it stays a default
    // AdjustSource, and while it isNull applyAdjustment reads it in the background.
    m_source = sourcePath.isEmpty() ? adjustSourceFromBits(m_loadedBits) : AdjustSource{};
    // A pending area request and an open area dialog belong to the previous picture, so both are
    // dropped, and the panel returns to its defaults.
    m_areaWanted = false;
    if (m_areaDialog)
        m_areaDialog->close();
    m_panel->reset();
}

void PictureTab::applyAdjustment()
{
    if (m_loadedBits.isEmpty())
        return;
    const PictureAdjustState &state = m_panel->state();
    // Starting each time from the loaded bits keeps adjustments from compounding.
    QString bits = m_loadedBits;
    int rows = m_loadedRows;
    // At its defaults the panel leaves the picture exactly as loaded.
    if (!state.adjustment.isDefault()) {
        if (m_source.isNull()) {
            // The buffer is left unchanged here; once the source is read, showAdjustSource calls
            // applyAdjustment again.
            readAdjustSourceInBackground();
            return;
        }
        // The row count depends on the fit mode and on whether the picture goes as a picture
        // message.
        rows = adjustedRows(m_source, state.adjustment.fit, selectedKind() == PictureSendKind::PictureMessage);
        bits = adjustedPictureBits(m_source, state.adjustment, rows);
    }
    // Pixel edits are applied last, on top of fit and tone, so they survive a change to either.
    m_buffer.bits = state.edits.appliedTo(bits);
    // The picture kind follows the resulting row count.
    m_buffer.kind = pictureKindFor(rows);
    showPreview();
    // A scaled picture may go as any kind: its height follows the kind.
    if (state.adjustment.fit == FitMode::TopLeftCorner)
        applyControls(controlsAfterLoad(m_controls, rows));
    else
        applyControls(controlsForOption(controlsAfterLoad(m_controls, kSmallPictureHeight), selectedKind()));
    emit pictureChanged();
}

void PictureTab::readAdjustSourceInBackground()
{
    // Only one background read runs at a time; a request made while another read is under way is
    // ignored.
    if (isReadingPicture())
        return;
    // As a chosen picture is read: the window stays responsive, the tab's
    // controls wait.
    auto cancel = std::make_shared<CancelFlag>(false);
    m_reading = cancel;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    applyControls(m_controls);
    QPointer<PictureTab> tab(this);
    // The path is copied on the UI thread before the worker starts.
    const QString path = m_sourcePath;
    backgroundPool().start([tab, path, cancel] {
        const AdjustSourceReading reading = readAdjustSource(path, cancel.get());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [tab, reading, cancel] {
                // The same three checks as for a chosen picture decide whether the result is
                // dropped.
                if (!tab || cancel->load() || tab->m_reading != cancel)
                    return;
                tab->m_reading.reset();
                QGuiApplication::restoreOverrideCursor();
                tab->applyControls(tab->m_controls);
                tab->showAdjustSource(reading);
            },
            Qt::QueuedConnection);
    });
}

void PictureTab::showAdjustSource(const AdjustSourceReading &reading)
{
    if (reading.status == AdjustSourceStatus::Cancelled)
        return;
    // On failure, any pending area dialog is cancelled and the panel step that needed the image is
    // undone. TooLarge gets a size message; other failures get the unreadable text.
    if (!reading.read()) {
        m_areaWanted = false;
        // The picture stays as it was; the change that needed the image is taken back.
        m_panel->takeBackLastStep();
        const QString text = reading.status == AdjustSourceStatus::TooLarge
            ? adjustSourceTooLargeText(reading.neededBytes)
            : QString::fromLatin1(picturetext::kUnreadableText);
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(picturetext::kUnreadableTitle),
                                    text);
        return;
    }
    // Once the source is stored, the panel's state is reapplied, and an area dialog requested
    // while reading is opened.
    m_source = reading.source;
    applyAdjustment();
    if (m_areaWanted)
        chooseArea();
}

void PictureTab::chooseArea()
{
    // The area dialog only makes sense in ChooseArea fit mode with a picture loaded.
    if (m_loadedBits.isEmpty() || m_panel->state().adjustment.fit != FitMode::ChooseArea)
        return;
    if (m_source.isNull()) {
        // Opened once the image is read.
        m_areaWanted = true;
        return;
    }
    m_areaWanted = false;
    // Only one area dialog exists at a time; a second request brings the existing one forward.
    if (m_areaDialog) {
        m_areaDialog->raise();
        m_areaDialog->activateWindow();
        return;
    }
    // Shown, not run: the picture follows the area as it is drawn.
    auto *dialog = new PictureAreaDialog(m_source.thumbnail, m_panel->state().adjustment.area, this);
    // The dialog deletes itself on close, and that deletion nulls m_areaDialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The chosen area goes to the panel rather than to the tab, so it joins the panel's state.
    connect(dialog, &PictureAreaDialog::areaChosen, m_panel, &PictureAdjustPanel::setArea);
    m_areaDialog = dialog;
    dialog->show();
}

void PictureTab::editPictureText()
{
    if (m_sending)
        return;
    if (m_textDialog) {
        m_textDialog->raise();
        m_textDialog->activateWindow();
        return;
    }
    // Shown, not run: the window's event loop keeps serving the transfer.
    auto *dialog = new PictureTextDialog(m_buffer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The pointer is cleared only if it still refers to this dialog.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_textDialog == dialog)
            m_textDialog = nullptr;
    });
    m_textDialog = dialog;
    dialog->show();
}

void PictureTab::editPicture(const QString &bits, PictureSendKind kind, const QString &text,
                             const QString &operatorCode)
{
    if (m_sending || isReadingPicture())
        return;
    PictureLoad load;
    load.status = PictureLoadStatus::Loaded;
    load.bits = bits;
    // The height is the character count divided by the width; for example, 2016 bits at width 72
    // give 28 rows.
    load.height = int(bits.size() / kPictureWidth);
    applyPictureLoad(m_buffer, load);
    // An empty path makes the given bits themselves the adjust source.
    startAdjusting({});
    // The text is set after the load is applied and the baseline recorded.
    m_buffer.messageText = text;
    showPreview();
    applyControls(controlsForOption(controlsAfterLoad(m_controls, load.height), kind));
    // The search starts at item 1; an unlisted code leaves the operator box as it was.
    if (const qsizetype listed = m_operators.operatorCodes.indexOf(operatorCode, 1); listed > 0)
        m_network->setCurrentIndex(int(listed));
    emit pictureChanged();
}

void PictureTab::sendPicture()
{
    // The builders below capture this copy of the context, not the tab.
    const TabContext context = m_context;
    if (context.transmission.busy())
        return;
    // With an empty buffer nothing is sent; the button is refreshed so it shows as disabled.
    if (m_buffer.isEmpty()) {
        refreshSendButton();
        return;
    }
    const QList<Recipient> to = recipients();
    if (to.isEmpty())
        return;
    // A 72 x 28 picture goes only as a picture message.
    const PictureSendKind kind = m_buffer.height() > kSmallPictureHeight ? PictureSendKind::PictureMessage
                                                                         : selectedKind();

    const int chosen = chosenOperatorIndex(m_operators, m_network->currentIndex(), m_network->currentText());
    // On refusal, NoOperator also moves the focus to the operator box.
    if (const auto refusal = pictureSendRefusal(kind, m_buffer.height(), m_operators, chosen, m_buffer.messageText)) {
        context.prompter.message(this, MessageIcon::Critical, refusal->title, refusal->text);
        if (refusal->reason == PictureRefusal::NoOperator)
            m_network->setFocus();
        return;
    }
    const QString operatorCode =
        kind == PictureSendKind::OperatorLogo ? m_operators.operatorCodes.at(chosen) : QString();

    // The bits are copied so that later edits to the buffer do not change what the builders send.
    const QString bits = m_buffer.bits;
    OutgoingMessage sent;
    // A render on white is carried with the outgoing message.
    sent.picture = renderPicturePreview(bits, qRgb(255, 255, 255));
    if (kind == PictureSendKind::PictureMessage) {
        m_buffer.kind = PictureKind::Large;
        const QString text = m_buffer.messageText;
        sent.kind = SendKind::PictureMessage;
        sent.text = text;
        // The three parts and their reference are made once, with part 1.
        context.sender.send(
            sent, to, context.settings.useHttps,
            [context, bits, text](const QString &number) {
                // The message is prepared inside the builder, once per number, and every one of
                // its kPictureMessageParts parts becomes a request.
                const PictureMessage message = preparePictureMessage(bits, text);
                QList<ServiceRequest> parts;
                for (int part = 0; part < kPictureMessageParts; ++part)
                    parts << buildPictureMessageRequest(context.service, context.settings, number, message, part);
                return parts;
            });
        return;
    }

    // Logos always go as a small picture.
    m_buffer.kind = PictureKind::Small;
    const LogoKind logo = kind == PictureSendKind::GroupGraphic ? LogoKind::GroupGraphic : LogoKind::OperatorLogo;
    sent.kind = logo == LogoKind::GroupGraphic ? SendKind::GroupGraphic : SendKind::OperatorLogo;
    sent.operatorCode = operatorCode;
    context.sender.send(
        sent, to, context.settings.useHttps,
        [context, logo, bits, operatorCode](const QString &number) {
            // Each number gets a single logo request.
            return QList<ServiceRequest>{
                buildLogoRequest(context.service, context.settings, number, logo, bits, operatorCode)};
        });
}

} // namespace pelmora
