/*
 * Tests the document model's navigation calls over its list of nodes: stepping by a count,
 * searching by type mask, word, character class, sentence or paragraph end, page or mail marker
 * and substring, and looking nodes up from the head by index or note number. Each test builds a
 * small document through the fixture, picks a start node by list position or by the first word
 * with a given text, and checks the returned flag and the out node against the rows of a table.
 * The fixture's data manager is initialised in SetUp before any build, and describe turns every
 * result into the text a row names.
 */
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "ScopedCtypeLocale.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"

namespace {

using eDir = CDataManager::eSearchDirection;
// Short aliases keep each table row on one line.
const eDir kFwd = CDataManager::eSearchForward;
const eDir kBack = CDataManager::eSearchBackward;

// Opens the character search, which only the model's own walks use.
class CTestDataManager : public CDataManager {
public:
    using CDataManager::CDataManager;
    using CDataManager::iterateForChar;
};

class NavigationTest : public ::testing::Test {
protected:
    // The ASSERT ends the test at once if initialisation fails, so no row runs against an
    // uninitialised model.
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/opt/quorvel")); }

    void build(const wxString& strText)
    {
        // Several tables rebuild the document once per row, and their expectations need each build
        // to start from an empty list; for example, "\nFirst line" only has the newline as its
        // head on a fresh list.
        m_dm.initPerFileParams();
        CDocBuilder::appendText(m_dm, strText);
    }

    // The first word with this text; NULL for a NULL text.
    wxCDataInfoListNode* word(const char* pszWord) const
    {
        // The NULL pass-through lets a row's start column ask for a NULL start node without a
        // special case in the loop.
        return pszWord ? CDocBuilder::findWordNode(m_dm, wxString::FromUTF8(pszWord)) : NULL;
    }

    // What a result points at, as the row of a table names it: the word's
    // text, the item's marker, or "NULL".
    static wxString describe(const wxCDataInfoListNode* pNode)
    {
        // Both sides of every comparison are text, so a failing row prints the found item's marker
        // instead of a pointer value.
        return pNode ? CDocBuilder::renderItem(*pNode->GetData()) : wxString("NULL");
    }

    // Members are built in declaration order, so the temporary folder exists before m_dm is given
    // its path, and m_dm is destroyed before the folder goes.
    CTestTempDir m_tmpDir;
    CTestDataManager m_dm{m_tmpDir.path()};
};

// Positions in "a b c" are 0 a, 1 blank, 2 b, 3 blank, 4 c. Stepping forward 5 from position 3
// leaves the tail behind, so the node becomes NULL. A count of 0 or -1 leaves the node where it
// started.
TEST_F(NavigationTest, NextAndPreviousNodeMoveByCountAndStopAtNull)
{
    build("a b c");  // a, blank, b, blank, c
    const struct {
        bool bForward;
        size_t nStartPos;
        int iCount;
        const char* pszExpected;
    } rows[] = {
        {true, 3, 5, "NULL"},  // from the second-last node past the tail
        {true, 3, 0, " "},
        {true, 0, 2, "b"},
        {true, 0, 4, "c"},
        {false, 4, 2, "b"},
        {false, 1, 2, "NULL"},
        {false, 4, -1, "c"},
    };
    // Each row fetches a fresh start node, because both calls move the node they are given in
    // place.
    for (const auto& row : rows) {
        wxCDataInfoListNode* pNode = CDocBuilder::nthNode(m_dm, row.nStartPos);
        const bool bResult = row.bForward ? m_dm.getNextNode(&pNode, row.iCount) : m_dm.getPrevNode(&pNode, row.iCount);
        // Every row expects true, including the ones whose walk ends at NULL; only the node tells
        // those cases apart.
        EXPECT_TRUE(bResult);
        EXPECT_EQ(describe(pNode), row.pszExpected) << row.nStartPos << " by " << row.iCount;
    }
}

// Positions are 0 Hello, 1 blank, 2 there., 3 newline, 4 How. Forward with Space|Newline from 1
// returns 1 itself, while from 2 it returns the newline at 3. Forward with only Space from 2 finds
// nothing, because the newline does not match that mask.
TEST_F(NavigationTest, NodeOfTypeCountsTheStartNode)
{
    build("Hello there.\nHow");  // Hello, blank, there., newline, How
    const struct {
        eDir eDirection;
        wxUint32 uiMask;
        size_t nStartPos;
        bool bResult;
        int iFoundPos;  // -1: out stays NULL
    } rows[] = {
        {kFwd, eDITSpace | eDITNewline, 1, true, 1},
        {kFwd, eDITSpace | eDITNewline, 2, true, 3},
        {kFwd, eDITNewline, 0, true, 3},
        {kBack, eDITSpace, 4, true, 1},
        {kFwd, eDITSpace, 2, false, -1},
        {kBack, eDITDogearRef, 4, false, -1},
        {kFwd, eDITWord | eDITNewline, 1, true, 2},
    };
    for (const auto& row : rows) {
        // The out node is reset to NULL for each row, so the rows that fail can check that it
        // stays NULL.
        wxCDataInfoListNode* pFound = NULL;
        EXPECT_EQ(m_dm.getNodeOfDataInfoTypeCommon(row.eDirection, row.uiMask, CDocBuilder::nthNode(m_dm, row.nStartPos),
                                                   &pFound),
                  row.bResult);
        EXPECT_EQ(pFound, row.iFoundPos < 0 ? NULL : CDocBuilder::nthNode(m_dm, row.iFoundPos)) << row.nStartPos;
    }
    wxCDataInfoListNode* pFound = NULL;
    // A NULL start node makes the search return false.
    EXPECT_FALSE(m_dm.getNodeOfDataInfoTypeCommon(kFwd, eDITWord, NULL, &pFound));
}

// Positions are 0 Hello, 1 blank, 2 there., 3 blank, 4 How. Without skip, only the start node is
// examined: a blank start returns false, and a word start is returned as it is. With skip, the
// search moves in the given direction to the next word. Position 5 is past the tail, so that row's
// start is NULL.
TEST_F(NavigationTest, WordNodeWithoutSkipExaminesOnlyTheStart)
{
    build("Hello there. How");  // Hello, blank, there., blank, How
    // Used as a preset out value, to show that a failed call leaves the out node as the caller set
    // it.
    wxCDataInfoListNode* const pHello = word("Hello");
    const struct {
        eDir eDirection;
        size_t nStartPos;
        bool bSkip;
        wxCDataInfoListNode* pOutBefore;
        bool bResult;
        const char* pszExpected;
    } rows[] = {
        {kFwd, 1, false, NULL, false, "NULL"},
        {kFwd, 1, false, pHello, true, "Hello"},  // out is left as the caller set it
        {kFwd, 2, false, NULL, true, "there."},
        {kFwd, 1, true, NULL, true, "there."},
        {kBack, 1, true, NULL, true, "Hello"},
        {kFwd, 4, true, NULL, true, "How"},
        {kFwd, 5, true, NULL, false, "NULL"},  // no start node
    };
    for (const auto& row : rows) {
        // Most rows start with NULL here; the pHello row checks that a miss does not clear the out
        // node.
        wxCDataInfoListNode* pFound = row.pOutBefore;
        EXPECT_EQ(m_dm.getWordNodeCommon(row.eDirection, CDocBuilder::nthNode(m_dm, row.nStartPos), row.bSkip, &pFound),
                  row.bResult);
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.nStartPos;
    }
}

// The words are "--", "42", "é", "hello,", "x". Forward with Alpha from "--" skips "é" and stops
// at "hello,", because only ASCII letters count. Punct from "--" returns "--" itself, because the
// start is examined.
TEST_F(NavigationTest, CharacterTestsAreAsciiOnly)
{
    build(wxString::FromUTF8("-- 42 é hello, x"));
    const struct {
        eDir eDirection;
        const char* pszChars;
        wxUint32 uiMask;
        const char* pszStart;
        bool bResult;
        const char* pszExpected;
    } rows[] = {
        {kFwd, "", CDataManager::eTypeMaskAlpha, "--", true, "hello,"},  // é is no letter
        {kFwd, "", CDataManager::eTypeMaskAlnum, "--", true, "42"},
        {kFwd, "", CDataManager::eTypeMaskPunct, "42", true, "hello,"},
        {kFwd, "", CDataManager::eTypeMaskPunct, "--", true, "--"},  // the start counts
        {kFwd, ",", CDataManager::eTypeMaskChars, "--", true, "hello,"},
        {kBack, "-", CDataManager::eTypeMaskChars, "x", true, "--"},
        {kFwd, "?", CDataManager::eTypeMaskChars, "--", false, "NULL"},
        {kBack, "", CDataManager::eTypeMaskAlpha | CDataManager::eTypeMaskPunct, "42", true, "--"},
        {kFwd, "", CDataManager::eTypeMaskAlnum, "x", true, "x"},
    };
    for (const auto& row : rows) {
        wxCDataInfoListNode* pFound = NULL;
        // iterateForChar is reachable here only through the using declaration in CTestDataManager.
        // The character string is used by the eTypeMaskChars rows.
        EXPECT_EQ(m_dm.iterateForChar(row.eDirection, row.pszChars, row.uiMask, word(row.pszStart), &pFound),
                  row.bResult);
        EXPECT_EQ(describe(pFound), wxString::FromUTF8(row.pszExpected)) << row.pszStart << " mask " << row.uiMask;
    }
}

// One row type serves both the sentence and the paragraph tables; each row carries its own text,
// because the document is rebuilt for every row.
struct CWalkRow {
    const char* pszText;
    const char* pszStart;  // the first word of this text; NULL for a NULL start
    eDir eDirection;
    bool bResult;
    const char* pszExpected;  // "NULL": out is left NULL
};

TEST_F(NavigationTest, SentenceSearch)
{
    // Three sentences: "Hello there.", "How are you?" and "Fine.". Forward from any word gives the
    // first word of the next sentence. Backward from inside a sentence gives its first word, but
    // from "How", the first word of a sentence, it gives "Hello", the start of the sentence
    // before.
    const char* const kHello = "Hello there. How are you? Fine.";
    const CWalkRow rows[] = {
        {kHello, "there.", kFwd, true, "How"},
        {kHello, "are", kBack, true, "How"},
        {kHello, "How", kBack, true, "Hello"},
        {kHello, "Hello", kFwd, true, "How"},
        {kHello, "you?", kFwd, true, "Fine."},
        {kHello, "Hello", kBack, true, "Hello"},
        // Back from a sentence's last word: the start of that sentence,
        // not of the one after it.
        {kHello, "there.", kBack, true, "Hello"},
        {kHello, "you?", kBack, true, "How"},
        {kHello, "Fine.", kBack, true, "How"},
        // No word follows the last sentence.
        {kHello, "Fine.", kFwd, false, "NULL"},
        {"Done.\n", "Done.", kFwd, false, "NULL"},
        {kHello, NULL, kFwd, true, "NULL"},
        {kHello, NULL, kBack, true, "NULL"},
        // A full stop inside a word ends nothing; a full stop before a
        // closing quote does.
        {"Use e.g this. Then go.", "Use", kFwd, true, "Then"},
        {"He said \"Stop.\" Then left.", "He", kFwd, true, "Then"},
        {"Is it 'so'? Yes.", "Is", kFwd, true, "Yes."},
        // After the last word with a full stop, question or exclamation
        // mark there is no candidate.
        {"Go now. Then stay", "stay", kFwd, false, "NULL"},
        {"Go now. Then stay", "Then", kFwd, false, "NULL"},
        {"Use e.g this", "Use", kFwd, false, "NULL"},
        // The only candidate ends nothing and is the list's last item: the
        // walk runs off the list.
        {"Visit example.com", "Visit", kFwd, true, "NULL"},
        {"e.g this", "this", kBack, true, "NULL"},
        // Nothing ends a sentence before: the document's first word.
        {"no stops at all", "all", kBack, true, "no"},
        {"See e.g here", "here", kBack, true, "See"},
    };
    // The document is rebuilt from each row's text, so word() looks its start up in that row's own
    // list.
    for (const auto& row : rows) {
        build(row.pszText);
        wxCDataInfoListNode* pFound = NULL;
        // A NULL start returns true and leaves the out node NULL, as the rows for a NULL start
        // show.
        EXPECT_EQ(m_dm.getEndOfSentenceNodeCommon(row.eDirection, word(row.pszStart), &pFound), row.bResult)
            << row.pszText << " from " << (row.pszStart ? row.pszStart : "NULL") << " dir " << row.eDirection;
        EXPECT_EQ(describe(pFound), row.pszExpected)
            << row.pszText << " from " << (row.pszStart ? row.pszStart : "NULL") << " dir " << row.eDirection;
    }
}

TEST_F(NavigationTest, ParagraphSearch)
{
    // Three paragraphs, split at newlines. Backward from "four." gives "Three", the start of its
    // own paragraph. Backward from "Three", a paragraph's first word, gives "One", and from "One"
    // it stays at "One" because nothing comes before it.
    const char* const kText = "One two.\nThree four.\nFive.";
    const CWalkRow rows[] = {
        {kText, "One", kFwd, true, "Three"},
        {kText, "four.", kFwd, true, "Five."},
        {kText, "Five.", kFwd, false, "NULL"},
        {kText, "four.", kBack, true, "Three"},
        {kText, "Three", kBack, true, "One"},
        {kText, "Five.", kBack, true, "Three"},
        {kText, "One", kBack, true, "One"},
        {kText, NULL, kFwd, true, "NULL"},
        {"a b\n", "a", kFwd, false, "NULL"},  // no word after the newline
        {"a b", "b", kBack, true, "a"},
        // The newline is the head: going back from its paragraph walks off.
        {"\nFirst line", "First", kBack, true, "NULL"},
    };
    // Each row builds its document afresh before the search.
    for (const auto& row : rows) {
        build(row.pszText);
        wxCDataInfoListNode* pFound = NULL;
        EXPECT_EQ(m_dm.getEndOfParaNodeCommon(row.eDirection, word(row.pszStart), &pFound), row.bResult)
            << row.pszStart << " dir " << row.eDirection;
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.pszStart << " dir " << row.eDirection;
    }
}

TEST_F(NavigationTest, StartPageSearchExcludesTheStartAndEndPages)
{
    // The pages are appended directly, without build, so this relies on the fresh model that SetUp
    // leaves.
    m_dm.appendStartPage();
    CDocBuilder::appendText(m_dm, "one");
    m_dm.appendEndPage();
    m_dm.appendStartPage();
    CDocBuilder::appendText(m_dm, "two");
    m_dm.appendEndPage();
    // Checking the rendered list first makes sure the positions in the table are right: 0 {page1},
    // 1 one, 2 {/page1}, 3 {page2}, 4 two, 5 {/page2}.
    ASSERT_EQ(CDocBuilder::render(m_dm), "{page1}one{/page1}{page2}two{/page2}");
    const struct {
        eDir eDirection;
        size_t nStartPos;
        const char* pszExpected;
    } rows[] = {
        {kFwd, 0, "{page2}"}, {kFwd, 1, "{page2}"}, {kBack, 4, "{page2}"},
        {kBack, 3, "{page1}"}, {kFwd, 3, "NULL"},   {kBack, 0, "NULL"},
        {kBack, 2, "{page1}"},
    };
    for (const auto& row : rows) {
        wxCDataInfoListNode* pFound = NULL;
        const bool bResult =
            m_dm.getStartPageInfoRefNodeCommon(row.eDirection, CDocBuilder::nthNode(m_dm, row.nStartPos), &pFound);
        // The flag is true exactly when an out node was found.
        EXPECT_EQ(bResult, pFound != NULL);
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.nStartPos;
    }
    wxCDataInfoListNode* pFound = NULL;
    // A NULL start node returns false.
    EXPECT_FALSE(m_dm.getStartPageInfoRefNodeCommon(kFwd, NULL, &pFound));
}

class EmailNavigationTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The list becomes {mail0}0 m0 1 {mail1}2 m1 3 {mail2}4 m2 5, the positions that the mail
        // tables use.
        for (wxUint32 uiMail = 0; uiMail < 3; ++uiMail) {
            m_dm.addData(new CDITEmailItem(uiMail));
            CDocBuilder::appendText(m_dm, wxString::Format("m%u", uiMail));
        }
        ASSERT_EQ(CDocBuilder::render(m_dm), "{mail0}m0{mail1}m1{mail2}m2");
    }
};

TEST_F(EmailNavigationTest, MailSearchExcludesTheStart)
{
    const struct {
        eDir eDirection;
        size_t nStartPos;
        const char* pszExpected;
    } rows[] = {
        {kFwd, 0, "{mail1}"}, {kFwd, 1, "{mail1}"}, {kBack, 5, "{mail2}"},
        {kBack, 4, "{mail1}"}, {kFwd, 4, "NULL"},   {kBack, 0, "NULL"},
    };
    for (const auto& row : rows) {
        wxCDataInfoListNode* pFound = NULL;
        const bool bResult =
            m_dm.getEmailItemNodeCommon(row.eDirection, CDocBuilder::nthNode(m_dm, row.nStartPos), &pFound);
        EXPECT_EQ(bResult, pFound != NULL);
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.nStartPos;
    }
}

TEST_F(EmailNavigationTest, MailNumberOnlyInAnEmailDocument)
{
    const wxUint32 kUnchanged = 99;
    wxUint32 uiMail = kUnchanged;
    // The list type is not yet the email one, so the call fails and leaves the number unchanged.
    EXPECT_FALSE(m_dm.getEmailItemNumber(word("m2"), uiMail));
    EXPECT_EQ(uiMail, kUnchanged);

    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    // "m2" follows {mail2}, so it is given 2. Position 2 is {mail1} itself and is given 1.
    EXPECT_TRUE(m_dm.getEmailItemNumber(word("m2"), uiMail));
    EXPECT_EQ(uiMail, 2u);
    EXPECT_TRUE(m_dm.getEmailItemNumber(CDocBuilder::nthNode(m_dm, 2), uiMail));
    EXPECT_EQ(uiMail, 1u);

    wxCDataInfoListNode* pFound = NULL;
    // No node is returned for mail number 1 in this document, and the out node stays NULL.
    EXPECT_FALSE(m_dm.getDataInfoListNodeForEmailItem(1, &pFound));
    EXPECT_EQ(pFound, nullptr);

    build("before");
    // The list type is set again after the rebuild, so the false result below comes from "before"
    // having no mail marker ahead of it, not from the list type.
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    m_dm.addData(new CDITEmailItem(0));
    uiMail = kUnchanged;
    EXPECT_FALSE(m_dm.getEmailItemNumber(word("before"), uiMail));
    EXPECT_EQ(uiMail, kUnchanged);
}

TEST_F(NavigationTest, WordSearchFindsTextInsideWordsAndNeverTheStart)
{
    // Words are "Start", "Concatenate" and "end". A row matches when its text occurs anywhere
    // inside a word. An empty search text matches the first word after the start.
    const char* const kText = "Start Concatenate end";
    const struct {
        const char* pszText;
        const char* pszStart;
        eDir eDirection;
        bool bCaseSensitive;
        const char* pszSearch;
        const char* pszExpected;
    } rows[] = {
        {kText, "Start", kFwd, false, "cat", "Concatenate"},
        {kText, "Start", kFwd, true, "cat", "Concatenate"},
        {kText, "Start", kFwd, false, "Cat", "Concatenate"},
        {kText, "Start", kFwd, true, "Cat", "NULL"},
        {kText, "Concatenate", kFwd, false, "cat", "NULL"},  // the start is passed over
        {kText, "end", kBack, false, "CAT", "Concatenate"},
        {kText, "Start", kFwd, false, "", "Concatenate"},
        {kText, "Start", kBack, false, "start", "NULL"},
    };
    for (const auto& row : rows) {
        // The text is rebuilt for each row, even though every row shares kText.
        build(wxString::FromUTF8(row.pszText));
        wxCDataInfoListNode* pFound = NULL;
        const bool bResult = m_dm.isWordMatchFoundCommon(row.eDirection, row.bCaseSensitive,
                                                         wxString::FromUTF8(row.pszSearch), word(row.pszStart), &pFound);
        // The flag is true exactly when an out node was found.
        EXPECT_EQ(bResult, pFound != NULL);
        EXPECT_EQ(describe(pFound), wxString::FromUTF8(row.pszExpected)) << row.pszSearch << " from " << row.pszStart;
    }
}

// A GTK program keeps the character locale at "C" whatever the user's
// language; ignoring case must still pair every capital with its small
// letter, whichever of them the document holds. Each row is searched
// forward and backward; Match case keeps the cases apart.
TEST_F(NavigationTest, CaseInsensitiveWordSearchMatchesUnicodeCapitalsInTheCLocale)
{
    // The ASSERT stops the test if the locale cannot be switched, so no row runs under the user's
    // own locale.
    CScopedCtypeLocale locale("C");
    ASSERT_TRUE(locale.isSet());
    const struct {
        const char* pszSearch;
        const char* pszWord;
    } rows[] = {
        {"Čeština", "čeština"},   {"čeština", "Čeština"},
        {"Русский", "русский"},   {"русский", "РУССКИЙ"},
        {"Ελληνικά", "ΕΛΛΗΝΙΚΆ"}, {"ΕΛΛΗΝΙΚΆ", "Ελληνικά"},
        {"École", "école"},       {"école", "ÉCOLE"},
        {"Åsa", "åsa"},           {"åsa", "ÅSA"},
        {"LONG", "long"},         {"long", "LONG"},
        {"ŠTINA", "čeština"},     // a part of the word
        {"STRASSE", "Straße"},    // full folding: "ß" is "ss"
    };
    for (const auto& row : rows) {
        // The target word lies between "Start" and "end", so both directions have a start other
        // than the target. A start would not count, because the search passes over it.
        build(wxString::FromUTF8("Start ") + wxString::FromUTF8(row.pszWord) + " end");
        for (const eDir eDirection : {kFwd, kBack}) {
            wxCDataInfoListNode* pFound = NULL;
            const bool bResult = m_dm.isWordMatchFoundCommon(eDirection, false, wxString::FromUTF8(row.pszSearch),
                                                             word(eDirection == kFwd ? "Start" : "end"), &pFound);
            EXPECT_TRUE(bResult);
            EXPECT_EQ(describe(pFound), wxString::FromUTF8(row.pszWord))
                << row.pszSearch << (eDirection == kFwd ? " forward" : " backward");
        }
    }

    // Match case still tells the capitals apart.
    build(wxString::FromUTF8("Start Čeština end"));
    // With Match case on, "čeština" is not found in "Čeština" in either direction.
    for (const eDir eDirection : {kFwd, kBack}) {
        wxCDataInfoListNode* pFound = NULL;
        EXPECT_FALSE(m_dm.isWordMatchFoundCommon(eDirection, true, wxString::FromUTF8("čeština"),
                                                 word(eDirection == kFwd ? "Start" : "end"), &pFound));
        EXPECT_EQ(describe(pFound), "NULL");
    }
}

TEST_F(NavigationTest, LookUpsFromTheHead)
{
    build("a b c");
    // Each insert after "a" lands directly after it, so the later {N1} ends up ahead of
    // "unnumbered", as the render check shows.
    m_dm.insertDataInfoAfterNode(word("a"), new CDITWord("unnumbered"));
    m_dm.insertDataInfoAfterNode(word("a"), new CDITUserNoteRef(1));
    m_dm.insertDataInfoAfterNode(word("b"), new CDITDogearRef(1));
    m_dm.insertDataInfoAfterNode(word("c"), new CDITUserNoteRef(2));
    m_dm.insertDataInfoAfterNode(word("c"), new CDITCourseNoteRef(2));
    // The rendered list confirms the insert order before any lookup runs.
    ASSERT_EQ(CDocBuilder::render(m_dm), "a{N1}unnumbered b{Dog1} c{C2}{N2}");

    const struct {
        wxUint32 uiIndex;
        const char* pszExpected;
    } indexRows[] = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "NULL"}, {CDITWord::kNoWordIndex, "unnumbered"}};
    for (const auto& row : indexRows) {
        wxCDataInfoListNode* pFound = NULL;
        const bool bResult = m_dm.getDataInfoNodeFromIndex(row.uiIndex, &pFound);
        EXPECT_EQ(bResult, pFound != NULL);
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.uiIndex;
    }

    const struct {
        wxUint32 uiMask;
        wxUint32 uiNumber;
        const char* pszExpected;
    } noteRows[] = {
        {eDITUserNoteRef, 2, "{N2}"},
        {eDITDogearRef, 1, "{Dog1}"},
        {eDITDogearRef | eDITUserNoteRef, 1, "{N1}"},
        {eDITCourseNoteRef | eDITUserNoteRef, 2, "{C2}"},
        {eDITUserNoteRef, 5, "NULL"},
        {eDITWord, 1, "NULL"},  // words carry no note number
    };
    for (const auto& row : noteRows) {
        wxCDataInfoListNode* pFound = NULL;
        const bool bResult = m_dm.getDataInfoListNodeForNoteNum(row.uiMask, row.uiNumber, &pFound);
        EXPECT_EQ(bResult, pFound != NULL);
        EXPECT_EQ(describe(pFound), row.pszExpected) << row.uiMask << " " << row.uiNumber;
    }
}

}  // namespace
