#pragma once

#include "base/desktop.h"
#include "base/prompter.h"
#include "service/http_transfer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

namespace pelmora::test {

struct ShownMessage
{
    MessageIcon icon;
    QString title;
    QString text;
    MessageButtons buttons;
};

// Answers message boxes and file dialogs as told, and keeps what was shown.
class RecordingPrompter final : public Prompter
{
public:
    MessageAnswer message(QWidget *parent, MessageIcon icon, const QString &title, const QString &text,
                          MessageButtons buttons) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &start, const QString &filter,
                         const QString &defaultSuffix) override;

    QList<ShownMessage> messages;
    std::deque<MessageAnswer> answers;       // next answers; Yes/Ok when empty

    struct FileDialog
    {
        QString title;
        QString folder;
        QString filter;
    };
    QList<FileDialog> fileDialogs;
    std::deque<QString> files;               // next chosen files; "" = cancel

    struct SaveDialog
    {
        QString title;
        QString start;
        QString filter;
        QString defaultSuffix;
    };
    QList<SaveDialog> saveDialogs;
    std::deque<QString> saveFiles;           // next files to write; "" = cancel
    // Runs while a message box is "open", e.g. to check the state behind it.
    std::function<void(const ShownMessage &)> onMessage;
};

class RecordingDesktop final : public Desktop
{
public:
    bool openUrl(const QUrl &url) override;
    void beep() override { ++beeps; }
    bool raiseWindow(const QString &titlePrefix) override;

    QList<QUrl> openedUrls;
    QStringList raisedWindows;
    int beeps = 0;
    bool openSucceeds = true;
};

// A transfer that the test drives by hand.
class FakeTransfer final : public HttpTransfer
{
public:
    void post(const QString &url, const QByteArray &formBody) override;
    void abort() override;
    bool isRunning() const override { return running; }

    // Completes the request in flight with this body.
    void reply(const QString &body);
    // Fails it with this code and text.
    void fail(int code, const QString &text);

    struct Request
    {
        QString url;
        QString data;
        Protocol protocol;
        QString proxy;
    };
    QList<Request> requests;
    int aborts = 0;
    bool running = false;
};

} // namespace pelmora::test
