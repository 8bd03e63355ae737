/*
 * Keeps one replaceable sink in function-local statics under a mutex. show copies the strings
 * afresh, posts the message to the event loop with CallAfter from a worker thread, and otherwise
 * delivers it at once.
 */
#include "velmodata/UserMessage.h"

#include <mutex>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/thread.h>

#include "velmodata/ThreadCopy.h"

namespace {
std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}
CUserMessageSeam::Sink& sinkSlot()
{
    static CUserMessageSeam::Sink sink;
    return sink;
}
}  // namespace

CUserMessageSeam::Sink CUserMessageSeam::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    Sink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

void CUserMessageSeam::show(const wxString& strText, const wxString& strCaption, long lStyle)
{
    CUserMessage message{CThreadCopy::of(strText), CThreadCopy::of(strCaption), lStyle};
    if (!wxThread::IsMain() && wxAppConsole::GetInstance()) {
        wxAppConsole::GetInstance()->CallAfter([message] { deliver(message); });
        return;
    }
    deliver(message);
}

void CUserMessageSeam::deliver(const CUserMessage& message)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // The sink is copied under the lock and called after the lock is released, so a sink that
        // calls setSink or show does not deadlock on this non-recursive mutex.
        sink = sinkSlot();
    }
    if (sink) {
        sink(message);
        return;
    }
    if (message.m_lStyle & wxICON_ERROR)
        wxLogError("%s", message.m_strText);
    else
        wxLogMessage("%s", message.m_strText);
}
