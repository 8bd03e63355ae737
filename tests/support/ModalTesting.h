// Driving dialogs in window tests as a user meets them.
//
//  - wxTEST_DIALOG (the toolkit's modal-dialog hook) answers the modal
//    dialogs that code shows on its own (file dialogs, message boxes, a
//    note dialog opened by a viewer); failures of the hook are test
//    failures here, not assertion boxes.
//  - CExpectDialog<T> answers a dialog of type T through a function that
//    may look at the dialog and act on it before giving the result.
//  - runModal shows a dialog modally for real and runs a script inside its
//    modal loop once it is on screen; the script ends the dialog through
//    its buttons, or the helper ends it (a failure) after a bounded wait.
//  - clickButton sends the click a button sends; simulateClick moves the
//    real pointer there and clicks (wxUIActionSimulator).
//
// User-interface thread only.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "TestTime.h"

class CGTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS CGTestModalHook
#include <wx/testing.h>

// The toolkit's testing hook, reporting to GoogleTest.
class CGTestModalHook : public wxTestingModalHook {
public:
    CGTestModalHook(const char* pszFile, int nLine, const char* pszFunc) : wxTestingModalHook(pszFile, nLine, pszFunc)
    {
    }

protected:
    void ReportFailure(const wxString& strMessage) override { ADD_FAILURE() << strMessage.utf8_string(); }
};

inline bool pumpUntil(const std::function<bool()>& condition, int nMaxMillisecs = 5000);

// Answers a dialog of type T: the function acts on it and gives the value
// that ShowModal returns.
template <class T>
class CExpectDialog : public wxExpectModalBase<T, CExpectDialog<T>> {
public:
    explicit CExpectDialog(std::function<int(T*)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* pDialog) const override { return m_answer(pDialog); }

private:
    std::function<int(T*)> m_answer;
};

// A message box, answered with nId; its text is kept in *pstrMessage.
inline CExpectDialog<wxMessageDialog> expectMessageBox(int nId, wxString* pstrMessage = nullptr)
{
    return CExpectDialog<wxMessageDialog>([nId, pstrMessage](wxMessageDialog* pDialog) {
        if (pstrMessage)
            *pstrMessage = pDialog->GetMessage();
        return nId;
    });
}

// A file dialog answered with a path (or cancelled); its wildcard and
// style are kept when asked for.
inline CExpectDialog<wxFileDialog> expectFileDialog(const wxString& strPath, int nId = wxID_OK,
                                                    wxString* pstrWildcard = nullptr, long* plStyle = nullptr,
                                                    wxString* pstrDefaultName = nullptr)
{
    return CExpectDialog<wxFileDialog>([=](wxFileDialog* pDialog) {
        if (pstrWildcard)
            *pstrWildcard = pDialog->GetWildcard();
        if (plStyle)
            *plStyle = pDialog->GetWindowStyle();
        if (pstrDefaultName)
            *pstrDefaultName = pDialog->GetFilename();
        if (nId == wxID_OK) {
            // The toolkit's chooser takes a path asynchronously: it holds
            // it once its folder has been read.
            pDialog->SetPath(strPath);
            pumpUntil([pDialog, strPath] { return pDialog->GetPath() == strPath; }, 3000);
        }
        return nId;
    });
}

// Lets the toolkit handle what is queued (events, pending calls, paints)
// for about nMillisecs. Not scaled: a check that depends on something
// having happened waits for it with pumpUntil instead.
inline void pumpEvents(int nMillisecs = 50)
{
    wxStopWatch watch;
    do {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    } while (watch.Time() < nMillisecs);
}

// Pumps until the condition holds or the bound has passed (5000 ms when
// not given, on a quiet machine: scaled by QV_TEST_TIME_SCALE); the result
// is the condition.
inline bool pumpUntil(const std::function<bool()>& condition, int nMaxMillisecs)
{
    const long lLimit = qvtest::scaledMs(nMaxMillisecs);
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > lLimit)
            return condition();
        pumpEvents(5);
    }
    return true;
}

// Runs the event loop once (the toolkit's events and the idle handlers),
// then until every queued event (wxQueueEvent, CallAfter) has been
// handled: what a check that nothing happened waits for.
inline bool pumpUntilQueuedEventsHandled(int nMaxMillisecs = 3000)
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
    return pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, nMaxMillisecs);
}

// The click a button sends, handled at once (it travels up to the dialog).
inline void clickButton(wxWindow* pButton)
{
    ASSERT_NE(pButton, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, pButton->GetId());
    event.SetEventObject(pButton);
    pButton->HandleWindowEvent(event);
}

// A real click of the pointer at the middle of the window (or at an offset
// inside it), then the toolkit handles it.
// The window is aimed at once its place on screen has settled: a window
// manager moves a new window into its frame after mapping it, and a
// layout can still be moving the window.
inline void simulateClick(wxWindow* pWindow, const wxPoint& offset = wxDefaultPosition)
{
    ASSERT_NE(pWindow, nullptr);
    wxRect rect = pWindow->GetScreenRect();
    for (int nStable = 0, nTries = 0; nStable < 5 && nTries < 200; ++nTries) {
        pumpEvents(5);
        const wxRect now = pWindow->GetScreenRect();
        nStable = now == rect && pWindow->IsShownOnScreen() ? nStable + 1 : 0;
        rect = now;
    }
    const wxPoint point = offset == wxDefaultPosition
                              ? wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)
                              : rect.GetTopLeft() + offset;
    wxUIActionSimulator simulator;
    simulator.MouseMove(point);
    pumpEvents(30);
    simulator.MouseClick();
    pumpEvents(60);
}

// Types the text into the control as a user would: focus, select all,
// type; then the toolkit handles the keys.
inline void typeInto(wxWindow* pControl, const char* pszText)
{
    ASSERT_NE(pControl, nullptr);
    pControl->SetFocus();
    pumpEvents(30);
    wxUIActionSimulator simulator;
    simulator.Char('a', wxMOD_CONTROL);
    simulator.Text(pszText);
    pumpEvents(60);
}

// Shows the dialog modally for real and runs the script inside its modal
// loop once it is on screen. When the script leaves the dialog open, it is
// ended with wxID_ABORT after a bounded wait and the test fails.
inline int runModal(wxDialog& dialog, std::function<void(wxDialog&)> script)
{
    bool bScriptRan = false;
    dialog.CallAfter([&dialog, &bScriptRan, script] {
        pumpUntil([&dialog] { return dialog.IsShownOnScreen(); });
        pumpEvents(100);
        script(dialog);
        bScriptRan = true;
        if (!pumpUntil([&dialog] { return !dialog.IsModal(); })) {
            ADD_FAILURE() << "the dialog \"" << dialog.GetTitle().utf8_string() << "\" stayed open";
            dialog.EndModal(wxID_ABORT);
        }
    });
    const int nResult = dialog.ShowModal();
    EXPECT_TRUE(bScriptRan);
    return nResult;
}
