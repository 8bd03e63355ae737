/*
 * Checks what the plain-text, highlight and user-note writers put on disk, and that a failed
 * plain-text export returns false. Each test builds a document in the fixture's data manager,
 * stores it through one writer into the fixture's files directory, reads the file back and
 * compares every byte. The fixture adds two helpers: one highlights a range between two words
 * found by their text, the other exports the highlights and returns the file's contents.
 */
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "ImportTestSupport.h"
#include "docmodel_serializer/HighlightsAsTextWriter.h"
#include "docmodel_serializer/NotesAsTextWriter.h"
#include "docmodel_serializer/TXTFileWriter.h"

namespace {

class TextExportTest : public CImportTest {
protected:
    void highlight(const char* pszFrom, const char* pszTo)
    {
        // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on
        // after a failed toggle, though the failure is still reported.
        ASSERT_TRUE(m_dm.toggleHighlightStyleForRange(CDocBuilder::findWordNode(m_dm, pszFrom),
                                                      CDocBuilder::findWordNode(m_dm, pszTo)));
    }

    std::string exportHighlights()
    {
        const wxString strPath = m_filesDir.file("highlights.txt");
        CHighlightsAsTextWriter writer(&m_dm, strPath);
        // EXPECT rather than ASSERT, so a failed store still returns whatever the file holds and
        // the caller's comparison shows the difference.
        EXPECT_TRUE(writer.store());
        return readTestFile(strPath);
    }
};

// Each exported passage ends with this line: 25 hyphens and a line break, after the passage's own
// blank line.
const std::string kHyphens = std::string(25, '-') + "\n";

}  // namespace

TEST_F(TextExportTest, PlainTextHasWordsSpacesAndLineEndsOnly)
{
    // The literal is UTF-8 and is read with FromUTF8, so the export must give back the same bytes;
    // the doubled blank and the empty line must also survive unchanged.
    CDocBuilder::appendText(m_dm, wxString::FromUTF8("The cat\n\nsat  caf\xC3\xA9."));
    // The dogear and the added data item are not text; the expected output shows that they add
    // nothing to the plain export.
    m_dm.appendDogearAt(CDocBuilder::findWordNode(m_dm, "cat"), NULL);
    m_dm.addData(new CDITRest(2));
    ASSERT_TRUE(m_dm.generateVirtualPages());
    const wxString strPath = m_filesDir.file("out.txt");
    ASSERT_TRUE(CTXTFileWriter(&m_dm, strPath).store());
    EXPECT_EQ(readTestFile(strPath), "The cat\n\nsat  caf\xC3\xA9.");

    // After per-file parameters are reset, the same writer stores an empty file, as the second
    // comparison shows.
    m_dm.initPerFileParams();
    ASSERT_TRUE(CTXTFileWriter(&m_dm, strPath).store());
    EXPECT_EQ(readTestFile(strPath), "");
}

TEST_F(TextExportTest, HighlightedPassages)
{
    CDocBuilder::appendText(m_dm, "one two three four\nfive six seven");
    // With no highlight at all, the export is an empty file, not just a separator.
    EXPECT_EQ(exportHighlights(), "");

    // Two passages separated by one plain word; the first keeps the blank
    // that followed its last word, the second its line break.
    highlight("one", "two");
    highlight("four", "six");
    // Each passage is written as a line break, the passage text, a blank line and the hyphen line.
    EXPECT_EQ(exportHighlights(), "\none two \n\n" + kHyphens + "\nfour\nfive six \n\n" + kHyphens);
}

TEST_F(TextExportTest, PassageCrossingReferencesStaysOne)
{
    CDocBuilder::appendText(m_dm, "alpha beta gamma delta");
    ASSERT_TRUE(m_dm.generateVirtualPages());
    wxUint32 uiNote = 0;
    ASSERT_TRUE(m_dm.insertUserNote(CDocBuilder::findWordNode(m_dm, "beta"), uiNote, NULL));
    ASSERT_TRUE(m_dm.appendDogearAt(CDocBuilder::findWordNode(m_dm, "gamma"), NULL));
    ASSERT_TRUE(m_dm.insertEndPageBefore(CDocBuilder::findWordNode(m_dm, "gamma")));
    highlight("beta", "delta");
    // A note, a dogear and an end page inside the highlighted range leave one passage, not three.
    EXPECT_EQ(exportHighlights(), "\nbeta gamma delta\n\n" + kHyphens);
}

TEST_F(TextExportTest, NotesWithHeaderTitlesAndLineBreaks)
{
    CNoteDataArray notes;
    CNoteData shopping;
    shopping.setNum(7);
    shopping.setTitle("Shopping");
    shopping.setData("Milk");
    notes.Add(shopping);
    CNoteData untitled;
    untitled.setNum(12);
    untitled.setData("line one\nline two");
    notes.Add(untitled);

    const wxString strPath = m_filesDir.file("notes.txt");
    ASSERT_TRUE(CUserNotesAsTextWriter(&m_dm, strPath, &notes).store());
    // Numbers are written with three digits, so 7 becomes 007 and 12 becomes 012. The Title line
    // is left out when a note has no title, and a line break inside a note's data is kept.
    EXPECT_EQ(readTestFile(strPath),
              "Notes Type: User Notes\nTotal Number: 2\n\n\n"
              "Number: 007\nTitle: Shopping\n===========\nMilk\n-----------\n\n"
              "Number: 012\n===========\nline one\nline two\n-----------\n\n");

    CNoteDataArray empty;
    ASSERT_TRUE(CUserNotesAsTextWriter(&m_dm, strPath, &empty).store());
    // An empty array still gives the header, with a total of 0 and the same three line breaks.
    EXPECT_EQ(readTestFile(strPath), "Notes Type: User Notes\nTotal Number: 0\n\n\n");
}

TEST_F(TextExportTest, FailedExportKeepsTheOldFile)
{
    wxString strText;
    // 20000 times "word " makes 100000 characters of text, far above the 16 * 1024 = 16384 bytes
    // the limit allows.
    for (int i = 0; i < 20000; ++i)
        strText += "word ";
    CDocBuilder::appendText(m_dm, strText);
    highlight("word", "word");
    const wxString strPath = m_filesDir.file("old.txt");
    ASSERT_TRUE(writeTestFile(strPath, "old contents"));
    {
        // The limit lasts only for this scope, so the read-back below is not limited.
        CFileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.isOk());
        EXPECT_FALSE(CTXTFileWriter(&m_dm, strPath).store());
    }
    // The failed store must leave the file that was there before as it was.
    EXPECT_EQ(readTestFile(strPath), "old contents");
    // A path inside a folder that does not exist also makes store return false.
    EXPECT_FALSE(CTXTFileWriter(&m_dm, m_filesDir.file("no/such/folder.txt")).store());
}
