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
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QString RecordingPrompter::openFileName(QWidget *, const QString &title, const QString &folder, const QString &filter)
{
    fileDialogs.append({title, folder, filter});
    if (files.empty())
        return {};
    const QString file = files.front();
    files.pop_front();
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

void FakeTransfer::Execute(const QString &url, const QString &operation, const QString &data, const QString &headers)
{
    requests.append({url, operation, data, headers, protocol()});
    executing = true;
    m_body.clear();
    m_pos = 0;
}

QString FakeTransfer::GetChunk(int size)
{
    ++chunkReads;
    const QString piece = m_body.mid(m_pos, size);
    m_pos += piece.size();
    return piece;
}

void FakeTransfer::Cancel()
{
    ++cancels;
    executing = false;
}

void FakeTransfer::reply(const QString &body)
{
    executing = false;
    m_body = body;
    m_pos = 0;
    emit StateChanged(ResponseCompleted);
}

void FakeTransfer::fail(int code, const QString &info)
{
    responseCode = code;
    responseInfo = info;
    emit StateChanged(Error);
}

} // namespace pelmora::test
