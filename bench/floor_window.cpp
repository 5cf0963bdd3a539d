// The floor for the start-up benchmark: the least a Qt 6 program with a
// window like Pelmora's does before its first frame. A main window with a
// menu bar, a three-tab QTabWidget and a status label, quitting once its
// first frame has been painted (ending the process at once), as `pelmora --quit-after-first-paint` does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

#include <cstdlib>

namespace {

class FloorWindow : public QMainWindow
{
public:
    FloorWindow()
    {
        menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
        menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
        auto *tabs = new QTabWidget(this);
        tabs->addTab(new QLabel(QStringLiteral("Message")), QStringLiteral("&Message"));
        tabs->addTab(new QLabel(QStringLiteral("Ringtone")), QStringLiteral("&Ringtone"));
        tabs->addTab(new QLabel(QStringLiteral("Picture")), QStringLiteral("&Picture"));
        setCentralWidget(tabs);
        statusBar()->addWidget(new QLabel(QStringLiteral(" Ready"), this));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMainWindow::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();
    return app.exec();
}
