// A test that starts the reader program as its own process: a home, XDG
// folders and a runtime folder of its own, the X screen, and the waits for
// the program's main window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include "E2ESupport.h"
#include "XdgTestHome.h"

class CReaderTestFixture : public ::testing::Test {
protected:
    static constexpr const char* kFrameTitle = "Quorvel6 - ";
    // Starting the program under the checking build and a busy machine
    // takes a few seconds; these bounds are ten times that and more.
    static constexpr std::chrono::seconds kStartLimit{60};
    static constexpr std::chrono::seconds kExitLimit{60};

    void SetUp() override
    {
        ASSERT_TRUE(m_screen.isOpen());
        ASSERT_TRUE(wxMkdir(m_home.file("runtime"), 0700));
        m_home.setVariable("XDG_RUNTIME_DIR", m_home.file("runtime"));
        ASSERT_TRUE(wxMkdir(m_home.file("docs"), 0700));
        ASSERT_TRUE(wxMkdir(m_home.file("logs"), 0700));
        // The input simulator asks a window of the toolkit's for the
        // screen's scale; this one lies off the screen.
        m_pScaleWindow = new wxFrame(nullptr, wxID_ANY, "scale", wxPoint(-200, -200), wxSize(20, 20));
        m_pScaleWindow->Show();
        wxTheApp->SetTopWindow(m_pScaleWindow);
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(nullptr);
        m_pScaleWindow->Destroy();
    }

    std::unique_ptr<CReaderProcess> startProgram(const std::string& strProgram, const std::vector<std::string>& args,
                                                 const std::string& strWorkingDir = std::string())
    {
        auto pProcess = std::make_unique<CReaderProcess>(strProgram, args, m_home.file("logs/"), strWorkingDir);
        EXPECT_TRUE(pProcess->started());
        return pProcess;
    }

    // Waits for the process's main window with the document's name in
    // its title.
    bool waitForFrame(CReaderProcess& process, const wxString& strDocument, CXWindow* pWindow = nullptr)
    {
        return waitUntil(
                   [&] {
                       return !process.running() ||
                              m_screen.findWindow(process.pid(), kFrameTitle + ("[" + strDocument + "]"), pWindow);
                   },
                   kStartLimit) &&
               process.running();
    }

    CXdgTestHome m_home;
    CXScreen m_screen;
    wxFrame* m_pScaleWindow = nullptr;
};
