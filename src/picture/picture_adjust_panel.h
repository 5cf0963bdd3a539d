#pragma once

#include "picture/picture_adjust.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QUndoStack;

namespace pelmora {

struct PictureBuffer;

// What the panel has made of the loaded picture: an undo step restores one.
struct PictureAdjustState
{
    PictureAdjustment adjustment;
    PixelEdits edits;

    friend bool operator==(const PictureAdjustState &, const PictureAdjustState &) = default;
};

// The picture tab's "Adjust picture" panel: fit, tone and pixels set by
// hand on the preview, each change an undo step. Collapsed it shows only
// its toggle button and leaves the preview alone. It keeps the state; the
// tab turns it into the picture buffer's bits.
class PictureAdjustPanel : public QWidget
{
    Q_OBJECT

public:
    // buffer: the tab's, read for the pixel under the pointer; preview: the
    // label showing it, one pixel per bit, edited while the panel is open.
    PictureAdjustPanel(const PictureBuffer &buffer, QWidget *preview, QWidget *parent = nullptr);
    ~PictureAdjustPanel() override;

    // The checkable button that opens and closes the panel.
    QToolButton *toggleButton() const { return m_toggle; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

    const PictureAdjustState &state() const { return m_state; }
    // A new picture: every control at its default, no undo steps.
    void reset();
    // Nothing changes while the picture is sent or read.
    void setLocked(bool locked);
    // The last step taken back: what it needed could not be read.
    void takeBackLastStep();

    void setFit(FitMode fit);
    void setArea(const QRectF &area);
    void setThreshold(int threshold);
    void setDither(bool dither);
    void setInvert(bool invert);
    // The pixel set black or white; steps with the same stroke number make one undo step.
    void setPixel(QPoint cell, bool black, int stroke = 0);
    void clearPicture();
    void undo();
    void redo();

    // The pixel the keyboard edits, shown on the preview while it has focus.
    std::optional<QPoint> focusCell() const;

signals:
    // The state changed: by a control, a pixel, undo or redo.
    void stateChanged();
    // "Choose area" asks for the area to be drawn on the picture.
    void areaRequested();
    // The focus cell moved: the preview shows it.
    void focusCellChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AdjustStep;
    void applyState(const PictureAdjustState &state);
    void push(const PictureAdjustState &next, int mergeId, const QString &text);
    void showState();
    void updateEnabled();
    bool editsPixels() const;
    std::optional<QPoint> cellAt(QPoint position) const;
    void paintTo(QPoint cell);
    void moveFocusCell(int dx, int dy);
    void describeFocusCell();

    const PictureBuffer &m_buffer;
    QWidget *m_preview;
    QToolButton *m_toggle;
    QWidget *m_body;
    QComboBox *m_fit;
    QToolButton *m_area;
    QSlider *m_threshold;
    QLabel *m_thresholdValue;
    QCheckBox *m_dither;
    QCheckBox *m_invert;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_clear;
    QUndoStack *m_steps;
    PictureAdjustState m_state;
    bool m_locked = false;
    // A stroke of the pointer: the value it paints and where it last was.
    int m_stroke = 0;
    bool m_painting = false;
    bool m_paintBlack = false;
    QPoint m_lastCell;
    QPoint m_focusCell;
};

} // namespace pelmora
