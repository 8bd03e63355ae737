/*
 * Checks the plain-text clipboard parser against what is really on the system clipboard. Each test
 * first puts text on the clipboard, or empties it, and then loads a fresh parser into the
 * fixture's data manager. The results checked are the rendered pages, the file name shown for the
 * document, the word count and the page count.
 */
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/ClipboardParser.h"
#include "model/docmodel/tests/DocBuilder.h"

namespace {

class ClipboardParserTest : public ::testing::Test {
protected:
    // Setup stops the test when the data manager cannot be initialized.
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/opt/quorvel")); }

    // Puts the text on the system clipboard; an empty text empties it.
    static void putOnClipboard(const wxString& strText)
    {
        wxClipboardLocker locker;
        // A locker that failed to open the clipboard converts to false, so the test stops before
        // any clipboard call.
        ASSERT_FALSE(!locker);
        if (strText.empty())
            wxTheClipboard->Clear();
        else
            ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(strText)));
    }

    bool parseClipboard()
    {
        CTXTClipboardParser parser(&m_dm);
        return parser.load();
    }

    CTestTempDir m_tmpDir;
    // This member is declared after m_tmpDir, so it is built after it and can use its path;
    // swapping the two declarations would hand it a directory that is not yet made.
    CDataManager m_dm{m_tmpDir.path()};
};

// Line lengths 12, 14, 0, 0 and 11 give an RMS of 9: the two sentences are
// joined, the empty lines collapse to one.
TEST_F(ClipboardParserTest, TextIsCleanedReflowedSplitAndPaged)
{
    putOnClipboard(wxString(L"The cat sat.\r\nIt ran\tfar.\n\n\n\u041F\u0440\u0438\u0432\u0435\u0442 caf\u00E9"));
    ASSERT_TRUE(parseClipboard());
    EXPECT_EQ(CDocBuilder::render(m_dm).ToStdWstring(),
              std::wstring(L"{page1}The cat sat. It ran far.\n\n\u041F\u0440\u0438\u0432\u0435\u0442 caf\u00E9\n{/page1}"));
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), "Clipboard");
    // Six words in the two joined sentences and two on the last line make 8.
    EXPECT_EQ(m_dm.getWordCounter(), 8u);
}

TEST_F(ClipboardParserTest, EmptyClipboardGivesAnEmptyDocument)
{
    putOnClipboard(wxString());
    ASSERT_TRUE(parseClipboard());
    EXPECT_EQ(m_dm.getDataSize(), 0u);
    // An empty clipboard gives no data and no pages, but the load still succeeds.
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 0u);
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), "Clipboard");
}

}  // namespace
