// GoogleTest main for logic tests: wxWidgets initialised without a GUI,
// so every library's tests run headless.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    // Log output of the code under test goes to stderr, never to a window.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
