/*
 * Test doubles that record every call in public lists and answer from queues the test fills. The
 * prompter pops the next answer or file name, the desktop returns fixed results, and the transfer
 * waits until the test calls reply or fail.
 */
#include "support/recording_seams.h"

namespace pelmora::test {

MessageAnswer RecordingPrompter::message(QWidget *, MessageIcon icon, const QString &title, const QString &text,
                                         MessageButtons buttons)
{
    const ShownMessage shown{icon, title, text, buttons};
    messages.append(shown);
    if (onMessage)
        onMessage(shown);
    if (!answers.empty()) {
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no queued answer, a YesNo box gets Yes and any other box gets Ok.
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QString RecordingPrompter::openFileName(QWidget *, const QString &title, const QString &folder, const QString &filter)
{
    fileDialogs.append({title, folder, filter});
    // An empty queue returns an empty name, which counts as cancel.
    if (files.empty())
        return {};
    const QString file = files.front();
    files.pop_front();
    return file;
}

QString RecordingPrompter::saveFileName(QWidget *, const QString &title, const QString &start, const QString &filter,
                                        const QString &defaultSuffix)
{
    saveDialogs.append({title, start, filter, defaultSuffix});
    if (saveFiles.empty())
        return {};
    const QString file = saveFiles.front();
    saveFiles.pop_front();
    return file;
}

bool RecordingDesktop::openUrl(const QUrl &url)
{
    openedUrls.append(url);
    return openSucceeds;
}

bool RecordingDesktop::raiseWindow(const QString &titlePrefix)
{
    raisedWindows.append(titlePrefix);
    return true;
}

void FakeTransfer::post(const QString &url, const QByteArray &formBody)
{
    // Protocol and proxy are read at the moment of posting, so each record shows the settings that
    // request went out with.
    requests.append({url, QString::fromUtf8(formBody), protocol(), proxy()});
    running = true;
}

void FakeTransfer::abort()
{
    ++aborts;
    running = false;
}

void FakeTransfer::reply(const QString &body)
{
    // running is cleared before finished is emitted, so handlers already see the transfer idle.
    running = false;
    emit finished(body.toUtf8());
}

void FakeTransfer::fail(int code, const QString &text)
{
    emit failed(code, text);
}

} // namespace pelmora::test
