/*
 * A collapsible panel of fit, tone and pixel controls for the picture shown in a preview widget,
 * with its own undo history. Every change builds the next PictureAdjustState from the current one
 * and pushes an AdjustStep. The push runs redo, which calls applyState, so the state, the controls
 * and stateChanged all move through that one path, and undo restores the state before. Pixel edits
 * come from an event filter on the preview, through mouse strokes or the arrow and space keys.
 * Locking stops changes, collapsing stops pixel editing, and reset drops the history.
 */
#include "picture/picture_adjust_panel.h"

#include "picture/picture_buffer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// Undo steps that merge with the one before of the same kind: a slider
// dragged, a stroke of the pointer.
constexpr int kThresholdStep = 1;
// Each stroke gets its own id above this base, so the pixels of one drag merge into a single undo
// step but two drags stay apart.
constexpr int kStrokeStepBase = 1000;

} // namespace

// One change of the panel's state, taken back by restoring the state before.
class AdjustStep : public QUndoCommand
{
public:
    AdjustStep(PictureAdjustPanel &panel, PictureAdjustState before, PictureAdjustState after, int mergeId,
               const QString &text)
        : QUndoCommand(text)
        , m_panel(panel)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_mergeId(mergeId)
    {
    }

    void undo() override { m_panel.applyState(m_before); }
    void redo() override { m_panel.applyState(m_after); }
    int id() const override { return m_mergeId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // Steps with a negative id never merge. A merged step keeps its first before-state and
        // takes the later after-state, so one undo takes back the whole drag or slide.
        if (other->id() != m_mergeId || m_mergeId < 0)
            return false;
        m_after = static_cast<const AdjustStep *>(other)->m_after;
        return true;
    }

private:
    // The panel is the parent of the undo stack, and the stack owns every step, so the panel
    // outlives each step that refers to it.
    PictureAdjustPanel &m_panel;
    PictureAdjustState m_before;
    PictureAdjustState m_after;
    int m_mergeId;
};

PictureAdjustPanel::PictureAdjustPanel(const PictureBuffer &buffer, QWidget *preview, QWidget *parent)
    : QWidget(parent)
    , m_buffer(buffer)
    , m_preview(preview)
    , m_toggle(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_fit(new QComboBox(m_body))
    , m_area(new QToolButton(m_body))
    , m_threshold(new QSlider(Qt::Horizontal, m_body))
    , m_thresholdValue(new QLabel(m_body))
    , m_dither(new QCheckBox(tr("Dither"), m_body))
    , m_invert(new QCheckBox(tr("Invert"), m_body))
    , m_undo(new QToolButton(m_body))
    , m_redo(new QToolButton(m_body))
    , m_clear(new QToolButton(m_body))
    , m_steps(new QUndoStack(this))
{
    setObjectName(QStringLiteral("pictureAdjustPanel"));
    // Gives a control both its object name and the name that screen readers announce.
    const auto name = [](QWidget *w, const char *objectName, const QString &accessible) {
        w->setObjectName(QString::fromLatin1(objectName));
        w->setAccessibleName(accessible);
    };

    name(m_toggle, "adjustPictureButton", tr("Adjust picture"));
    m_toggle->setText(tr("Adjust picture"));
    m_toggle->setCheckable(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolTip(tr("Fit, tone and pixels of the picture"));

    name(m_fit, "pictureFitBox", tr("Fit"));
    m_fit->addItem(tr("Top-left corner"), int(FitMode::TopLeftCorner));
    m_fit->addItem(tr("Scale to fit"), int(FitMode::ScaleToFit));
    m_fit->addItem(tr("Choose area"), int(FitMode::ChooseArea));
    m_fit->setToolTip(tr("Which part of the image makes the picture"));
    // As narrow as the buttons above it.
    m_fit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fit->setMinimumContentsLength(8);
    name(m_area, "pictureAreaButton", tr("Choose area..."));
    m_area->setText(tr("Area..."));
    m_area->setToolTip(tr("Draw the area of the image the picture shows"));

    name(m_threshold, "pictureThresholdSlider", tr("Threshold"));
    m_threshold->setRange(0, kMaxThreshold);
    // The slider starts at the default level, so it matches a fresh state.
    m_threshold->setValue(kDefaultThreshold);
    m_threshold->setPageStep(16);
    m_threshold->setToolTip(tr("Grey level at or below which a pixel is black"));
    m_thresholdValue->setObjectName(QStringLiteral("pictureThresholdValue"));
    m_thresholdValue->setMinimumWidth(m_thresholdValue->fontMetrics().horizontalAdvance(QStringLiteral("255")) + 2);
    m_thresholdValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *thresholdLabel = new QLabel(tr("Threshold"), m_body);
    thresholdLabel->setBuddy(m_threshold);
    name(m_dither, "pictureDitherBox", tr("Dither"));
    m_dither->setToolTip(tr("Grey levels as dots (Floyd-Steinberg); the threshold is not used"));
    name(m_invert, "pictureInvertBox", tr("Invert"));
    m_invert->setToolTip(tr("Black and white swapped"));

    const auto tool = [&name](QToolButton *b, const char *objectName, const QString &caption, const QString &tip) {
        name(b, objectName, caption);
        b->setText(caption);
        b->setToolTip(tip);
    };
    tool(m_undo, "pictureUndoButton", tr("Undo"), tr("Take back the last change of the picture"));
    tool(m_redo, "pictureRedoButton", tr("Redo"), tr("Make the change taken back again"));
    tool(m_clear, "pictureClearButton", tr("Clear"), tr("Every pixel white"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_body);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    auto *fitRow = new QHBoxLayout;
    fitRow->addWidget(m_fit, 1);
    fitRow->addWidget(m_area);
    body->addLayout(fitRow);
    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(thresholdLabel);
    thresholdRow->addWidget(m_threshold, 1);
    thresholdRow->addWidget(m_thresholdValue);
    body->addLayout(thresholdRow);
    auto *toneRow = new QHBoxLayout;
    toneRow->addWidget(m_dither);
    toneRow->addWidget(m_invert);
    toneRow->addStretch(1);
    body->addLayout(toneRow);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(m_undo);
    editRow->addWidget(m_redo);
    editRow->addWidget(m_clear);
    editRow->addStretch(1);
    body->addLayout(editRow);
    // The body starts hidden, matching the unchecked toggle.
    m_body->hide();

    connect(m_toggle, &QToolButton::toggled, this, &PictureAdjustPanel::setExpanded);
    // activated fires only on a user's choice, not on showState's setCurrentIndex. Choosing Choose
    // area also asks for the area at once.
    connect(m_fit, &QComboBox::activated, this, [this](int index) {
        const auto fit = FitMode(m_fit->itemData(index).toInt());
        setFit(fit);
        if (fit == FitMode::ChooseArea)
            emit areaRequested();
    });
    connect(m_area, &QToolButton::clicked, this, &PictureAdjustPanel::areaRequested);
    // valueChanged fires at every position of a drag, and those steps merge under kThresholdStep.
    connect(m_threshold, &QSlider::valueChanged, this, &PictureAdjustPanel::setThreshold);
    connect(m_dither, &QCheckBox::toggled, this, &PictureAdjustPanel::setDither);
    connect(m_invert, &QCheckBox::toggled, this, &PictureAdjustPanel::setInvert);
    connect(m_undo, &QToolButton::clicked, this, &PictureAdjustPanel::undo);
    connect(m_redo, &QToolButton::clicked, this, &PictureAdjustPanel::redo);
    connect(m_clear, &QToolButton::clicked, this, &PictureAdjustPanel::clearPicture);
    // Every push, undo and redo moves the stack index, so the undo and redo buttons follow it.
    connect(m_steps, &QUndoStack::indexChanged, this, &PictureAdjustPanel::updateEnabled);

    // The filter sees the preview's mouse, key and focus events before the preview does.
    m_preview->installEventFilter(this);
    showState();
    updateEnabled();
}

PictureAdjustPanel::~PictureAdjustPanel()
{
    // The steps are cleared after the controls are gone.
    disconnect(m_steps, nullptr, this, nullptr);
}

bool PictureAdjustPanel::isExpanded() const
{
    return m_toggle->isChecked();
}

void PictureAdjustPanel::setExpanded(bool expanded)
{
    {
        // The blocker keeps toggled from calling setExpanded again when the call comes from code.
        const QSignalBlocker block(m_toggle);
        m_toggle->setChecked(expanded);
    }
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
    // Collapsed, the preview is the picture only: no focus, no editing.
    m_preview->setFocusPolicy(expanded ? Qt::StrongFocus : Qt::NoFocus);
    // Focus moves to the toggle, because the preview no longer takes focus once collapsed.
    if (!expanded && m_preview->hasFocus())
        m_toggle->setFocus();
    // focusCell depends on being expanded, so listeners hear of every change.
    emit focusCellChanged();
}

void PictureAdjustPanel::reset()
{
    // All steps are dropped, so nothing from before the reset can be undone into the new state.
    m_steps->clear();
    m_painting = false;
    m_focusCell = QPoint();
    // The state goes back to its default with no edits. The controls show it, but no stateChanged
    // is emitted.
    m_state = {};
    showState();
    updateEnabled();
}

void PictureAdjustPanel::setLocked(bool locked)
{
    m_locked = locked;
    // A stroke in progress stops at once, and the pixels it has set so far stay.
    if (locked)
        m_painting = false;
    updateEnabled();
}

void PictureAdjustPanel::takeBackLastStep()
{
    // The step stays for redo, which tries again; the next change drops it.
    m_steps->undo();
}

void PictureAdjustPanel::push(const PictureAdjustState &next, int mergeId, const QString &text)
{
    // Nothing is pushed while locked or when the state is unchanged, so no empty undo step is ever
    // added.
    if (m_locked || next == m_state)
        return;
    // QUndoStack::push calls redo at once, which applies the next state and emits stateChanged.
    m_steps->push(new AdjustStep(*this, m_state, next, mergeId, text));
}

void PictureAdjustPanel::applyState(const PictureAdjustState &state)
{
    m_state = state;
    showState();
    emit stateChanged();
}

void PictureAdjustPanel::showState()
{
    // Every control's signals are blocked while it is set, so showing a state never pushes a new
    // step.
    const QSignalBlocker blockFit(m_fit);
    const QSignalBlocker blockThreshold(m_threshold);
    const QSignalBlocker blockDither(m_dither);
    const QSignalBlocker blockInvert(m_invert);
    const PictureAdjustment &adjustment = m_state.adjustment;
    m_fit->setCurrentIndex(m_fit->findData(int(adjustment.fit)));
    m_threshold->setValue(adjustment.tone.threshold);
    m_thresholdValue->setText(QString::number(adjustment.tone.threshold));
    m_threshold->setAccessibleDescription(tr("Grey level %1 of 255").arg(adjustment.tone.threshold));
    m_dither->setChecked(adjustment.tone.dither);
    m_invert->setChecked(adjustment.tone.invert);
    updateEnabled();
}

void PictureAdjustPanel::updateEnabled()
{
    const bool picture = !m_buffer.isEmpty();
    const bool usable = picture && !m_locked;
    m_fit->setEnabled(usable);
    // The area button works only in Choose area. Every control also needs a picture in the buffer
    // and an unlocked panel.
    m_area->setEnabled(usable && m_state.adjustment.fit == FitMode::ChooseArea);
    // Dithering decides by the pixels around, not by a level.
    m_threshold->setEnabled(usable && !m_state.adjustment.tone.dither);
    m_dither->setEnabled(usable);
    m_invert->setEnabled(usable);
    m_undo->setEnabled(usable && m_steps->canUndo());
    m_redo->setEnabled(usable && m_steps->canRedo());
    m_clear->setEnabled(usable);
}

void PictureAdjustPanel::setFit(FitMode fit)
{
    PictureAdjustState next = m_state;
    next.adjustment.fit = fit;
    push(next, -1, tr("Fit"));
    // showState runs even when nothing was pushed, which puts a control the user changed while
    // locked back to the state.
    showState();
}

void PictureAdjustPanel::setArea(const QRectF &area)
{
    PictureAdjustState next = m_state;
    // Setting an area also switches to Choose area, in the same step.
    next.adjustment.fit = FitMode::ChooseArea;
    next.adjustment.area = area;
    push(next, -1, tr("Area"));
    showState();
}

void PictureAdjustPanel::setThreshold(int threshold)
{
    PictureAdjustState next = m_state;
    next.adjustment.tone.threshold = std::clamp(threshold, 0, kMaxThreshold);
    // Threshold changes share kThresholdStep, so dragging the slider from 18 to 40 undoes back to
    // 18 in one step.
    push(next, kThresholdStep, tr("Threshold"));
    showState();
}

void PictureAdjustPanel::setDither(bool dither)
{
    PictureAdjustState next = m_state;
    next.adjustment.tone.dither = dither;
    push(next, -1, tr("Dither"));
    showState();
}

void PictureAdjustPanel::setInvert(bool invert)
{
    PictureAdjustState next = m_state;
    next.adjustment.tone.invert = invert;
    push(next, -1, tr("Invert"));
    showState();
}

void PictureAdjustPanel::setPixel(QPoint cell, bool black, int stroke)
{
    // Cells outside the buffer's current height are ignored, so a 14-row picture takes no edits in
    // rows 14 to 27.
    if (m_buffer.isEmpty() || cell.x() < 0 || cell.x() >= kPictureWidth || cell.y() < 0
        || cell.y() >= m_buffer.height())
        return;
    PictureAdjustState next = m_state;
    next.edits.set(cell.x(), cell.y(), black);
    // Stroke 3 gives id 1003, which merges with that stroke's earlier pixels. A stroke of 0 or
    // less gives -1, a step of its own.
    push(next, stroke > 0 ? kStrokeStepBase + stroke : -1, tr("Pixels"));
}

void PictureAdjustPanel::clearPicture()
{
    PictureAdjustState next = m_state;
    // Clearing an already cleared picture leaves the state equal, so nothing is pushed.
    next.edits.clearAll();
    push(next, -1, tr("Clear"));
}

void PictureAdjustPanel::undo()
{
    if (!m_locked)
        m_steps->undo();
}

void PictureAdjustPanel::redo()
{
    if (!m_locked)
        m_steps->redo();
}

std::optional<QPoint> PictureAdjustPanel::focusCell() const
{
    if (!isExpanded() || !m_preview->hasFocus() || m_buffer.isEmpty())
        return std::nullopt;
    return m_focusCell;
}

bool PictureAdjustPanel::editsPixels() const
{
    return isExpanded() && !m_locked && !m_buffer.isEmpty();
}

std::optional<QPoint> PictureAdjustPanel::cellAt(QPoint position) const
{
    // Preview positions are used as cells one for one. Anything outside 72 by the buffer's height
    // is no cell.
    if (position.x() < 0 || position.x() >= kPictureWidth || position.y() < 0 || position.y() >= m_buffer.height())
        return std::nullopt;
    return position;
}

// Every pixel on the line from the last one, so a quick drag leaves no gaps.
void PictureAdjustPanel::paintTo(QPoint cell)
{
    const QPoint from = m_lastCell;
    // There is one step per cell of the longer distance. From (0, 0) to (4, 2) the loop paints (1,
    // 0), (2, 1), (3, 1) and (4, 2).
    const int steps = std::max(std::abs(cell.x() - from.x()), std::abs(cell.y() - from.y()));
    for (int i = 1; i <= steps; ++i) {
        const QPoint at(from.x() + (cell.x() - from.x()) * i / steps, from.y() + (cell.y() - from.y()) * i / steps);
        setPixel(at, m_paintBlack, m_stroke);
    }
    m_lastCell = cell;
}

void PictureAdjustPanel::moveFocusCell(int dx, int dy)
{
    m_focusCell.setX(std::clamp(m_focusCell.x() + dx, 0, kPictureWidth - 1));
    // The row limit follows the buffer's height, and an empty buffer still clamps to row 0.
    m_focusCell.setY(std::clamp(m_focusCell.y() + dy, 0, std::max(0, m_buffer.height() - 1)));
    describeFocusCell();
    emit focusCellChanged();
}

void PictureAdjustPanel::describeFocusCell()
{
    const bool black = isBlackAt(m_buffer.bits, m_focusCell.x(), m_focusCell.y());
    // Positions are counted from 1, so the top-left pixel is pixel 1, 1.
    m_preview->setAccessibleDescription(tr("Pixel %1, %2: %3. Arrows move, space sets or clears it.")
                                            .arg(m_focusCell.x() + 1)
                                            .arg(m_focusCell.y() + 1)
                                            .arg(black ? tr("black") : tr("white")));
}

bool PictureAdjustPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_preview)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        emit focusCellChanged();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!editsPixels() || mouse->button() != Qt::LeftButton)
            break;
        const std::optional<QPoint> cell = cellAt(mouse->position().toPoint());
        if (!cell)
            break;
        // A stroke paints what the first pixel was not.
        ++m_stroke;
        m_painting = true;
        // The stroke paints black when its first pixel is white, and white when it is black, and
        // every pixel of the stroke takes that one colour.
        m_paintBlack = !isBlackAt(m_buffer.bits, cell->x(), cell->y());
        m_lastCell = *cell;
        m_focusCell = *cell;
        setPixel(*cell, m_paintBlack, m_stroke);
        describeFocusCell();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_painting || !editsPixels())
            break;
        const QPoint position = mouse->position().toPoint();
        // A pointer that leaves the picture mid-drag is clamped to the nearest edge cell, so the
        // stroke goes on.
        const QPoint clamped(std::clamp(position.x(), 0, kPictureWidth - 1),
                             std::clamp(position.y(), 0, std::max(0, m_buffer.height() - 1)));
        if (clamped != m_lastCell)
            paintTo(clamped);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_painting) {
            // A release is consumed only when it ends a stroke that this filter began.
            m_painting = false;
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!editsPixels())
            break;
        switch (key->key()) {
        case Qt::Key_Left:
            moveFocusCell(-1, 0);
            return true;
        case Qt::Key_Right:
            moveFocusCell(1, 0);
            return true;
        case Qt::Key_Up:
            moveFocusCell(0, -1);
            return true;
        case Qt::Key_Down:
            moveFocusCell(0, 1);
            return true;
        case Qt::Key_Space:
            // Space flips the focus cell, in an undo step of its own.
            setPixel(m_focusCell, !isBlackAt(m_buffer.bits, m_focusCell.x(), m_focusCell.y()));
            describeFocusCell();
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // Events not handled here go on to the preview as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace pelmora
