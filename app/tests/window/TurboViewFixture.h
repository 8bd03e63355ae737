// The fixture of the turbo view's window tests: a document, an engine
// (its thread only when a test starts it) and the test frame with its
// turbo view, shown on the display.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <wx/uiaction.h>

#include "AssertRecorder.h"
#include "GrabFiles.h"
#include "MessageRecorder.h"
#include "TestFiles.h"
#include "TurboTestFrame.h"

// A document, an engine (its thread only when a test starts it) and the
// frame with its turbo view, shown on the display.
class CTurboViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program registers the image handlers at start-up.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxInitAllImageHandlers();
        m_pDataManager = std::make_unique<CDataManager>(m_tmpDir.path());
        ASSERT_TRUE(m_pDataManager->initialize(testSourcePath("")));
        m_pTurboManager = std::make_unique<CTurboManager>();
    }

    void TearDown() override
    {
        // The engine's thread ends before the windows it posts to.
        if (m_pTurboManager)
            m_pTurboManager->shutdown();
        if (m_pFrame) {
            m_pFrame->Destroy();
            guitest::runFor(30);
        }
        m_pTurboManager.reset();
        m_pDataManager.reset();
        // No debug check of the toolkit failed on the way.
        EXPECT_TRUE(m_asserts.failures().empty()) << m_asserts.failures().front();
    }

    // Builds and shows the frame; with bStartEngine the engine's thread
    // runs and posts to the view.
    void showFrame(bool bStartEngine, const wxSize& size = wxSize(1000, 700))
    {
        m_pFrame = new CTurboTestFrame(size);
        ASSERT_TRUE(m_pFrame->createView(m_pDataManager.get(), m_pTurboManager.get()));
        if (bStartEngine) {
            ASSERT_TRUE(m_pTurboManager->initialize(m_pDataManager.get(), m_pFrame, view(), nullptr));
        }
        m_pFrame->Show();
        ASSERT_TRUE(guitest::waitFor([this] { return m_pFrame->IsShownOnScreen(); }));
        guitest::runFor(80);
        ASSERT_TRUE(guitest::focusTopLevelOf(m_pFrame));
        guitest::runFor(40);
    }

    // Starts reading at the node through the frame and waits until the
    // view has handed the start to the engine.
    void startAt(wxCDataInfoListNode* pNode)
    {
        m_pFrame->startTurboReading(pNode);
        ASSERT_TRUE(guitest::waitFor([this] { return view()->isReadingActive() && view()->IsShownOnScreen(); }));
        guitest::runFor(30);
    }

    // The pointer over the view (keys go to the window under it on a
    // display without a window manager), away from its controls.
    void pointAtView(wxUIActionSimulator& sim)
    {
        sim.MouseMove(view()->ClientToScreen(wxPoint(30, view()->GetClientSize().GetHeight() / 2)));
        guitest::runFor(40);
    }

    // A key press as the toolkit delivers it to the window that has the
    // focus: key down, the character (for keys that make one) and key
    // up. (Key presses faked through the X server do not reach the
    // toolkit on a display without a window manager; pointer events do.)
    void pressKey(int nKeyCode, int nModifiers = wxMOD_NONE, bool bDown = true, bool bUp = true)
    {
        wxWindow* pFocus = wxWindow::FindFocus();
        ASSERT_EQ(pFocus, view()) << "the view does not have the focus";
        auto send = [&](wxEventType type, int nCode) {
            wxKeyEvent event(type);
            event.m_keyCode = nCode;
            event.SetControlDown((nModifiers & wxMOD_CONTROL) != 0);
            event.SetAltDown((nModifiers & wxMOD_ALT) != 0);
            event.SetShiftDown((nModifiers & wxMOD_SHIFT) != 0 || nCode == WXK_SHIFT);
            event.SetEventObject(pFocus);
            pFocus->GetEventHandler()->ProcessEvent(event);
        };
        const bool bLetter = nKeyCode >= 'A' && nKeyCode <= 'Z';
        if (bDown) {
            send(wxEVT_KEY_DOWN, nKeyCode);
            if (nKeyCode != WXK_SHIFT)
                send(wxEVT_CHAR, bLetter ? (nModifiers & wxMOD_CONTROL ? nKeyCode - 'A' + 1 : nKeyCode - 'A' + 'a')
                                         : nKeyCode);
        }
        if (bUp)
            send(wxEVT_KEY_UP, nKeyCode);
        guitest::runFor(30);
    }

    // Queues an engine-like event to the view and lets it be handled.
    void deliver(wxEventType type, const wxString& strVal = wxString(), int nVal = -1,
                 wxCDataInfoListNode* pNode = nullptr, uint64_t nTicket = 0)
    {
        CTurboCommandEvent* pEvent = new CTurboCommandEvent(type);
        pEvent->m_strVal = strVal;
        pEvent->m_nVal = nVal;
        pEvent->m_pDataInfoListNode = pNode;
        pEvent->m_nDocumentGeneration = m_pDataManager->getDocumentGeneration();
        pEvent->m_nRenderedTicket = nTicket;
        view()->GetEventHandler()->QueueEvent(pEvent);
        guitest::runFor(20);
    }

    CTurboViewPanel* view() const { return m_pFrame->view(); }

    CAssertRecorder m_asserts;
    CTestTempDir m_tmpDir;
    CMessageRecorder m_messages;
    std::unique_ptr<CDataManager> m_pDataManager;
    std::unique_ptr<CTurboManager> m_pTurboManager;
    CTurboTestFrame* m_pFrame = nullptr;
};
