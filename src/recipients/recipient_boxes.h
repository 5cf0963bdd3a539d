#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <optional>

namespace pelmora {

class NewRecipientDialog;
class PhoneBook;
class Prompter;
class RecipientFrame;

// The three tabs' recipient frames over the one phone book: typing in one box
// shows the same text in the others, at every keystroke, and adding an entry
// leaves every box's text as it was. "Delete recipient" removes the chosen
// entry, "New recipient" opens the one New recipient dialog.
class RecipientBoxes : public QObject
{
    Q_OBJECT

public:
    RecipientBoxes(QList<RecipientFrame *> frames, PhoneBook &phoneBook, Prompter &prompter,
                   QString countryFile, QObject *parent = nullptr);

    // A frame built after start-up, in the state start-up left the others in:
    // its first entry when the phone book has any.
    void addFrame(RecipientFrame *frame);
    // Called before a change in one box is copied to the others, so frames
    // still to be built get it too.
    void setCompleteFrames(std::function<void()> completeFrames);

    // The first entry in every box, when the phone book has any.
    void selectFirstEntry();
    // Removes the entry chosen in that frame's box; typed text removes nothing.
    void deleteChosenEntry(int frameIndex);
    // Opens the New recipient dialog, or brings the open one forward.
    void showNewRecipientDialog();

private:
    void wire(RecipientFrame *frame);
    void followPhoneBook();
    void completeFrames();
    void mirrorTypedText(RecipientFrame *source, const QString &text);
    void rememberUnselectedTexts();
    void restoreUnselectedTexts();
    void onDialogClosed();

    QList<RecipientFrame *> m_frames;
    std::function<void()> m_completeFrames;
    PhoneBook &m_phoneBook;
    Prompter &m_prompter;
    QString m_countryFile;
    QPointer<NewRecipientDialog> m_dialog;
    // While rows are inserted: per box, its text when it had no entry selected.
    QList<std::optional<QString>> m_unselectedTexts;
};

} // namespace pelmora
