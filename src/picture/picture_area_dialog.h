#pragma once

#include <QDialog>
#include <QImage>
#include <QRectF>

namespace pelmora {

// The image drawn larger than the preview, with the chosen area over it: a
// drag draws a new area; arrows move it, Shift with arrows sizes it.
class PictureAreaSelector : public QWidget
{
    Q_OBJECT

public:
    explicit PictureAreaSelector(const QImage &image, QWidget *parent = nullptr);

    // In fractions of the image's width and height; empty: the whole image.
    QRectF area() const { return m_area; }
    void setArea(const QRectF &area);
    // Where the image is drawn in the widget.
    QRect imageRect() const;

    QSize sizeHint() const override;

signals:
    // A drag ended or a key moved the area.
    void areaChosen(const QRectF &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF fractionAt(QPointF position) const;
    void describe();

    QImage m_image;
    QRectF m_area;
    QPointF m_dragStart;
    bool m_dragging = false;
};

// "Choose area": the selector and Whole picture / Close; shown, not run.
class PictureAreaDialog : public QDialog
{
    Q_OBJECT

public:
    PictureAreaDialog(const QImage &image, const QRectF &area, QWidget *parent = nullptr);

    PictureAreaSelector *selector() const { return m_selector; }

signals:
    void areaChosen(const QRectF &area);

private:
    PictureAreaSelector *m_selector;
};

} // namespace pelmora
