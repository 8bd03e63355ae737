// GoogleTest main for window tests: a real wxApp on the X display that
// the test runner provides (tests/support/with_display.sh); tests run
// inside the application's event loop.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {
// A failed debug check of the toolkit fails the test that ran into it; the
// toolkit's own handler would show a modal box that nobody answers, and the
// test would hang until CTest's time limit.
void failTheTest(const wxString& strFile, int nLine, const wxString& strFunc, const wxString& strCond,
                 const wxString& strMsg)
{
    ADD_FAILURE_AT(strFile.utf8_str().data(), nLine)
        << "toolkit check failed in " << strFunc.utf8_string() << ": " << strCond.utf8_string() << " "
        << strMsg.utf8_string();
}

class CTestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxSetAssertHandler(&failTheTest);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // As the program does at start-up, so no test depends on which
        // test happened to register a handler first.
        wxInitAllImageHandlers();
        CallAfter([this] {
            m_nResult = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override
    {
        wxApp::OnRun();
        return m_nResult;
    }
    int OnExit() override { return m_nResult; }

private:
    int m_nResult = 1;
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display: the build lists them to register
    // every suite as a CTest test of its own.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    return wxEntry(argc, argv);
}
