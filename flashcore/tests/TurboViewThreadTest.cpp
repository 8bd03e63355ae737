// The walk's exact schedule on the virtual clock: every event, its target,
// payload and the time it was posted.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "EngineTestSupport.h"
#include "ErrorLogRecorder.h"
#include "flashcore/TurboWordCalcs.h"
#include "velmodata/UserMessage.h"

#include <wx/app.h>

namespace {

using namespace enginetest;
using Lines = std::vector<std::string>;

// A shown word, its display time (until its blank) and inter-word delay
// (until the next thing the engine did); -1 for a word whose item a
// command abandoned before its blank.
struct SShownWord {
    std::string m_strText;
    // Time from the word's post to its blank's post on the virtual clock, in milliseconds; -1 when
    // no blank comes straight after.
    int64_t m_nDisplay;
    // Time from the blank's post to the next recorded event, or to the clock's current reading
    // when the blank is the last event.
    int64_t m_nInterWord;
};

// Fixture over CEngineFixture whose helpers turn the recorded event log (m_log) into shown words,
// their texts and filtered event lines, so each test can compare the engine's output as plain
// values.
class TurboViewThreadTest : public CEngineFixture {
protected:
    // Pairs each non-empty word event with the blank right after it. For example, in the worked
    // example "The" is posted at 0, its blank at 505 and "end." at 548, which gives display 505
    // and inter-word 43.
    std::vector<SShownWord> shownWords() const
    {
        std::vector<SShownWord> words;
        const std::vector<CRecordedEvent> events = m_log.events();
        for (size_t i = 0; i < events.size(); ++i) {
            const CRecordedEvent& e = events[i];
            // Blanks are themselves word events with empty text, so they are skipped here and only
            // read as the partner of the word before them.
            if (e.m_type != EVT_TURBO_COMMAND_WORD_MSG || e.m_strVal.empty())
                continue;
            // The blank must be the very next event; if anything else comes in between, such as
            // the walk ending on a pause, the word is kept with -1 for both times.
            const bool bBlankFollows = i + 1 < events.size() && events[i + 1].m_type == EVT_TURBO_COMMAND_WORD_MSG &&
                                       events[i + 1].m_strVal.empty();
            if (!bBlankFollows) {
                words.push_back({e.m_strVal.utf8_string(), -1, -1});
                continue;
            }
            const CRecordedEvent& blank = events[i + 1];
            // Only used when the blank is the last event; with no clock the inter-word time is
            // measured against 0.
            const int64_t nNow = m_pClock ? m_pClock->elapsedMillisecs() : 0;
            // For the last word of the worked example, "Bye"'s blank is at 2555 and DONE follows
            // at 2564, so its inter-word time is 9.
            const int64_t nNext = i + 2 < events.size() ? events[i + 2].m_nMillisecs : nNow;
            words.push_back({e.m_strVal.utf8_string(), blank.m_nMillisecs - e.m_nMillisecs, nNext - blank.m_nMillisecs});
        }
        return words;
    }

    // Texts in log order, including each piece of a split word and any word left without a blank.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const SShownWord& w : shownWords())
            texts.push_back(w.m_strText);
        return texts;
    }

    // The events of the given names only, without times.
    Lines only(const std::vector<std::string>& names) const
    {
        // Lines keep log order, not the order of names; a name given twice adds each matching
        // event twice.
        Lines lines;
        for (const CRecordedEvent& e : m_log.events()) {
            for (const std::string& name : names) {
                if (e.name() == name)
                    lines.push_back(describe(e));
            }
        }
        return lines;
    }

    // Appends an item that CDocBuilder has no helper for and returns its node, so tests can start
    // a walk there or compare it with an event's node.
    wxCDataInfoListNode* addItem(CDataInfo* pItem) { return m_dm.addData(pItem); }
};

// ---- The worked example -----------------------------------------------------------

TEST_F(TurboViewThreadTest, TheWorkedExampleRunsToItsExactSchedule)
{
    initializeManager();
    // appendText returns the node of the first word, "The", which is where the walk starts.
    wxCDataInfoListNode* pThe = CDocBuilder::appendText(m_dm, "The end.\n");
    wxCDataInfoListNode* pRest = addItem(new CDITRest(1));
    CDocBuilder::appendText(m_dm, "Bye");
    // The ramp starts at 100, so the target of 250 is reached only by the third word, "Bye".
    m_pManager->setTargetSpeed(250);
    m_pManager->setWordDisplayLength(20);

    runFrom(pThe);

    const Lines expected = {
        "t=0 DEFAULT_BACKGROUND",
        "t=0 RESET_TEXT_COLOUR",
        "t=0 SPEED 250",
        "t=0 PAGE_NUM 0",
        "t=0 WORD The",  // at 100: a capital after a start counts as all caps
        "t=505 WORD",
        "t=548 WORD end.",  // at 175
        "t=738 WORD",
        "t=2137 WORD",  // the rest's blank: 19 + 1380 after the blank of end.
        "t=2420 WORD Bye",  // 283 after it, at 250
        "t=2555 WORD",
        "t=2564 DONE",
    };
    EXPECT_EQ(schedule(), expected);

    // Every event of an item carries its node; the done event none.
    const std::vector<CRecordedEvent> events = m_log.events();
    // Events match the expected lines one for one, so the indices below are positions in that
    // list.
    ASSERT_EQ(events.size(), expected.size());
    // Events 0 to 5 (the restart's four announcements, "The" and its blank) carry the start node;
    // event 6 is "end.".
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(events[i].m_pNode, i < 6 ? pThe : CDocBuilder::findWordNode(m_dm, "end.")) << i;
    // Event 8 is the rest's blank and event 10 is the blank of "Bye".
    EXPECT_EQ(events[8].m_pNode, pRest);
    EXPECT_EQ(events[10].m_pNode, CDocBuilder::findWordNode(m_dm, "Bye"));
    EXPECT_EQ(events[11].m_pNode, nullptr);

    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
    // The rest is not a word, so only "The", "end." and "Bye" are counted.
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 3u);
    // After DONE the manager holds no current node.
    EXPECT_EQ(m_pManager->getDataInfoListNode(), nullptr);
}

TEST_F(TurboViewThreadTest, TheDoneEventComesOnceAndAStartAtNoNodeEndsAtOnce)
{
    initializeManager();
    CDocBuilder::appendText(m_dm, "one two");
    // A start at no node posts only DONE: none of the restart's background, colour, speed or page
    // events.
    runFrom(NULL);
    EXPECT_EQ(schedule(false), (Lines{"DONE"}));
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);

    // Clearing the log makes the count below cover only the second walk.
    m_log.clear();
    runFrom(m_dm.getDataHeadNode());
    EXPECT_EQ(only({"DONE"}).size(), 1u);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "two"}));
}

// ---- Speeds -----------------------------------------------------------------------------

TEST_F(TurboViewThreadTest, TheRampClimbsBy75UpToTheTargetItself)
{
    // Each case lists the speed expected for each word in turn; the document gets one "word " per
    // entry.
    struct SCase {
        unsigned m_uiTarget;
        std::vector<int> m_speeds;
    };
    // The speed starts at 100 and rises by 75 per word until the next step would pass the target,
    // and then it equals the target. For example, at 300: 100, 175, 250, then 325 is capped to
    // 300.
    const SCase cases[] = {
        {250, {100, 175, 250, 250}},
        {300, {100, 175, 250, 300, 300}},
        {100, {100, 100}},
        {950, {100, 175, 250, 325, 400, 475, 550, 625, 700, 775, 850, 925, 950, 950}},
    };
    initializeManager();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_uiTarget);
        // The model and log are reset for each case, while the manager set up above is reused
        // across the loop.
        m_dm.initPerFileParams();
        m_log.clear();
        wxString strText;
        for (size_t i = 0; i < c.m_speeds.size(); ++i)
            strText += "word ";
        CDocBuilder::appendText(m_dm, strText);
        m_pManager->setTargetSpeed(c.m_uiTarget);
        runFrom(m_dm.getDataHeadNode());

        const std::vector<SShownWord> words = shownWords();
        ASSERT_EQ(words.size(), c.m_speeds.size());
        CTurboWordCalcs calcs;
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].m_nDisplay, calcs.calcWordDisplayTime("word", c.m_speeds[i])) << i;
            // Every word is followed by a space, so the inter-word delay is computed with ' ' as
            // the next character.
            EXPECT_EQ(words[i].m_nInterWord, calcs.calcInterWordDelayTime("word", ' ', c.m_speeds[i])) << i;
        }
    }
}

TEST_F(TurboViewThreadTest, ASpeedLinkSetsTheClampedTargetAndReportsIt)
{
    struct SCase {
        const char* m_pszArg;
        int m_nTarget;
    };
    // The cases show an upper clamp at 950 and a lower one at 100; leading spaces, a sign and
    // trailing text around a number are accepted.
    const SCase cases[] = {{"2000", 950}, {"  +400 wpm", 400}, {"50", 100}, {"-5", 950}, {"fast", 100}};
    initializeManager();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszArg);
        m_dm.initPerFileParams();
        m_log.clear();
        // Resetting the target to 250 in every case makes the first SPEED line always read 250.
        m_pManager->setTargetSpeed(250);
        // The link reference is the first node, so the walk's restart happens right at the link.
        wxCDataInfoListNode* pFirst = addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkSpeed, "speed", c.m_pszArg));
        runFrom(pFirst);
        EXPECT_EQ(m_pManager->getTargetSpeed(), c.m_nTarget);
        // The restart reports the old target, the link the one now used.
        EXPECT_EQ(only({"SPEED"}), (Lines{"SPEED 250", "SPEED " + std::to_string(c.m_nTarget)}));
    }
}

// ---- Words, pieces, pauses ----------------------------------------------------------

TEST_F(TurboViewThreadTest, ALongWordGoesInPiecesWithTheTimingOfItsHead)
{
    struct SCase {
        unsigned m_uiLength;
        const char* m_pszWord;
        std::vector<std::string> m_pieces;
        const char* m_pszHead;
    };
    // A non-final piece takes length-1 characters plus a hyphen, and the remainder is shown whole
    // once it fits. For example, at 4 "abcdefghij" becomes abc-, def-, ghij. A word of exactly the
    // length is not split, and lengths 1 and 0 never split.
    const SCase cases[] = {
        {8, "extraordinarily", {"extraor-", "dinarily"}, "extraord"},
        {8, "abcdefgh", {"abcdefgh"}, "abcdefgh"},
        {4, "abcdefghij", {"abc-", "def-", "ghij"}, "abcd"},
        {2, "abcd", {"a-", "b-", "cd"}, "ab"},
        {1, "extraordinarily", {"extraordinarily"}, "extraordinarily"},
        {0, "extraordinarily", {"extraordinarily"}, "extraordinarily"},
    };
    initializeManager();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_pszWord) + " at " + std::to_string(c.m_uiLength));
        m_dm.initPerFileParams();
        m_log.clear();
        // 100 is the ramp's first speed, so the single word is timed at exactly 100.
        m_pManager->setTargetSpeed(100);
        m_pManager->setWordDisplayLength(c.m_uiLength);
        // The newline after the word is why the inter-word delay below is computed with '\n'.
        CDocBuilder::appendText(m_dm, wxString(c.m_pszWord) + "\n");
        runFrom(m_dm.getDataHeadNode());

        EXPECT_EQ(shownTexts(), c.m_pieces);
        CTurboWordCalcs calcs;
        // The head is the word's first m_uiLength characters, and every piece is given the head's
        // display and inter-word times.
        const int nDisplay = calcs.calcWordDisplayTime(c.m_pszHead, 100);
        const int nInterWord = calcs.calcInterWordDelayTime(c.m_pszHead, '\n', 100);
        for (const SShownWord& w : shownWords()) {
            EXPECT_EQ(w.m_nDisplay, nDisplay);
            EXPECT_EQ(w.m_nInterWord, nInterWord);
        }
        // A word counts once however many pieces it has.
        EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 1u);
    }
}

TEST_F(TurboViewThreadTest, ASustainLengthensTheNextPieceOnly)
{
    initializeManager();
    // With 8 as the display length, the sustained word below is split into two pieces.
    m_pManager->setTargetSpeed(250);
    m_pManager->setWordDisplayLength(8);
    // Three words so the ramp has reached 250.
    CDocBuilder::appendText(m_dm, "aa bb cc ");
    // Placed between "cc" and the long word, so it applies to the first piece of
    // "extraordinarily".
    addItem(new CDITSustain(2));
    CDocBuilder::appendText(m_dm, "extraordinarily dd");
    runFrom(m_dm.getDataHeadNode());

    CTurboWordCalcs calcs;
    // A sustain of 2 at 250 adds 566 ms to the display time.
    const int nSustain = calcs.calcSustainDelay(2, 250);
    EXPECT_EQ(nSustain, 566);
    const int nHead = calcs.calcWordDisplayTime("extraord", 250);
    const std::vector<SShownWord> words = shownWords();
    // Six texts: aa, bb, cc, the two pieces and dd.
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[3].m_strText, "extraor-");
    // Only the first piece carries the sustain; the second and "dd" get their plain display times.
    EXPECT_EQ(words[3].m_nDisplay, nHead + 566);
    EXPECT_EQ(words[4].m_strText, "dinarily");
    EXPECT_EQ(words[4].m_nDisplay, nHead);
    EXPECT_EQ(words[5].m_nDisplay, calcs.calcWordDisplayTime("dd", 250));
}

TEST_F(TurboViewThreadTest, AnEmptyWordShowsNothingAndIsNotCounted)
{
    initializeManager();
    // An empty word would look like a blank in shownWords, so the count below is what shows it was
    // not treated as a word.
    addItem(new CDITWord(wxString()));
    CDocBuilder::appendText(m_dm, " real");
    runFrom(m_dm.getDataHeadNode());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"real"}));
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 1u);
}

// Puts the shared table back however the test ends.
class CTimingTableRestorer {
public:
    CTimingTableRestorer()
    {
        for (int i = 0; i < CTurboWordCalcs::kTimingTableSize; ++i)
            m_saved[i] = CTurboWordCalcs::kTimingTable[i];
    }
    ~CTimingTableRestorer()
    {
        for (int i = 0; i < CTurboWordCalcs::kTimingTableSize; ++i)
            CTurboWordCalcs::kTimingTable[i] = m_saved[i];
    }

private:
    // Sized from the same constant as the table, so the copy loops cover every entry.
    CTimingTableData m_saved[CTurboWordCalcs::kTimingTableSize];
};

TEST_F(TurboViewThreadTest, ADurationMadeNegativeByAnEditedTableCountsAsZero)
{
    // Declared before the table is edited, so its destructor runs after all the test's uses of the
    // edited values.
    CTimingTableRestorer restorer;
    // These adjustments drive display and rest durations below zero, and the schedule shows them
    // as zero.
    for (int i = 0; i < CTurboWordCalcs::kTimingTableSize; ++i) {
        CTurboWordCalcs::kTimingTable[i].setRestDelayAdjPercentage(-100);
        CTurboWordCalcs::kTimingTable[i].setWdBaseValueAdjPercentage(-500);
    }
    initializeManager();
    CDocBuilder::appendText(m_dm, "aa ");
    addItem(new CDITRest(3));
    CDocBuilder::appendText(m_dm, "bb");
    runFrom(m_dm.getDataHeadNode());

    EXPECT_EQ(schedule(false), (Lines{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 250", "PAGE_NUM 0", "WORD aa",
                                      "WORD", "WORD", "WORD bb", "WORD", "DONE"}));
    // Positions: 4 is "aa", 5 its blank, 6 the rest's blank, 7 "bb".
    const std::vector<CRecordedEvent> events = m_log.events();
    // No display time, and the rest takes none either.
    EXPECT_EQ(events[5].m_nMillisecs, events[4].m_nMillisecs);
    EXPECT_EQ(events[7].m_nMillisecs, events[6].m_nMillisecs);
}

// ---- Colours, styles, notes, pages --------------------------------------------------

TEST_F(TurboViewThreadTest, TagsStylesNotesDogearsAndPagesAreAnnounced)
{
    initializeManager();
    m_dm.addTag(new CTagInfo("red", wxColour(200, 0, 0), true));
    // The tag's flag (true here) is what later appears after TEXT_COLOUR, as 1.
    wxCTagInfoListNode* pRed = m_dm.getTagNodeFor("red");
    m_dm.appendStartPage();
    // The head node is the start-page reference, so the walk begins at a page reference.
    wxCDataInfoListNode* pFirst = m_dm.getDataHeadNode();
    addItem(new CDITTagInfoRef(pRed));
    CStyleInfo bold;
    bold.setFlag(eStyleBold, true);
    CDocBuilder::appendText(m_dm, "loud ", &bold);
    // A tag reference with no tag ends the colour, and the next word is preceded by
    // RESET_TEXT_COLOUR.
    addItem(new CDITTagInfoRef(NULL));
    // Copying bold and adding highlight means only STYLE_HIGHLIGHT 1 is announced, because bold is
    // already on.
    CStyleInfo boldHighlight = bold;
    boldHighlight.setFlag(eStyleHighlight, true);
    CDocBuilder::appendText(m_dm, "marked ", &boldHighlight);
    addItem(new CDITCourseNoteRef(4));
    addItem(new CDITGlossaryNoteRef(5));
    addItem(new CDITQuorNoteRef(6));
    addItem(new CDITUserNoteRef(7));
    addItem(new CDITDogearRef(8));
    m_dm.appendEndPage();
    m_dm.appendStartPage();
    CStyleInfo italic;
    italic.setFlag(eStyleItalic, true);
    // The expected list shows no italic event, only bold and highlight switching off before
    // "plain".
    CDocBuilder::appendText(m_dm, "plain", &italic);

    runFrom(pFirst);

    // The restart is at a page reference: no background, no colour.
    const Lines expected = {
        "SPEED 250",
        "PAGE_NUM 1",
        "PAGE_NUM 1",  // the reference itself
        "TEXT_COLOUR 1",
        "DEFAULT_BACKGROUND",  // before the first word after the restart
        "STYLE_BOLD 1",
        "WORD loud",
        "WORD",
        "RESET_TEXT_COLOUR",
        "STYLE_HIGHLIGHT 1",
        "WORD marked",
        "WORD",
        "COURSE_NOTE 4",
        "GLOSSARY_NOTE 5",
        "QUOR_NOTE 6",
        "USER_NOTE 7",
        "DOGEAR 8",
        "PAGE_NUM 2",
        "STYLE_BOLD 0",
        "STYLE_HIGHLIGHT 0",
        "WORD plain",
        "WORD",
        "DONE",
    };
    EXPECT_EQ(schedule(false), expected);
    const std::vector<CRecordedEvent> events = m_log.events();
    // Event 3 is the TEXT_COLOUR line, and it carries the tag's colour.
    EXPECT_EQ(events[3].m_colourVal, wxColour(200, 0, 0));
}

TEST_F(TurboViewThreadTest, ARestartAtAWordSendsItsColourAndPage)
{
    initializeManager();
    // A tag whose flag is false, which gives TEXT_COLOUR 0.
    m_dm.addTag(new CTagInfo("blue", wxColour(0, 0, 255), false));
    m_dm.appendStartPage();
    // Two start pages come before the word, so the restart reports page 2.
    m_dm.appendStartPage();
    CDITWord* pWord = new CDITWord("Blue", NULL, NULL, m_dm.getTagNodeFor("blue"));
    wxCDataInfoListNode* pNode = addItem(pWord);
    runFrom(pNode);
    EXPECT_EQ(schedule(false), (Lines{"DEFAULT_BACKGROUND", "TEXT_COLOUR 0", "SPEED 250", "PAGE_NUM 2", "WORD Blue",
                                      "WORD", "DONE"}));
    // Event 1 is TEXT_COLOUR, sent during the restart because the word carries the tag.
    EXPECT_EQ(m_log.events()[1].m_colourVal, wxColour(0, 0, 255));
}

// ---- Links ------------------------------------------------------------------------------

class TurboViewThreadLinkTest : public TurboViewThreadTest {
protected:
    void SetUp() override
    {
        TurboViewThreadTest::SetUp();
        // Registers three course files under these names; the link tests refer to them by file
        // name.
        CCourseMedia(m_dm).build({{"sky.jpg", "sky"}, {"fog.png", "fog"}, {"bell.wav", "bell"}});
        initializeManager();
        // At 100, the ramp's first speed, every word in these tests is timed at 100.
        m_pManager->setTargetSpeed(100);
    }

    // The path the model gives for a course item.
    wxString pathOf(const wxString& strName)
    {
        wxString strPath;
        // EXPECT rather than ASSERT: a failed lookup is recorded, and the path returned is
        // whatever the model left in strPath.
        EXPECT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, strName, strPath));
        return strPath;
    }

    std::string withPath(const std::string& strLine, const wxString& strName)
    {
        return strLine + " " + pathOf(strName).utf8_string();
    }
};

TEST_F(TurboViewThreadLinkTest, ABackgroundShowsAndSleepsItsSeconds)
{
    struct SCase {
        const char* m_pszArg2;
        int m_nSleep;
    };
    // Seconds are parsed with leading spaces and trailing text allowed; a non-number, an empty
    // string, zero or a negative value sleeps 0.
    const SCase cases[] = {{"3", 3000}, {"x", 0}, {"", 0}, {"0", 0}, {"-2", 0}, {" 1s", 1000}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszArg2);
        m_log.clear();
        m_dm.initPerFileParams();
        // The media is built again after the per-case reset, before the link refers to it.
        CCourseMedia(m_dm).build({{"sky.jpg", "sky"}});
        wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
        wxCLinkInfoListNode* pLink = addLink(m_dm, CLinkInfo::eLinkBackground, "backgrnd", "sky.jpg", c.m_pszArg2);
        addLinkRef(m_dm, pLink);
        CDocBuilder::appendText(m_dm, "b");
        runFrom(pFirst);

        const std::vector<CRecordedEvent> events = m_log.events();
        const Lines lines = schedule(false);
        // Lines are: the four restart events, a, its blank, the background, b, its blank, DONE.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[6], withPath("BACKGROUND", "sky.jpg"));
        EXPECT_EQ(lines[7], "WORD b");  // the background stays: no default before b
        // The sleep is measured from the background event to the next word's post.
        EXPECT_EQ(events[7].m_nMillisecs - events[6].m_nMillisecs, c.m_nSleep);
    }
}

TEST_F(TurboViewThreadLinkTest, ARestartAtAWordWithABackgroundShowsItFirst)
{
    CDITWord* pWord = new CDITWord("Sky", NULL, addLink(m_dm, CLinkInfo::eLinkBackground, "backgrnd", "sky.jpg"));
    wxCDataInfoListNode* pNode = m_dm.addData(pWord);
    runFrom(pNode);
    // The word's own background replaces DEFAULT_BACKGROUND among the restart's events.
    EXPECT_EQ(schedule(false), (Lines{withPath("BACKGROUND", "sky.jpg"), "RESET_TEXT_COLOUR", "SPEED 100", "PAGE_NUM 0",
                                      "WORD Sky", "WORD", "DONE"}));
}

TEST_F(TurboViewThreadLinkTest, AGraphicReplacesTheWordAndTheBackgroundReturns)
{
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkLGraphic, "lgraphic", "fog.png", "2"));
    CDocBuilder::appendText(m_dm, "b ");
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkBGraphic, "bgraphic", "sky.jpg", "5"));
    CDocBuilder::appendText(m_dm, "c ");
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkSound, "sound", "bell.wav"));
    CDocBuilder::appendText(m_dm, "d");
    runFrom(pFirst);

    // A large graphic is posted as a BACKGROUND of its file and a bottom one as BGRAPHIC; after
    // each one, DEFAULT_BACKGROUND comes before the next word. After a sound, no default
    // background is sent.
    EXPECT_EQ(schedule(false), (Lines{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 100", "PAGE_NUM 0", "WORD a",
                                      "WORD", withPath("BACKGROUND", "fog.png"), "DEFAULT_BACKGROUND", "WORD b",
                                      "WORD", withPath("BGRAPHIC", "sky.jpg"), "DEFAULT_BACKGROUND", "WORD c", "WORD",
                                      withPath("SOUND", "bell.wav"), "WORD d", "WORD", "DONE"}));
    const std::vector<CRecordedEvent> events = m_log.events();
    // Event 6 is the fog background and 10 the bottom graphic; each lasts its argument in seconds.
    EXPECT_EQ(events[7].m_nMillisecs - events[6].m_nMillisecs, 2000);
    EXPECT_EQ(events[11].m_nMillisecs - events[10].m_nMillisecs, 5000);
    // The sound is not awaited and takes no time.
    EXPECT_EQ(events[15].m_nMillisecs, events[14].m_nMillisecs);
}

TEST_F(TurboViewThreadLinkTest, AGraphicThatWaitsPausesTheWalkAfterItself)
{
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
    // The "wait" argument makes the walk pause after posting the graphic, and the test keeps this
    // node to check where the pause leaves the manager.
    wxCDataInfoListNode* pLinkRef = addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkBGraphic, "bgraphic", "sky.jpg", "wait"));
    CDocBuilder::appendText(m_dm, "b");
    runFrom(pFirst);

    const std::vector<CRecordedEvent> events = m_log.events();
    ASSERT_FALSE(events.empty());
    // The graphic event's description ends in " 1" when it waits.
    EXPECT_EQ(describe(events.back()), withPath("BGRAPHIC", "sky.jpg") + " 1");
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStatePaused);
    EXPECT_EQ(m_pManager->getDataInfoListNode(), pLinkRef);

    // The reader continues after the graphic.
    m_log.clear();
    // The count is read before the continue, so the wait below is for the walk that the continue
    // starts.
    const uint64_t nWalks = m_pManager->getFinishedWalkCount();
    sendCommand(EVT_TURBO_COMMAND_CONTINUE_MSG, CDocBuilder::findWordNode(m_dm, "b"));
    ASSERT_TRUE(waitForWalksEnded(nWalks + 1));
    EXPECT_EQ(schedule(false),
              (Lines{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 100", "PAGE_NUM 0", "WORD b", "WORD", "DONE"}));
}

TEST_F(TurboViewThreadLinkTest, HyperlinksShowAPlaceholderAndVideosNothing)
{
    wxCDataInfoListNode* pFirst = addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkHyperlink, "hyperlink", "http://x"));
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkVideo, "video", "clip.avi"));
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkMailto, "mailto", "mailto:a@b"));
    // A reference with no link posts nothing.
    addLinkRef(m_dm, NULL);
    runFrom(pFirst);
    // Hyperlink and mailto each show "<LINK>" with a blank; the video posts nothing.
    EXPECT_EQ(schedule(false), (Lines{"SPEED 100", "PAGE_NUM 0", "WORD <LINK>", "WORD", "WORD <LINK>", "WORD", "DONE"}));
    // Made-up texts are not counted.
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 0u);
    CTurboWordCalcs calcs;
    const std::vector<SShownWord> words = shownWords();
    ASSERT_EQ(words.size(), 2u);
    // The last placeholder has no following character, so its inter-word delay is computed with
    // '\0'.
    EXPECT_EQ(words[1].m_nInterWord, calcs.calcInterWordDelayTime("<LINK>", '\0', 100));
}

TEST_F(TurboViewThreadLinkTest, AFileThatCannotBeHadPostsNothing)
{
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkBackground, "backgrnd", "missing.jpg", "3"));
    // Even the "wait" graphic neither posts nor pauses when its file is missing; the state below
    // is stopped.
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkBGraphic, "bgraphic", "missing.jpg", "wait"));
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkSound, "sound", "missing.wav"));
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkLGraphic, "lgraphic", "missing.jpg"));
    CDocBuilder::appendText(m_dm, "b");
    // Created before the walk so it collects the errors logged while the walk runs.
    CErrorLogRecorder log;
    runFrom(pFirst);
    EXPECT_EQ(schedule(false), (Lines{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 100", "PAGE_NUM 0", "WORD a",
                                      "WORD", "WORD b", "WORD", "DONE"}));
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
    // The model reported each missing file (logged on the engine's thread,
    // delivered here).
    wxLog::FlushActive();
    // One error per missing link, in document order; the third is the sound.
    ASSERT_EQ(log.errors().size(), 4u);
    EXPECT_TRUE(log.errors()[2].Contains("'missing.wav'"));
}

TEST_F(TurboViewThreadLinkTest, AWordWhoseBackgroundCannotBeShownIsSkipped)
{
    CDITWord* pWord = new CDITWord("b", NULL, addLink(m_dm, CLinkInfo::eLinkBackground, "backgrnd", "gone.jpg"));
    wxCDataInfoListNode* pB = m_dm.addData(pWord);
    CDocBuilder::appendText(m_dm, " c");
    CErrorLogRecorder log;
    runFrom(pB);
    // The restart ends at the failed background; the word is not shown
    // and the next word tries the background again.
    EXPECT_EQ(schedule(false), (Lines{"DEFAULT_BACKGROUND", "WORD c", "WORD", "DONE"}));
    // Only "c" is counted, since "b" was skipped.
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 1u);
    wxLog::FlushActive();
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.errors()[0].Contains("'gone.jpg'"));
}

TEST_F(TurboViewThreadLinkTest, AFailedReadReachesTheUserOnTheUserInterfaceThread)
{
    struct SDelivery {
        wxString m_strText;
        bool m_bOnMainThread;
    };
    // The sink can be called from any thread, so the deliveries are guarded by a mutex.
    std::mutex mutex;
    std::vector<SDelivery> deliveries;
    // setSink returns the sink it replaces, and that sink is put back before the checks at the
    // end.
    const CUserMessageSeam::Sink previous = CUserMessageSeam::setSink([&](const CUserMessage& message) {
        std::lock_guard<std::mutex> lock(mutex);
        deliveries.push_back({message.m_strText, wxThread::IsMain()});
    });
    // Deleting the course's data file makes the sound's read fail; unlink returning 0 confirms the
    // file was there.
    ASSERT_EQ(::unlink((m_dm.getTmpDirPath() + "course." + COBLDataFile::kDTZ_FileExtension).fn_str()), 0);
    wxCDataInfoListNode* pFirst = addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkSound, "sound", "bell.wav"));
    runFrom(pFirst);
    EXPECT_EQ(only({"SOUND"}).size(), 0u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(deliveries.empty());  // not from the worker thread
    }
    // A console application here (wxTheApp would name a GUI one).
    wxAppConsole* pApp = wxAppConsole::GetInstance();
    ASSERT_NE(pApp, nullptr);
    // Runs the events queued for the main thread, which is where the user message is delivered.
    pApp->ProcessPendingEvents();
    CUserMessageSeam::setSink(previous);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].m_bOnMainThread);
    EXPECT_FALSE(deliveries[0].m_strText.empty());
}

TEST_F(TurboViewThreadLinkTest, AnAssessmentLinkStopsAndChangesTheView)
{
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
    addLinkRef(m_dm, addLink(m_dm, CLinkInfo::eLinkAssessment, "assessment", "quiz1"));
    CDocBuilder::appendText(m_dm, "b");
    runFrom(pFirst);
    const Lines lines = schedule(false);
    // The assessment ends the walk: after the four restart events, a and its blank come the
    // assessment and the view change, and "b" never comes.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], "ASSESSMENT@assessment quiz1");
    EXPECT_EQ(lines[7], "CHANGE_VIEW@frame 3");
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
}

// ---- View changes, commands, assessment reviews ---------------------------------

TEST_F(TurboViewThreadTest, ViewChangesCommandsAndReviews)
{
    struct SCase {
        const char* m_pszName;
        std::function<CDataInfo*()> m_makeItem;
        // Each item goes between word a and word b; m_bGoesOn says whether b and DONE follow.
        Lines m_after;  // the events after word a and its blank
        CTurboManager::eStateType m_eState;
        bool m_bGoesOn;  // word b is shown
    };
    // Every case ends in the stopped state, including the pause and play commands, which post
    // nothing and let the walk go on to b.
    const SCase cases[] = {
        {"paragraph view", [] { return new CDITChangeView(CDITChangeView::eParagraphView); }, {"STOP"},
         CTurboManager::eStateStopped, true},
        {"turbo view", [] { return new CDITChangeView(CDITChangeView::eTurboView); }, {"CHANGE_VIEW@frame 2"},
         CTurboManager::eStateStopped, false},
        {"assessment view", [] { return new CDITChangeView(CDITChangeView::eAssessmentView); },
         {"CHANGE_VIEW@frame 3"}, CTurboManager::eStateStopped, false},
        {"table of contents", [] { return new CDITChangeView(CDITChangeView::eTOCView); }, {},
         CTurboManager::eStateStopped, true},
        {"stop command", [] { return new CDITTurboCommand(CDITTurboCommand::eStopCommand); }, {"STOP"},
         CTurboManager::eStateStopped, true},
        {"pause command", [] { return new CDITTurboCommand(CDITTurboCommand::ePauseCommand); }, {},
         CTurboManager::eStateStopped, true},
        {"play command", [] { return new CDITTurboCommand(CDITTurboCommand::ePlayCommand); }, {},
         CTurboManager::eStateStopped, true},
        {"review", [] { return new CDITAssessmentReview; }, {"ASSESSMENT_REVIEW@assessment", "CHANGE_VIEW@frame 3"},
         CTurboManager::eStateStopped, false},
        {"attachment reference", [] { return new CDITEmailItemAttachmentInfoRef(0); }, {},
         CTurboManager::eStateStopped, true},
    };
    initializeManager();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        m_dm.initPerFileParams();
        m_log.clear();
        CDocBuilder::appendText(m_dm, "a ");
        wxCDataInfoListNode* pItem = addItem(c.m_makeItem());
        CDocBuilder::appendText(m_dm, "b");
        runFrom(m_dm.getDataHeadNode());

        Lines expected = {"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 250", "PAGE_NUM 0", "WORD a", "WORD"};
        expected.insert(expected.end(), c.m_after.begin(), c.m_after.end());
        if (c.m_bGoesOn)
            expected.insert(expected.end(), {"WORD b", "WORD", "DONE"});
        EXPECT_EQ(schedule(false), expected);
        EXPECT_EQ(m_pManager->getState(), c.m_eState);
        // STOP and CHANGE_VIEW events carry the item's node, and an assessment review carries
        // none.
        for (const CRecordedEvent& e : m_log.events()) {
            if (e.m_type == EVT_TURBO_COMMAND_STOP_MSG || e.m_type == EVT_TURBO_COMMAND_CHANGE_VIEW_MSG) {
                EXPECT_EQ(e.m_pNode, pItem);
            }
            if (e.m_type == EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG) {
                EXPECT_EQ(e.m_pNode, nullptr);
            }
        }
    }
}

// ---- E-mail documents -------------------------------------------------------------------

TEST_F(TurboViewThreadTest, AnEmailItemIsAnnouncedInFourTexts)
{
    initializeManager();
    m_pManager->setTargetSpeed(100);
    wxCDataInfoListNode* pMail = addItem(new CDITEmailItem(0));
    CDocBuilder::appendText(m_dm, "Hi");
    runFrom(pMail);
    // The item is announced as four texts with its number one higher than its index, so index 0
    // shows "1".
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Email", "Item", "#", "1", "Hi"}));
    CTurboWordCalcs calcs;
    const std::vector<SShownWord> words = shownWords();
    // The last announced text is timed as if a newline followed it.
    EXPECT_EQ(words[3].m_nInterWord, calcs.calcInterWordDelayTime("1", '\n', 100));
    // Only the document's own word counts.
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 1u);
}

TEST_F(TurboViewThreadTest, AnAttachmentIsAnnouncedThreeTimes)
{
    initializeManager();
    wxCDataInfoListNode* pFirst = addItem(new CDITEmailItemAttachmentAnnounce);
    runFrom(pFirst);
    std::vector<std::string> expected;
    // Five texts per announcement, fifteen in all.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {"Press", "'A'", "to", "read", "attachment"});
    EXPECT_EQ(shownTexts(), expected);
}

TEST_F(TurboViewThreadTest, AnAttachmentSkipGoesOnAtTheNextEmailItem)
{
    initializeManager();
    m_pManager->setTargetSpeed(100);
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "a ");
    // A skip jumps to the next e-mail item, so "skipped words" is never shown.
    addItem(new CDITEmailItemAttachmentSkip);
    CDocBuilder::appendText(m_dm, "skipped words ");
    // Index 1 is announced as "2".
    addItem(new CDITEmailItem(1));
    CDocBuilder::appendText(m_dm, "b ");
    // With no e-mail item after it, this skip ends the walk: "lost" is not shown and DONE follows
    // "b".
    addItem(new CDITEmailItemAttachmentSkip);
    CDocBuilder::appendText(m_dm, "lost");
    runFrom(pFirst);
    // No restart at the e-mail item: the walk simply goes on there.
    EXPECT_EQ(schedule(false),
              (Lines{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 100", "PAGE_NUM 0", "WORD a", "WORD",
                     "WORD Email", "WORD", "WORD Item", "WORD", "WORD #", "WORD", "WORD 2", "WORD", "WORD b", "WORD",
                     "DONE"}));
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
}

// ---- Targets ------------------------------------------------------------------------

TEST_F(TurboViewThreadTest, AMissingWindowGetsNothingAndIsNotWaitedFor)
{
    // Sinks that never answer: a wait on any of them would hang.
    attachSinks(eAnswer::eNever);
    // The windows are passed as NULL, so events have nowhere to go; the sinks attached above never
    // answer.
    ASSERT_TRUE(m_pManager->initialize(&m_dm, NULL, NULL, NULL));
    CDocBuilder::appendText(m_dm, "a b ");
    addItem(new CDITAssessmentReview);
    runFrom(m_dm.getDataHeadNode());
    // No event reaches the log, yet both words are counted and the walk ends stopped.
    EXPECT_EQ(m_log.size(), 0u);
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(m_pManager->getTurboMetricsData().getNumWordsDisplayed(), 2u);
}

// ---- The walk's timeline ------------------------------------------------------------

// Reading on the virtual clock while the window takes its time to draw
// one word: how long each word was on screen (from its drawing to its
// blank's) and when the reading ended.
class TurboTimelineTest : public TurboViewThreadTest {
protected:
    // m_shown holds, for each word, the gap between its drawing and its blank's drawing; m_nDone
    // is the time from the first event's post to DONE's.
    struct SRead {
        std::vector<int64_t> m_shown;
        int64_t m_nDone = 0;
    };

    void SetUp() override
    {
        TurboViewThreadTest::SetUp();
        initializeManager();
        m_pManager->setTargetSpeed(250);
    }

    SRead read(const wxString& strLateWord, int64_t nLateMillisecs)
    {
        m_dm.initPerFileParams();
        m_log.clear();
        // Only the word whose text matches takes time to draw. With an empty text only blanks
        // match, and they take 0.
        m_turboSink.setDrawTime([&](const CRecordedEvent& e) { return e.m_strVal == strLateWord ? nLateMillisecs : 0; });
        wxString strText;
        // 24 words, word01 to word24, so a delay has room to be made up over the following words.
        for (int i = 1; i <= 24; ++i)
            strText += wxString::Format("word%02d ", i);
        runFrom(CDocBuilder::appendText(m_dm, strText));
        SRead result;
        const std::vector<CRecordedEvent> events = m_log.events();
        for (size_t i = 0; i + 1 < events.size(); ++i) {
            if (events[i].m_type == EVT_TURBO_COMMAND_WORD_MSG && !events[i].m_strVal.empty())
                result.m_shown.push_back(events[i + 1].m_nDrawnMillisecs - events[i].m_nDrawnMillisecs);
        }
        EXPECT_EQ(events.back().name(), "DONE");
        // Measured on post times, so it shows whether the reading as a whole kept its pace.
        result.m_nDone = events.back().m_nMillisecs - events.front().m_nMillisecs;
        return result;
    }
};

TEST_F(TurboTimelineTest, ALateWordIsMadeUpOverTheFollowingDurations)
{
    const SRead onTime = read("", 0);
    const SRead late = read("word02", 30);
    // The reading keeps its pace: it ends when it would have.
    EXPECT_EQ(late.m_nDone, onTime.m_nDone);
    ASSERT_EQ(late.m_shown.size(), onTime.m_shown.size());
    EXPECT_EQ(late.m_shown[0], onTime.m_shown[0]);
    // word02, drawn 30 ms late, stays on screen 30 ms less, and every other word keeps its time.
    EXPECT_EQ(late.m_shown[1], onTime.m_shown[1] - 30);
    for (size_t i = 2; i < late.m_shown.size(); ++i)
        EXPECT_EQ(late.m_shown[i], onTime.m_shown[i]) << i;
}

TEST_F(TurboTimelineTest, NoWordIsShownForLessThanHalfItsTime)
{
    const SRead onTime = read("", 0);
    const SRead late = read("word02", 400);
    EXPECT_EQ(late.m_nDone, onTime.m_nDone);
    ASSERT_EQ(late.m_shown.size(), onTime.m_shown.size());
    // At 400 ms late, word02 gets half its usual time, the least any word is given.
    EXPECT_EQ(late.m_shown[1], onTime.m_shown[1] / 2);
    size_t nShortened = 0;
    for (size_t i = 0; i < late.m_shown.size(); ++i) {
        EXPECT_GE(late.m_shown[i], onTime.m_shown[i] / 2) << i;
        nShortened += late.m_shown[i] < onTime.m_shown[i];
    }
    // Made up over several words, not one.
    EXPECT_GT(nShortened, 2u);
}

TEST_F(TurboTimelineTest, AHoldUpOfMoreThanASecondStartsANewTimeline)
{
    const SRead onTime = read("", 0);
    const SRead held = read("word02", 3000);
    // The words after it are not rushed: the reading ends that much later.
    EXPECT_EQ(held.m_nDone, onTime.m_nDone + 3000);
    // Every word keeps its usual time; the 3000 ms is added to the end instead.
    EXPECT_EQ(held.m_shown, onTime.m_shown);
}

// ---- Commands against a walk -----------------------------------------------------

class TurboViewThreadCommandTest : public TurboViewThreadTest {
protected:
    void SetUp() override
    {
        TurboViewThreadTest::SetUp();
        // Deferred answers mean each awaited event waits until the test answers its ticket, so
        // commands can be sent while the engine waits.
        attachSinks(eAnswer::eDeferred);
        initializeManager();
        m_pManager->setTargetSpeed(100);
        CDocBuilder::appendText(m_dm, "one two three four five six");
    }

    // Answers the awaited event that the engine now waits for.
    void answer()
    {
        // Expects exactly one awaited event outstanding; more would mean the engine went on
        // without waiting.
        ASSERT_TRUE(m_log.waitForUnanswered());
        const std::vector<uint64_t> tickets = m_log.takeUnanswered();
        ASSERT_EQ(tickets.size(), 1u);
        EXPECT_TRUE(answerTicket(*m_pManager, tickets[0]));
    }

    void waitForEvents(size_t nCount)
    {
        ASSERT_TRUE(m_log.waitUntil([&](const std::vector<CRecordedEvent>& e) { return e.size() >= nCount; }));
    }

    // Lets reading run to the end of the document, answering everything.
    void answerUntilDone()
    {
        // guard() bounds the loop, so a walk that never ends fails the test instead of hanging.
        const auto tEnd = std::chrono::steady_clock::now() + guard();
        while (only({"DONE"}).empty()) {
            ASSERT_LT(std::chrono::steady_clock::now(), tEnd);
            for (uint64_t nTicket : m_log.takeUnanswered())
                answerTicket(*m_pManager, nTicket);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Lets the walk run to its end, answering everything.
    void answerUntilWalksEnded(uint64_t nWalks)
    {
        const auto tEnd = std::chrono::steady_clock::now() + guard();
        while (m_pManager->getFinishedWalkCount() < nWalks) {
            ASSERT_LT(std::chrono::steady_clock::now(), tEnd);
            // A ticket of an abandoned item is answered too, late, as the
            // reader's handler would; it releases nothing.
            for (uint64_t nTicket : m_log.takeUnanswered())
                answerTicket(*m_pManager, nTicket);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

TEST_F(TurboViewThreadCommandTest, APauseAbandonsTheItemInHandAndAContinueResumes)
{
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    answer();  // default background
    // Five events: the four restart events and "one"; the engine is now waiting for "one" to be
    // drawn.
    waitForEvents(5);
    // The engine waits for "one" to be drawn; the reader pauses, and the
    // walk ends at once: no blank, no answer needed.
    const std::vector<uint64_t> oneTicket = m_log.takeUnanswered();
    ASSERT_EQ(oneTicket.size(), 1u);
    sendCommand(EVT_TURBO_COMMAND_PAUSE_MSG);
    ASSERT_TRUE(waitForWalksEnded(1));
    // Still five: the pause left "one" without its blank.
    EXPECT_EQ(m_log.size(), 5u);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStatePaused);
    // Paused: the node stays on the item handled.
    EXPECT_EQ(m_pManager->getDataInfoListNode(), CDocBuilder::findWordNode(m_dm, "one"));
    // The reader draws "one" late: that releases nothing.
    EXPECT_FALSE(answerTicket(*m_pManager, oneTicket[0]));

    // The continue names "two", so "one" is not shown a second time.
    sendCommand(EVT_TURBO_COMMAND_CONTINUE_MSG, CDocBuilder::findWordNode(m_dm, "two"));
    answerUntilWalksEnded(2);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "two", "three", "four", "five", "six"}));
}

TEST_F(TurboViewThreadCommandTest, AModifyWhileReadingRepositionsExactlyOnce)
{
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    answer();  // default background
    waitForEvents(5);
    // While "one" is being drawn the reader jumps to "five".
    sendCommand(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, CDocBuilder::findWordNode(m_dm, "five"));
    answerUntilWalksEnded(1);
    // "five" is neither skipped nor shown twice, and the walk restarted
    // there (its background and speed again).
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "five", "six"}));
    // One SPEED from the start and one from the restart at "five".
    EXPECT_EQ(only({"SPEED"}).size(), 2u);
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
}

TEST_F(TurboViewThreadCommandTest, AModifyWhilePausedDoesNotResume)
{
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    answer();
    waitForEvents(5);
    sendCommand(EVT_TURBO_COMMAND_PAUSE_MSG);
    ASSERT_TRUE(waitForWalksEnded(1));

    wxCDataInfoListNode* pFour = CDocBuilder::findWordNode(m_dm, "four");
    sendCommand(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, pFour);
    // The modify only moves the node; the manager stays in its own state and does not walk.
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateModifyDataInfoListPtr);
    EXPECT_EQ(m_pManager->getDataInfoListNode(), pFour);
    // Even a stray wake-up does not walk in this state.
    const size_t nEvents = m_log.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_log.size(), nEvents);
    // Still one finished walk: nothing ran during the wait.
    EXPECT_EQ(m_pManager->getFinishedWalkCount(), 1u);

    sendCommand(EVT_TURBO_COMMAND_CONTINUE_MSG, pFour);
    answerUntilWalksEnded(2);
    // The continue from "four" shows "four" once, after "one".
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "four", "five", "six"}));
}

TEST_F(TurboViewThreadCommandTest, APauseAndAContinueWithinOneItemLoseNoWakeUp)
{
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    answer();
    waitForEvents(5);
    // Both arrive while the engine still waits for "one" to be drawn; the
    // walk that the pause ends may end before the continue comes or not.
    sendCommand(EVT_TURBO_COMMAND_PAUSE_MSG);
    sendCommand(EVT_TURBO_COMMAND_CONTINUE_MSG, CDocBuilder::findWordNode(m_dm, "two"));
    // Answers until DONE rather than counting walks, because the number of walks depends on the
    // order in which the commands land.
    answerUntilDone();
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "two", "three", "four", "five", "six"}));
}

TEST_F(TurboViewThreadCommandTest, AStartDuringAWalkRestartsAtItsNode)
{
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    answer();
    waitForEvents(5);
    // A second start while the first walk waits moves the walk to "six".
    sendCommand(EVT_TURBO_COMMAND_START_MSG, CDocBuilder::findWordNode(m_dm, "six"));
    answerUntilWalksEnded(1);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "six"}));
    // The first walk ends without its own DONE, so one DONE comes for both starts.
    EXPECT_EQ(only({"DONE"}).size(), 1u);
}

}  // namespace
