/*
 * These tests run the course-text grammar of COBLFileParser on bytes held in memory, then read the
 * resulting items back out of the document model. One parameterised table checks texts that parse:
 * their rendered items, with no error logged and no message shown. A second table checks texts
 * that are refused: the error-log text, the message-box text and the items appended before the
 * failure. The remaining tests look directly at the model's TOC, tag and link lists, and at the
 * tag and background nodes that words carry. Each parse appends to the fixture's model, so items
 * from earlier calls in a test remain.
 */
#include <gtest/gtest.h>

#include <string>

#include <wx/mstream.h>

#include "ErrorLogRecorder.h"
#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "docmodel/TOCInfo.h"
#include "docmodel_serializer/OBLFileParser.h"

namespace {

// The grammar on a course text given as bytes, without a course file.
class CCourseTextParser : public COBLFileParser {
public:
    // The course file name is empty; only the stream handed to parseText is read.
    explicit CCourseTextParser(CDataManager* pDataManager) : COBLFileParser(pDataManager, wxString()) {}
    bool parseText(const std::string& bytes)
    {
        // Built from the explicit size, so an embedded NUL byte is kept, as the NulInsideALine
        // case needs.
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        return parseDIZFileData(stream);
    }
};

class CourseTextTest : public CImportTest {
protected:
    // Appends to m_dm: a second call in one test adds after the first call's items, which is why
    // the percent-encoding check reads link 9.
    bool parse(const std::string& bytes) { return m_parser.parseText(bytes); }

    // The nodes of the items of one type, in order.
    std::vector<CDataInfo*> itemsOf(eDataInfoType eType) const
    {
        // Compares each item's type exactly against eType and keeps the list order.
        std::vector<CDataInfo*> items;
        for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->getDataInfoType() == eType)
                items.push_back(pNode->GetData());
        }
        return items;
    }
    std::vector<CDITWord*> wordItems() const
    {
        std::vector<CDITWord*> words;
        for (CDataInfo* pItem : itemsOf(eDITWord))
            words.push_back(static_cast<CDITWord*>(pItem));
        return words;
    }
    CLinkInfo* linkAt(size_t nIndex) const
    {
        const std::vector<CDataInfo*> links = itemsOf(eDITLinkInfoRef);
        // Out of range gives nullptr instead of failing; callers check the count first.
        return nIndex < links.size() ? static_cast<CDITLinkInfoRef*>(links[nIndex])->getLinkInfoListNode()->GetData()
                                     : nullptr;
    }

    CCourseTextParser m_parser{&m_dm};
};

// The name becomes the gtest case name, so it must be a valid, unique identifier.
struct GrammarCase {
    const char* name;
    std::string text;
    std::wstring rendered;
};

// Makes gtest print the case name rather than the raw text bytes.
void PrintTo(const GrammarCase& c, std::ostream* pOut) { *pOut << c.name; }

class CourseTextGrammarTest : public CourseTextTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(CourseTextGrammarTest, GivesTheItems)
{
    // The recorders exist before the parse, so they catch anything logged or shown during it.
    CErrorLogRecorder errors;
    CMessageRecorder messages;
    ASSERT_TRUE(parse(GetParam().text)) << errors.allErrors();
    EXPECT_EQ(rendered().ToStdWstring(), GetParam().rendered);
    EXPECT_TRUE(errors.errors().empty()) << errors.allErrors();
    EXPECT_TRUE(messages.empty());
}

// Traced: runs of blanks and tabs collapse to one space, and a last line without a newline still
// gets one ("three" ends in "\n"). A command line adds no newline of its own, so "<tag R=1,2,3>"
// leaves nothing behind. An unknown view name gives paragraph_view, and "rewind" gives the stop
// command.
INSTANTIATE_TEST_SUITE_P(
    Cases, CourseTextGrammarTest,
    ::testing::Values(
        // A marker gets no space of its own; the text after it does, even
        // a full stop.
        GrammarCase{"TextAfterANoteReference", "See~{C1}.\n", L"See{C1} .\n"},
        GrammarCase{"RestBetweenWords", "Hello ~5~ world\n", L"Hello{rest5} world\n"},
        GrammarCase{"RestWithoutBlanks", "Hello~5~world\n", L"Hello{rest5} world\n"},
        GrammarCase{"SustainAtLineStart", "~3!~Go on\n", L"{sustain3}Go on\n"},
        GrammarCase{"EmptyLineAndCommandLine", "a\n\n<tag R=1,2,3>\nb", L"a\n\nb\n"},
        GrammarCase{"RunsOfBlanksAndTabs", "  one  \t two   \n", L"one two\n"},
        GrammarCase{"CrLfAndLoneCr", "one\r\ntwo\rthree", L"one\ntwo\nthree\n"},
        GrammarCase{"NoteReferencesOfEachKind", "a~{C1} b~{G42}~{Q7} c ~{N3}\n", L"a{C1} b{G42}{Q7} c{N3}\n"},
        // A note reference ends at its brace: a tilde after it opens a
        // new marker.
        GrammarCase{"TildeAfterNoteReference", "x~{C12}~5~y\n", L"x{C12}{rest5} y\n"},
        // A marker still open at the line's end is dropped with its text,
        // the line end included.
        GrammarCase{"OpenMarkerDropped", "a ~5 b\nc\n", L"ac\n"},
        GrammarCase{"ViewAndEngineCommands",
                    "<change_view name=\"turbo_view\">\n<turbo_command action=\"pause\">\n"
                    "<change_view name=\"elsewhere\">\n<turbo_command action=\"rewind\">\n",
                    L"{view:turbo_view}{command:pause}{view:paragraph_view}{command:stop}"},
        GrammarCase{"LinksAndTextAfterTheCommandIgnored",
                    "<speed 300> ignored\n<lgraphic a.png 5>\n<bgraphic b.png wait>\n<video v.avi>\n",
                    L"{link:speed}{link:lgraphic}{link:bgraphic}{link:video}"},
        // Control characters never cut the text after them.
        GrammarCase{"NulInsideALine", std::string("one\0two three\n", 14), L"one two three\n"},
        GrammarCase{"OtherScripts", "caf\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80\n", L"caf\u00E9 \u043C\u0438\u0440\n"}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

// In every case only one of logged and messaged is non-empty; both are compared exactly, so empty
// means nothing may be logged or shown.
struct RefusedCase {
    const char* name;
    std::string text;
    std::string logged;     // the error log's text, or empty
    const char* messaged;   // the message box's text, or empty
    std::wstring rendered;  // what was appended before the failure
};

void PrintTo(const RefusedCase& c, std::ostream* pOut) { *pOut << c.name; }

class CourseTextRefusedTest : public CourseTextTest, public ::testing::WithParamInterface<RefusedCase> {};

// The recorders start empty before the parse, so the comparison sees only what this text produced.
TEST_P(CourseTextRefusedTest, FailsWithItsMessage)
{
    CErrorLogRecorder errors;
    CMessageRecorder messages;
    EXPECT_FALSE(parse(GetParam().text));
    EXPECT_EQ(errors.allErrors(), wxString::FromUTF8(GetParam().logged));
    EXPECT_EQ(messages.lastText(), wxString(GetParam().messaged));
    EXPECT_EQ(rendered().ToStdWstring(), GetParam().rendered);
}

// Traced: "ok ~12~ no" keeps "ok" but nothing after it, not even the next line. A bad ~…~ marker
// is reported in a message box, while a bad note reference or command goes to the error log. The
// overlong field is the 260-character file name, and the message repeats the whole command.
INSTANTIATE_TEST_SUITE_P(
    Cases, CourseTextRefusedTest,
    ::testing::Values(
        RefusedCase{"TwoDigitMarker", "ok ~12~ no\nnever\n", "",
                    "Parsing Error: parseEmbeddedLink(): Unknown link.\nstrLink: 12", L"ok"},
        RefusedCase{"EmptyMarker", "a~~b\n", "", "Parsing Error: parseEmbeddedLink(): Unknown link.\nstrLink: ",
                    L"a"},
        RefusedCase{"UnknownNoteLetter", "a~{X1}\n",
                    "Parsing Error: parseEmbeddedNoteReference(): Unknown link.\nstrLink: {X1}\n", "", L"a"},
        RefusedCase{"NoteWithoutNumber", "~{Cx}\n",
                    "Parsing Error: parseEmbeddedNoteReference(): Unknown link.\nstrLink: {Cx}\n", "", L""},
        RefusedCase{"NegativeNoteNumber", "~{C-2}\n",
                    "Parsing Error: parseEmbeddedNoteReference(): Unknown link.\nstrLink: {C-2}\n", "", L""},
        RefusedCase{"UnterminatedCommand", "first\n<tag B=0,0,255\nsecond\n",
                    "Parse Error: Unterminated command: <tag B=0,0,255\n", "", L"first\n"},
        RefusedCase{"ChangeViewWithoutName", "<change_view view=\"toc_view\">\n",
                    "Parse Error: Invalid command: change_view view=\"toc_view\"\n", "", L""},
        RefusedCase{"ChangeViewWithEmptyName", "<change_view name=\"\">\n",
                    "Parse Error: Invalid command: change_view name=\"\"\n", "", L""},
        RefusedCase{"TurboCommandWithoutAction", "<turbo_command>\n",
                    "Parse Error: Invalid command: turbo_command\n", "", L""},
        RefusedCase{"UnknownLinkType", "<picture a.png>\n", "Parse Error: Unknown link type: picture\n", "", L""},
        RefusedCase{"EmptyCommand", "<>\n", "Parse Error: Unknown link type: \n", "", L""},
        RefusedCase{"OverlongLinkField", "<sound " + std::string(256, 'a') + ".wav>\n",
                    "Parse Error: Link field longer than 255 characters: sound " + std::string(256, 'a') + ".wav\n",
                    "", L""}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(CourseTextTest, TocEntryPointsAtTheLastItemBeforeIt)
{
    // "A line" is followed by the first toc command, and "More" by the second.
    ASSERT_TRUE(parse("A line\n<toc 2 \"Part two\">\nMore\n<toc 1 \"It's a-b_c, d.\">\n"));
    ASSERT_EQ(m_dm.getTOCInfo()->GetCount(), 2u);
    const CTOCInfo* pFirst = m_dm.getTOCInfo()->Item(0)->GetData();
    EXPECT_EQ(pFirst->getTitle(), "Part two");
    EXPECT_EQ(pFirst->getLevel(), 2);
    ASSERT_NE(pFirst->getNode(), nullptr);
    // The entry points at the newline item that ends "A line", and the item before that is the
    // word "line". The second title shows that apostrophes, hyphens, underscores, commas, blanks
    // and full stops are kept.
    EXPECT_EQ(pFirst->getNode()->GetData()->getDataInfoType(), eDITNewline);
    EXPECT_EQ(pFirst->getNode()->GetPrevious()->GetData()->getDataInfoType(), eDITWord);
    EXPECT_EQ(m_dm.getTOCInfo()->Item(1)->GetData()->getTitle(), "It's a-b_c, d.");
}

TEST_F(CourseTextTest, TocTitlesAreScannedWithTheirOwnSetOnly)
{
    // ':', '@', '[' and '^' lie between '9' and '_': a scanner that read
    // "9-_" as a range would take them into the title.
    const struct {
        const char* command;
        const char* title;  // empty: no entry
    } cases[] = {
        {"<toc 1 \"Intro: part@one\">", "Intro"}, {"<toc 1 \"[x]\">", ""},     {"<toc 1 \"a^b\">", "a"},
        {"<toc 3 \"No closing quote>", "No closing quote"},                    {"<toc x \"Title\">", ""},
        {"<toc 1 \"\">", ""},                      {"<toc 1 Title>", ""},    {"<toc4 \"Joined\">", "Joined"},
    };
    for (const auto& c : cases) {
        // A new model for each case, so every count starts at zero.
        CDataManager dm(m_tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        CCourseTextParser parser(&dm);
        ASSERT_TRUE(parser.parseText(std::string(c.command) + "\n")) << c.command;
        // Traced: the title ends at the first character outside its set ("Intro", "a"). "[x]", a
        // non-numeric level, an empty title and an unquoted title give no entry. A missing closing
        // quote still gives the text up to the ">", and "<toc4" works without a blank.
        if (*c.title == '\0') {
            EXPECT_EQ(dm.getTOCInfo()->GetCount(), 0u) << c.command;
        } else {
            ASSERT_EQ(dm.getTOCInfo()->GetCount(), 1u) << c.command;
            EXPECT_EQ(dm.getTOCInfo()->Item(0)->GetData()->getTitle(), c.title);
        }
    }
    // A title is at most 255 characters.
    ASSERT_TRUE(parse("<toc 1 \"" + std::string(300, 't') + "\">\n"));
    ASSERT_EQ(m_dm.getTOCInfo()->GetCount(), 1u);
    EXPECT_EQ(m_dm.getTOCInfo()->Item(0)->GetData()->getTitle(), wxString(255, 't'));
}

TEST_F(CourseTextTest, TagSwitchColoursOneWord)
{
    // The ~B~ switch colours only the next word: "first" and "x" carry the tag, while "second" and
    // "third" carry none.
    ASSERT_TRUE(parse("<tag B=0,0,255>\n~B~first second\nthird ~B~x\n"));
    EXPECT_EQ(rendered(), "{tag:B}first{tag} second\nthird{tag:B} x{tag}\n");
    ASSERT_EQ(m_dm.getTagInfo()->GetCount(), 1u);
    const CTagInfo* pTag = m_dm.getTagInfo()->Item(0)->GetData();
    EXPECT_EQ(pTag->getColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(pTag->getFlag());

    const std::vector<CDITWord*> words = wordItems();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0]->getFontColourTagInfoListNode(), m_dm.getTagInfo()->Item(0));
    EXPECT_EQ(words[1]->getFontColourTagInfoListNode(), nullptr);
    EXPECT_EQ(words[2]->getFontColourTagInfoListNode(), nullptr);
    EXPECT_EQ(words[3]->getFontColourTagInfoListNode(), m_dm.getTagInfo()->Item(0));
}

TEST_F(CourseTextTest, TagCommands)
{
    const struct {
        const char* command;
        const char* name;
        wxColour colour;
        bool bFlag;
    } cases[] = {
        {"<tag B=0,0,255>", "B", wxColour(0, 0, 255), true},
        {"<tag Blue=10,20,30>", "Blue", wxColour(10, 20, 30), false},
        {"<tag b=1,2,3>", "b", wxColour(1, 2, 3), false},
        // Each value modulo 256.
        {"<tag R=256,257,-1>", "R", wxColour(0, 1, 255), true},
        // The scan stops early; the tag still stands.
        {"<tag G=12>", "G", wxColour(12, 0, 0), true},
        {"<tag =1,2,3>", "", wxColour(0, 0, 0), false},
        {"<tagX=5,6,7>", "X", wxColour(5, 6, 7), true},
    };
    // Every command is parsed into the same model, so the tag list grows in table order and entry
    // i matches case i.
    for (const auto& c : cases)
        ASSERT_TRUE(parse(std::string(c.command) + "\n")) << c.command;
    ASSERT_EQ(m_dm.getTagInfo()->GetCount(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const CTagInfo* pTag = m_dm.getTagInfo()->Item(i)->GetData();
        EXPECT_EQ(pTag->getName(), cases[i].name) << cases[i].command;
        EXPECT_EQ(pTag->getColour(), cases[i].colour) << cases[i].command;
        EXPECT_EQ(pTag->getFlag(), cases[i].bFlag) << cases[i].command;
    }
    // A name is at most 255 letters: the scan stops there.
    ASSERT_TRUE(parse("<tag " + std::string(300, 'N') + "=1,2,3>\n"));
    EXPECT_EQ(m_dm.getTagInfo()->GetLast()->GetData()->getName(), wxString(255, 'N'));
    EXPECT_EQ(m_dm.getTagInfo()->GetLast()->GetData()->getColour(), wxColour(0, 0, 0));
}

TEST_F(CourseTextTest, TagSwitchToAnUnknownTagGivesTheDefaultColour)
{
    // The unknown tag still puts its markers around the word, but the word gets no colour tag
    // node.
    ASSERT_TRUE(parse("~Z~word\n"));
    EXPECT_EQ(rendered(), "{tag}word{tag}\n");
    EXPECT_EQ(wordItems()[0]->getFontColourTagInfoListNode(), nullptr);
}

TEST_F(CourseTextTest, LinkTypesAndArguments)
{
    // "extra" is a fifth argument and is dropped, since only four are kept.
    ASSERT_TRUE(parse("<sound clip.mpeg>\n<sound chime.wav>\n<sound a.mpg 2>\n<video film.avi>\n"
                      "<speed 300>\n<assessment quiz%201 x y z extra>\n<lgraphic My%20Picture.png 5>\n"
                      "<bgraphic b.png wait>\n<sound bad%zz%4>\n"));
    const struct {
        wxInt32 iType;
        const char* keyword;
        const wchar_t* args[4];
    } expected[] = {
        {64, "sound", {L"clip.mpeg", L"", L"", L""}},   {4, "sound", {L"chime.wav", L"", L"", L""}},
        {64, "sound", {L"a.mpg", L"2", L"", L""}},      {64, "video", {L"film.avi", L"", L"", L""}},
        {16, "speed", {L"300", L"", L"", L""}},         {32, "assessment", {L"quiz 1", L"x", L"y", L"z"}},
        {1, "lgraphic", {L"My Picture.png", L"5", L"", L""}}, {2, "bgraphic", {L"b.png", L"wait", L"", L""}},
        {4, "sound", {L"bad%zz%4", L"", L"", L""}},
    };
    ASSERT_EQ(itemsOf(eDITLinkInfoRef).size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        const CLinkInfo* pLink = linkAt(i);
        EXPECT_EQ(pLink->getType(), expected[i].iType) << i;
        EXPECT_EQ(pLink->getKeyword(), expected[i].keyword) << i;
        EXPECT_EQ(pLink->getArg1().ToStdWstring(), expected[i].args[0]) << i;
        EXPECT_EQ(pLink->getArg2().ToStdWstring(), expected[i].args[1]) << i;
        EXPECT_EQ(pLink->getArg3().ToStdWstring(), expected[i].args[2]) << i;
        EXPECT_EQ(pLink->getArg4().ToStdWstring(), expected[i].args[3]) << i;
    }
    // Percent-encoded UTF-8 gives the character.
    ASSERT_TRUE(parse("<sound caf%C3%A9.wav>\n"));
    EXPECT_EQ(linkAt(9)->getArg1().ToStdWstring(), L"caf\u00E9.wav");
}

TEST_F(CourseTextTest, BackgroundGoesWithEveryLaterWordUntilTheNext)
{
    // links[1] is the speed link. It sits between the two backgrounds and does not change the
    // background of the words that follow it.
    ASSERT_TRUE(parse("before\n<backgrnd one.png>\nfirst words\n<speed 200>\nstill\n<backgrnd two.png 3>\nlast\n"));
    const std::vector<CDataInfo*> links = itemsOf(eDITLinkInfoRef);
    ASSERT_EQ(links.size(), 3u);
    wxCLinkInfoListNode* pOne = static_cast<CDITLinkInfoRef*>(links[0])->getLinkInfoListNode();
    wxCLinkInfoListNode* pTwo = static_cast<CDITLinkInfoRef*>(links[2])->getLinkInfoListNode();
    EXPECT_EQ(pOne->GetData()->getType(), 8);
    const std::vector<CDITWord*> words = wordItems();
    ASSERT_EQ(words.size(), 5u);
    // "before" precedes any background; "first", "words" and "still" take the first; "last" takes
    // the second.
    wxCLinkInfoListNode* const expected[] = {nullptr, pOne, pOne, pOne, pTwo};
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(words[i]->getBackgroundLinkInfoNode(), expected[i]) << words[i]->getWord();
}

}  // namespace
