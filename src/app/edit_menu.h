#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace pelmora {

// The message box still holds its first text, read without its line break.
bool isMessagePlaceholder(const QString &text);
// The ringtone box still holds (part of) its first text.
bool isRingtonePlaceholder(const QString &text);

// The tabs and the Edit menu: both work on the text box of the tab that is
// showing; the picture tab has none.
class EditMenu : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QTabWidget *tabs = nullptr;
        QPlainTextEdit *messageBox = nullptr;   // tab 0
        QPlainTextEdit *ringtoneBox = nullptr;  // tab 1
        QWidget *pictureFocus = nullptr;        // tab 2: its "Choose Picture" button
        QMenu *menu = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
    };

    explicit EditMenu(const Controls &controls, QObject *parent = nullptr);
    // The ringtone and picture tabs' controls, when those tabs are built.
    void setRingtoneAndPictureControls(QPlainTextEdit *ringtoneBox, QWidget *pictureFocus);

    // The box the Edit menu works on, or null on the picture tab.
    QPlainTextEdit *target() const;

    void focusCurrentTabBox(int previousTab);
    void updateEditActions();
    void cut();
    void copy();
    void paste();

private:
    Controls m_controls;
};

} // namespace pelmora
