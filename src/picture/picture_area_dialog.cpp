/*
 * Shows an image scaled to fit 320 pixels on its longest side and lets the user choose a rectangle
 * of it, held in fractions of the image's width and height, where an empty rectangle stands for
 * the whole image. The selector turns widget positions into fractions through imageRect and
 * fractionAt, builds the area from a press, moves and a left-button release, and lets arrow keys
 * move or size it. A release that ends a drag and each arrow key emit areaChosen, which the dialog
 * forwards; setArea emits nothing. describe keeps the accessible description in step with the
 * area.
 */
#include "picture/picture_area_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pelmora {

namespace {

// The image's longest side on screen.
constexpr int kShownSide = 320;
// A key moves or sizes the area by this fraction of the image.
constexpr double kKeyStep = 0.02;
// The smallest area a key leaves.
constexpr double kSmallestArea = 0.02;

QRectF wholeImage()
{
    return {0.0, 0.0, 1.0, 1.0};
}

} // namespace

// The image is scaled up as well as down. For example, a 72 x 28 picture becomes about 320 x 124
// with nearest-pixel sampling.
PictureAreaSelector::PictureAreaSelector(const QImage &image, QWidget *parent)
    : QWidget(parent)
    // A small picture's pixels drawn large and sharp, a photo's smoothly.
    , m_image(image.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio,
                           std::max(image.width(), image.height()) < kShownSide ? Qt::FastTransformation
                                                                                 : Qt::SmoothTransformation))
{
    setObjectName(QStringLiteral("pictureAreaSelector"));
    setAccessibleName(tr("Area of the image"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    describe();
}

QSize PictureAreaSelector::sizeHint() const
{
    // The extra pixel on each side leaves room for the focus outline that paintEvent draws at the
    // widget's edge.
    return m_image.size() + QSize(2, 2);
}

QRect PictureAreaSelector::imageRect() const
{
    const QSize shown = m_image.size();
    // Centred by integer division, so an odd pixel of slack falls to the right or bottom.
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PictureAreaSelector::setArea(const QRectF &area)
{
    // A rectangle reaching past the image is clipped to the unit square, so (0.8, 0, 0.5, 1)
    // becomes (0.8, 0, 0.2, 1).
    m_area = area.isEmpty() ? QRectF() : area.intersected(wholeImage());
    describe();
    update();
}

QPointF PictureAreaSelector::fractionAt(QPointF position) const
{
    const QRect shown = imageRect();
    // Clamping makes a drag past the image's border stop at its edge, giving 0 or 1.
    return {std::clamp((position.x() - shown.x()) / shown.width(), 0.0, 1.0),
            std::clamp((position.y() - shown.y()) / shown.height(), 0.0, 1.0)};
}

void PictureAreaSelector::describe()
{
    // An empty area is described as 0 % across and down, 100 % wide and high.
    const QRectF area = m_area.isEmpty() ? wholeImage() : m_area;
    setAccessibleDescription(tr("From %1 % across and %2 % down, %3 % wide and %4 % high. "
                                "Arrows move it, Shift with arrows sizes it.")
                                 .arg(qRound(area.x() * 100))
                                 .arg(qRound(area.y() * 100))
                                 .arg(qRound(area.width() * 100))
                                 .arg(qRound(area.height() * 100)));
}

void PictureAreaSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect shown = imageRect();
    painter.drawImage(shown, m_image);
    if (m_area.isEmpty())
        return;
    // The fractions are turned back into widget pixels within the drawn image.
    const QRectF area(shown.x() + m_area.x() * shown.width(), shown.y() + m_area.y() * shown.height(),
                      m_area.width() * shown.width(), m_area.height() * shown.height());
    // The rest of the image dimmed, the area outlined in two colours so it
    // shows on any picture.
    QPainterPath outside;
    // With the path's default odd-even fill, the two rectangles leave only the ring outside the
    // area filled.
    outside.addRect(shown);
    outside.addRect(area);
    painter.fillPath(outside, QColor(0, 0, 0, 110));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(area);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(area);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureAreaSelector::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The old area is dropped at the press, so nothing is outlined until the pointer moves.
    m_dragging = true;
    m_dragStart = fractionAt(event->position());
    m_area = QRectF();
    update();
}

void PictureAreaSelector::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // normalized keeps width and height positive when the drag goes up or left.
    m_area = QRectF(m_dragStart, fractionAt(event->position())).normalized();
    update();
}

void PictureAreaSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // The release point is taken again, because the last move event may not have reached it.
    m_area = QRectF(m_dragStart, fractionAt(event->position())).normalized();
    // A click without a drag chooses the whole image again.
    if (m_area.width() * imageRect().width() < 2 || m_area.height() * imageRect().height() < 2)
        m_area = QRectF();
    // The description is refreshed only here, not during the drag.
    describe();
    update();
    emit areaChosen(m_area);
}

void PictureAreaSelector::keyPressEvent(QKeyEvent *event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        // Other keys go to QWidget and emit nothing.
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys start from the whole image when no area is set.
    QRectF area = m_area.isEmpty() ? wholeImage() : m_area;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Sizing keeps the area's corner fixed and its far edge inside the image. From the whole
        // image, Shift+Left gives a width of 0.98, and Shift+Right leaves it at 1.0.
        area.setWidth(std::clamp(area.width() + dx * kKeyStep, kSmallestArea, 1.0 - area.x()));
        area.setHeight(std::clamp(area.height() + dy * kKeyStep, kSmallestArea, 1.0 - area.y()));
    } else {
        // Moving keeps the whole area inside, so from the whole image a plain arrow changes
        // nothing.
        area.moveLeft(std::clamp(area.x() + dx * kKeyStep, 0.0, 1.0 - area.width()));
        area.moveTop(std::clamp(area.y() + dy * kKeyStep, 0.0, 1.0 - area.height()));
    }
    // After a key the area is stored as an explicit rectangle, even when it covers the whole
    // image.
    m_area = area;
    describe();
    update();
    emit areaChosen(m_area);
}

PictureAreaDialog::PictureAreaDialog(const QImage &image, const QRectF &area, QWidget *parent)
    : QDialog(parent)
    , m_selector(new PictureAreaSelector(image, this))
{
    setObjectName(QStringLiteral("pictureAreaDialog"));
    setWindowTitle(tr("Choose area"));
    // Nothing is reported back for the starting area, because setArea does not emit.
    m_selector->setArea(area);
    auto *hint = new QLabel(tr("Drag over the image to choose what the picture shows."), this);
    hint->setObjectName(QStringLiteral("pictureAreaHint"));
    hint->setWordWrap(true);
    auto *whole = new QPushButton(tr("Whole picture"), this);
    whole->setObjectName(QStringLiteral("pictureWholeAreaButton"));
    whole->setAccessibleName(whole->text());
    // With auto-default off, Enter in the dialog does not press this button.
    whole->setAutoDefault(false);
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pictureAreaCloseButton"));
    close->setAccessibleName(close->text());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_selector, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(whole);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_selector, &PictureAreaSelector::areaChosen, this, &PictureAreaDialog::areaChosen);
    // The selector's setArea emits nothing, so the button reports the empty area itself.
    connect(whole, &QPushButton::clicked, this, [this] {
        m_selector->setArea(QRectF());
        emit areaChosen(QRectF());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace pelmora
