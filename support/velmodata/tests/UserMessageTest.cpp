/*
 * Checks three things about CUserMessageSeam::show. It delivers text, caption and style intact to
 * the innermost live CMessageRecorder, and destroying an inner recorder restores the outer one. A
 * call from a worker thread is queued and reaches the recorder only once the main thread processes
 * pending events.
 */
#include <gtest/gtest.h>

#include <thread>
#include <wx/app.h>

#include "MessageRecorder.h"
#include "velmodata/UserMessage.h"

TEST(UserMessageSeam, RecorderReceivesTextCaptionAndStyle)
{
    CMessageRecorder recorder;
    CUserMessageSeam::show("Disk full.", "Saving", wxOK | wxICON_ERROR);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].m_strText, "Disk full.");
    EXPECT_EQ(recorder.messages()[0].m_strCaption, "Saving");
    EXPECT_EQ(recorder.messages()[0].m_lStyle, wxOK | wxICON_ERROR);
}

TEST(UserMessageSeam, RecordersNestAndRestoreTheOuterSink)
{
    CMessageRecorder outer;
    {
        CMessageRecorder inner;
        CUserMessageSeam::show("inner");
        EXPECT_EQ(inner.lastText(), "inner");
    }
    CUserMessageSeam::show("outer");
    ASSERT_EQ(outer.messages().size(), 1u);
    EXPECT_EQ(outer.lastText(), "outer");
}

TEST(UserMessageSeam, WorkerThreadMessageIsCarriedToTheMainThread)
{
    CMessageRecorder recorder;
    std::thread worker([] { CUserMessageSeam::show("from worker"); });
    worker.join();
    // Still empty right after join, so nothing was delivered on the worker thread itself.
    EXPECT_TRUE(recorder.empty());
    ASSERT_NE(wxAppConsole::GetInstance(), nullptr);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_EQ(recorder.lastText(), "from worker");
}
