/*
 * Wraps an icon factory in a QIconEngine that passes every paint, pixmap, size and name request to
 * the icon it makes on first use. Clones share one State through a shared_ptr, so the made icon
 * and the made flag are common to every copy, and the factory runs at most once for all of them.
 */
#include "base/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace pelmora {

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    // The icon starts empty and unmade until the first request reaches icon().
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_state(std::make_shared<State>(State{std::move(make), {}, false}))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    QString iconName() override { return icon().name(); }

    // Not null before it is made: a button lays itself out for an icon.
    bool isNull() override { return m_state->made && m_state->icon.isNull(); }

    QString key() const override { return QStringLiteral("pelmora.deferred"); }

    // Copies share what is made, so it is made once.
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State
    {
        std::function<QIcon()> make;
        QIcon icon;
        bool made;
    };

    // The flag is set before make runs, and the factory is dropped afterwards, which releases
    // whatever it captured; later calls return the stored icon.
    const QIcon &icon()
    {
        if (!m_state->made) {
            m_state->made = true;
            m_state->icon = m_state->make();
            m_state->make = nullptr;
        }
        return m_state->icon;
    }

    std::shared_ptr<State> m_state;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

} // namespace pelmora
