/*
 * Tests the common GUI helpers: the joining of file-dialog filters, and the modal file and
 * save-question dialogs. wxTEST_DIALOG drives each dialog with an expectation helper that answers
 * it and, through the pointers passed, hands back what the dialog was given, such as the wildcard,
 * the style, the default name or the message. Each test checks both what BrowseForFile or
 * AskFileSaveAtExit returned and what the dialog showed.
 */
#include <gtest/gtest.h>

#include "AssertRecorder.h"
#include "TestFiles.h"
#include "ModalTesting.h"
#include "velmogui/CommonGuiUtils.h"

namespace {

// Builds the filter array from literals in their given order.
wxArrayString filtersOf(std::initializer_list<const char*> entries)
{
    wxArrayString arr;
    for (const char* psz : entries)
        arr.Add(psz);
    return arr;
}

TEST(CommonGuiUtilsTest, FiltersAreJoinedWithoutATrailingBar)
{
    struct Case {
        std::initializer_list<const char*> entries;
        const char* pszJoined;
    };
    // No filters give an empty string, one filter stays as it is, and two are joined by a single
    // bar with none after the last.
    const Case cases[] = {
        {{}, ""},
        {{"XML Files (*.xml)|*.xml"}, "XML Files (*.xml)|*.xml"},
        {{"Text Files (*.txt)|*.txt", "HTML Files (*.html)|*.html"},
         "Text Files (*.txt)|*.txt|HTML Files (*.html)|*.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommonGuiUtils::joinFilters(filtersOf(c.entries)), c.pszJoined);
}

TEST(CommonGuiUtilsTest, OpenDialogGivesTheChosenPathWithTheOpenStyle)
{
    CAssertRecorder asserts;
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("chosen.txt"), "text"));
    // Starting from a non-empty value shows that the chosen path really replaced it.
    wxString strPath = "unchanged";
    wxString strWildcard;
    long lStyle = 0;
    bool bChosen = false;
    // The leading true picks the open style, wxFD_OPEN. The save style's overwrite prompt must not
    // reach the dialog.
    wxTEST_DIALOG(bChosen = CCommonGuiUtils::BrowseForFile(true,
                                                           filtersOf({"Text Files (*.txt)|*.txt",
                                                                      "HTML Files (*.html)|*.html"}),
                                                           strPath, "start.txt", "/tmp", wxFD_OPEN,
                                                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
                  expectFileDialog(dir.file("chosen.txt"), wxID_OK, &strWildcard, &lStyle));
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(strPath, dir.file("chosen.txt"));
    EXPECT_EQ(strWildcard, "Text Files (*.txt)|*.txt|HTML Files (*.html)|*.html");
    EXPECT_TRUE(lStyle & wxFD_OPEN);
    EXPECT_FALSE(lStyle & wxFD_OVERWRITE_PROMPT);
    // The dialog run must raise no toolkit assertion.
    EXPECT_TRUE(asserts.failures().empty());
}

TEST(CommonGuiUtilsTest, SaveDialogUsesTheSaveStyleWithItsOverwritePrompt)
{
    CTestTempDir dir;
    wxString strPath;
    wxString strDefaultName;
    long lStyle = 0;
    bool bChosen = false;
    // With false the save style is used, and the default name "table.xml" must be passed on to the
    // dialog.
    wxTEST_DIALOG(bChosen = CCommonGuiUtils::BrowseForFile(false, filtersOf({"XML Files (*.xml)|*.xml"}), strPath,
                                                           "table.xml", "", wxFD_OPEN,
                                                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
                  expectFileDialog(dir.file("table.xml"), wxID_OK, nullptr, &lStyle, &strDefaultName));
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(strPath, dir.file("table.xml"));
    EXPECT_EQ(strDefaultName, "table.xml");
    EXPECT_TRUE(lStyle & wxFD_SAVE);
    EXPECT_TRUE(lStyle & wxFD_OVERWRITE_PROMPT);
}

TEST(CommonGuiUtilsTest, CancelLeavesThePathAsItWas)
{
    wxString strPath = "/home/reader/previous.txt";
    // Starting at true shows that the cancel really set the result to false.
    bool bChosen = true;
    wxTEST_DIALOG(bChosen = CCommonGuiUtils::BrowseForFile(true, wxArrayString(), strPath, "", "", wxFD_OPEN,
                                                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
                  expectFileDialog("/tmp/other.txt", wxID_CANCEL));
    EXPECT_FALSE(bChosen);
    EXPECT_EQ(strPath, "/home/reader/previous.txt");
}

TEST(CommonGuiUtilsTest, SaveQuestionNamesTheFileAndGivesTheButtonPressed)
{
    // Each of the three buttons must come back unchanged, and the message must name the file each
    // time.
    for (int nAnswer : {wxID_YES, wxID_NO, wxID_CANCEL}) {
        wxString strMessage;
        int nResult = 0;
        wxTEST_DIALOG(nResult = CCommonGuiUtils::AskFileSaveAtExit("notes.q2d", nullptr),
                      expectMessageBox(nAnswer, &strMessage));
        EXPECT_EQ(nResult, nAnswer);
        EXPECT_EQ(strMessage, "Would you like to save the changes to notes.q2d?");
    }
}

}  // namespace
