// The generated files of a course's assessments: writing, finding,
// loading, and refusing what a damaged or hostile course file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <wx/dir.h>

#include "ExamTestSupport.h"
#include "LinearGrowth.h"
#include "TestFiles.h"

namespace {

// The names are sorted so that listings compare equal whatever order the file system returns them
// in.
std::vector<wxString> filesIn(const wxString& strDir)
{
    std::vector<wxString> names;
    wxDir dir(strDir);
    wxString strName;
    for (bool bMore = dir.GetFirst(&strName); bMore; bMore = dir.GetNext(&strName))
        names.push_back(strName);
    std::sort(names.begin(), names.end());
    return names;
}

// Only the permission bits are kept, so a mode like 0600 can be compared directly. A result of -1
// means stat failed, and it never equals an expected mode.
int modeOf(const wxString& strPath)
{
    struct stat st;
    return stat(strPath.fn_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}  // namespace

TEST(GeneratedFiles, NamedAfterTheCourse)
{
    // Only the last extension is swapped, as the dotted course name below also shows.
    EXPECT_EQ(CAssessmentsMgr::getDefinitionFilePath("/tmp/x/Course.obl"), "/tmp/x/Course.qax");
    // The expected name is built from kExt, so this check stays tied to the serializer's constant.
    EXPECT_EQ(CAssessmentsMgr::getDataFilePath("/tmp/x/Course.obl"), wxString("/tmp/x/Course.") + CAssessmentsADFSerializer::kExt);
    EXPECT_EQ(CAssessmentsMgr::getDataFilePath("/tmp/x/My.Course.obl"), "/tmp/x/My.Course.adf");
}

TEST(GeneratedFiles, RoundTrip)
{
    CTestTempDir dir;
    // The blanks in the course name must carry over unchanged into both generated file names.
    const wxString strCourse = dir.file("Speed Reading 101.obl");
    CAssessmentsMgr written = makeSampleAssessments();
    const CAssessmentDataMemberArray members = makeSampleMembers();

    // Nothing has been written yet, so the files must not be reported before the store.
    EXPECT_FALSE(written.doGeneratedAssessmentFilesExist(strCourse));
    ASSERT_TRUE(written.storeGeneratedOutputFiles(strCourse, members));
    // Exactly the two final names must remain; any extra file left from writing would break this
    // equality.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<wxString>{"Speed Reading 101.adf", "Speed Reading 101.qax"}))
        << "no temporary file is left behind";
    // 0600 means read and write for the owner only, and it is required on both files.
    EXPECT_EQ(modeOf(dir.file("Speed Reading 101.adf")), 0600);
    EXPECT_EQ(modeOf(dir.file("Speed Reading 101.qax")), 0600);

    CAssessmentsMgr loaded;
    // A leftover assessment checks that parsing replaces the manager's contents rather than
    // merging into them.
    loaded.addAssessment(CAssessmentMgr("from an earlier document"));
    ASSERT_TRUE(loaded.doGeneratedAssessmentFilesExist(strCourse));
    CErrorLogRecorder log;
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(strCourse)) << log.allErrors();
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(loaded.getAssessmentMgrFromShortName("from an earlier document"), nullptr);
    expectSameAssessments(written, loaded);
    // Question id -5 carries XML special characters, quotes and non-ASCII text. Reading it back
    // checks escaping and UTF-8 in both directions.
    const CQuestionData* pUnusual =
        loaded.getAssessmentMgrFromShortName("quiz1")->getQuestionDataMgr().getQuestionDataForID(-5);
    ASSERT_NE(pUnusual, nullptr);
    EXPECT_EQ(pUnusual->getQuestion(), wxString(L"Tom & Jerry <\"cartoon\"> \u00fcber \u2014 caf\u00e9?"));
}

TEST(GeneratedFiles, LocationsAreRawRangesOfTheDataFile)
{
    CTestTempDir dir;
    const wxString strCourse = dir.file("c.obl");
    const CAssessmentDataMemberArray members = makeSampleMembers();
    ASSERT_TRUE(makeSampleAssessments().storeGeneratedOutputFiles(strCourse, members));

    CAssessmentsMgr loaded;
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(strCourse));
    const CDataFileLocationInfoArray& locations = loaded.getDataFileLocationInfoArray();
    const std::string data = readTestFile(dir.file("c.adf"));
    ASSERT_EQ(locations.GetCount(), members.size());
    // Members are expected back to back from offset 0, in the order given. For example, lengths of
    // 4 and 6 would give offsets 0 and 4.
    int nExpectedOffset = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(members[i].m_strName.utf8_string());
        EXPECT_EQ(locations[i].getName(), members[i].m_strName);
        EXPECT_EQ(locations[i].getOffset(), nExpectedOffset);
        // This is an ASSERT rather than an EXPECT because a wrong length would make the substr
        // comparison below meaningless.
        ASSERT_EQ(locations[i].getLength(), static_cast<int>(members[i].m_bytes.size()));
        EXPECT_EQ(data.substr(locations[i].getOffset(), locations[i].getLength()),
                  std::string(members[i].m_bytes.begin(), members[i].m_bytes.end()));
        nExpectedOffset += locations[i].getLength();
    }
    // After the loop the running offset equals the sum of all lengths, so the data file may hold
    // nothing besides the members.
    EXPECT_EQ(data.size(), static_cast<size_t>(nExpectedOffset));
}

TEST(GeneratedFiles, OnlyTheDefinitionMakesThemExist)
{
    CTestTempDir dir;
    const wxString strCourse = dir.file("c.obl");
    CAssessmentsMgr assessments;
    // A data file alone must not count; the definition file is what signals that generated files
    // exist.
    ASSERT_TRUE(writeTestFile(dir.file("c.adf"), "bytes"));
    EXPECT_FALSE(assessments.doGeneratedAssessmentFilesExist(strCourse));
    // Even a definition with no assessments counts, since existence is judged by the file alone.
    ASSERT_TRUE(writeTestFile(dir.file("c.qax"), "<assessments/>"));
    EXPECT_TRUE(assessments.doGeneratedAssessmentFilesExist(strCourse));
    // Files of one course must not make another course's files exist.
    EXPECT_FALSE(assessments.doGeneratedAssessmentFilesExist(dir.file("other.obl")));
}

TEST(GeneratedFiles, AnEmptySetRoundTrips)
{
    CTestTempDir dir;
    CAssessmentsMgr empty;
    // With no members, the data file is still written, but with zero bytes.
    ASSERT_TRUE(empty.storeGeneratedOutputFiles(dir.file("c.obl"), {}));
    EXPECT_EQ(readTestFile(dir.file("c.adf")), "");
    CAssessmentsMgr loaded;
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(dir.file("c.obl")));
    EXPECT_EQ(loaded.getAssessmentCount(), 0u);
    EXPECT_EQ(loaded.getDataFileLocationInfoArray().GetCount(), 0u);
}

// What loading would refuse is never written, and the files already there
// stay as they were.
TEST(GeneratedFiles, StoreRefusesWhatLoadingWouldRejectAndKeepsTheOldFiles)
{
    // Each case names one change that makes otherwise valid sample data unstorable.
    struct SCase {
        const char* m_pszName;
        std::function<void(CAssessmentsMgr&, CAssessmentDataMemberArray&)> m_spoil;
    };
    const SCase cases[] = {
        {"member name with a separator",
         [](CAssessmentsMgr&, CAssessmentDataMemberArray& m) { m.push_back(makeMember("../evil.png", "x")); }},
        {"member name repeated",
         [](CAssessmentsMgr&, CAssessmentDataMemberArray& m) { m.push_back(makeMember("q7.jpg", "x")); }},
        {"picture without member",
         [](CAssessmentsMgr&, CAssessmentDataMemberArray& m) { m.pop_back(); }},
        {"question without a right answer",
         [](CAssessmentsMgr& a, CAssessmentDataMemberArray&) {
             // Only a wrong answer is given, so the question has no right answer.
             CQuestionData q(1, "q", "r");
             q.addAnswer("wrong", false);
             a.getAssessmentMgrFromShortName("quiz2")->addQuestion(q);
         }},
        {"assessment without questions",
         [](CAssessmentsMgr& a, CAssessmentDataMemberArray&) { a.addAssessment(CAssessmentMgr("quiz3")); }},
        {"text XML cannot hold",
         [](CAssessmentsMgr& a, CAssessmentDataMemberArray&) {
             // The bell character is a control character that XML 1.0 text cannot carry.
             CQuestionData q(2, "bell\a", "r");
             q.addAnswer("right", true);
             a.getAssessmentMgrFromShortName("quiz2")->addQuestion(q);
         }},
    };
    CTestTempDir dir;
    const wxString strCourse = dir.file("c.obl");
    // A good store is made first, so each refused store below can be checked to leave these exact
    // bytes in place.
    ASSERT_TRUE(makeSampleAssessments().storeGeneratedOutputFiles(strCourse, makeSampleMembers()));
    const std::string definition = readTestFile(dir.file("c.qax"));
    const std::string data = readTestFile(dir.file("c.adf"));

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        // Fresh sample data for each case keeps one case's change from leaking into the next.
        CAssessmentsMgr assessments = makeSampleAssessments();
        CAssessmentDataMemberArray members = makeSampleMembers();
        c.m_spoil(assessments, members);
        CErrorLogRecorder log;
        EXPECT_FALSE(assessments.storeGeneratedOutputFiles(strCourse, members));
        // Each refusal must log exactly one error: not none and not several.
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(readTestFile(dir.file("c.qax")), definition);
        EXPECT_EQ(readTestFile(dir.file("c.adf")), data);
        // Still two files: a refused store must leave no temporary file behind.
        EXPECT_EQ(filesIn(dir.path()).size(), 2u);
    }
}

TEST(GeneratedFiles, StoreIntoAMissingFolderFailsCleanly)
{
    CTestTempDir dir;
    CErrorLogRecorder log;
    // The folder "nosuch" is never created, so writing must fail and log why.
    EXPECT_FALSE(makeSampleAssessments().storeGeneratedOutputFiles(dir.file("nosuch/c.obl"), makeSampleMembers()));
    EXPECT_FALSE(log.errors().empty());
}

// ---- loading hand-written definition files ----

namespace {

// A valid definition whose data file is ten bytes long.
const char kValidDefinition[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<assessments version="1">
  <assessment shortName="quiz1">
    <attributes>
      <title>First</title>
      <image id="banner" member="top.png"/>
    </attributes>
    <questions>
      <question id="1">
        <text>Q one</text>
        <reference>R one</reference>
        <answers>
          <answer correct="true">A</answer>
          <answer>B</answer>
        </answers>
      </question>
      <question id="2">
        <text>Q two</text>
        <reference>R two</reference>
        <answers>
          <answer correct="false">C</answer>
          <answer correct="true">D</answer>
        </answers>
      </question>
    </questions>
  </assessment>
  <assessment shortName="quiz2">
    <attributes/>
    <questions>
      <question id="1">
        <text>Q three</text>
        <reference>R three</reference>
        <answers><answer correct="true">E</answer></answers>
      </question>
    </questions>
  </assessment>
  <dataFile>
    <member name="top.png" offset="0" length="4"/>
    <member name="other.png" offset="4" length="6"/>
  </dataFile>
</assessments>
)";

// Ten bytes, matching the two members of kValidDefinition: 4 at offset 0 and 6 at offset 4.
const char kValidData[] = "0123456789";

std::string replaceAll(std::string text, const std::string& strFrom, const std::string& strTo)
{
    // A case whose text is not found would silently test the valid file instead, so a missing
    // first match is flagged.
    size_t nPos = text.find(strFrom);
    EXPECT_NE(nPos, std::string::npos) << "the case must change the file: " << strFrom;
    // Searching again past the inserted text keeps a replacement that contains strFrom from being
    // replaced once more and looping without end.
    for (; nPos != std::string::npos; nPos = text.find(strFrom, nPos + strTo.size()))
        text.replace(nPos, strFrom.size(), strTo);
    return text;
}

// Builds deep nesting and other bulk input without writing it out by hand.
std::string repeated(const std::string& strPiece, size_t nTimes)
{
    std::string text;
    for (size_t i = 0; i < nTimes; ++i)
        text += strPiece;
    return text;
}

struct SEdit {
    std::string m_strFrom;
    std::string m_strTo;
};

// Setting m_bDataFilePresent to false leaves c.adf unwritten, for the case that needs the data
// file missing.
struct SRejectCase {
    const char* m_pszName;
    const char* m_pszReason;  // part of the logged error
    std::vector<SEdit> m_edits;
    bool m_bDataFilePresent = true;
};

// Edits are applied in order, each to the result of the previous one, starting from the valid
// definition.
std::string edited(const std::vector<SEdit>& edits)
{
    std::string text = kValidDefinition;
    for (const SEdit& edit : edits)
        text = replaceAll(text, edit.m_strFrom, edit.m_strTo);
    return text;
}

// These blocks are copied verbatim from kValidDefinition, indentation included, because replaceAll
// matches exact text.
const std::string kQuestionTwoAnswers = R"(<answers>
          <answer correct="false">C</answer>
          <answer correct="true">D</answer>
        </answers>)";
const std::string kQuizTwoQuestions = R"(<questions>
      <question id="1">
        <text>Q three</text>
        <reference>R three</reference>
        <answers><answer correct="true">E</answer></answers>
      </question>
    </questions>)";
const std::string kDataFileBlock = R"(<dataFile>
    <member name="top.png" offset="0" length="4"/>
    <member name="other.png" offset="4" length="6"/>
  </dataFile>)";

}  // namespace

TEST(LoadDefinition, AcceptsTheValidFile)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("c.qax"), kValidDefinition));
    ASSERT_TRUE(writeTestFile(dir.file("c.adf"), kValidData));
    CAssessmentsMgr loaded;
    // Only the course path is given; the .qax and .adf files beside it are found from that path.
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(dir.file("c.obl")));
    ASSERT_EQ(loaded.getAssessmentCount(), 2u);
    const CAssessmentMgr* pQuiz = loaded.getAssessmentMgrFromShortName("quiz1");
    ASSERT_NE(pQuiz, nullptr);
    EXPECT_EQ(pQuiz->getAttributes().getTitle(), "First");
    // Question 2's second answer "D" is its right one, while question 1's second answer "B" is
    // not.
    EXPECT_EQ(pQuiz->getQuestionDataMgr().getQuestionDataForID(2)->getAnswerText(1), "D");
    EXPECT_TRUE(pQuiz->getQuestionDataMgr().getQuestionDataForID(2)->isAnswerCorrect(1));
    EXPECT_FALSE(pQuiz->getQuestionDataMgr().getQuestionDataForID(1)->isAnswerCorrect(1));
    // Index 1 is the second listed member, so locations must keep the file's order.
    EXPECT_EQ(loaded.getDataFileLocationInfoArray()[1].getName(), "other.png");
    EXPECT_EQ(loaded.getDataFileLocationInfoArray()[1].getOffset(), 4);
    EXPECT_EQ(loaded.getDataFileLocationInfoArray()[1].getLength(), 6);
}

TEST(LoadDefinition, ReadsTextExactlyAndIgnoresUnknownElements)
{
    CTestTempDir dir;
    // CDATA must be kept verbatim, &amp; decoded, and the newline and blanks left untrimmed. The
    // unknown <hint> sibling must be skipped.
    std::string text = edited({{"<text>Q one</text>", "<text><![CDATA[a <b>]]> &amp; c\n  d </text><hint>x</hint>"},
                               {"<reference>R one</reference>", "<reference>  </reference>"}});
    ASSERT_TRUE(writeTestFile(dir.file("c.qax"), text));
    ASSERT_TRUE(writeTestFile(dir.file("c.adf"), kValidData));
    CAssessmentsMgr loaded;
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(dir.file("c.obl")));
    const CQuestionData* pQuestion =
        loaded.getAssessmentMgrFromShortName("quiz1")->getQuestionDataMgr().getQuestionDataForID(1);
    EXPECT_EQ(pQuestion->getQuestion(), "a <b> & c\n  d ");
    // A reference of blanks only must be kept as is, not trimmed to empty.
    EXPECT_EQ(pQuestion->getReferenceText(), "  ");
}

class RejectTest : public ::testing::TestWithParam<SRejectCase> {};

TEST_P(RejectTest, LoadFailsWithAnErrorAndLeavesNothing)
{
    const SRejectCase& c = GetParam();
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("c.qax"), edited(c.m_edits)));
    if (c.m_bDataFilePresent) {
        ASSERT_TRUE(writeTestFile(dir.file("c.adf"), kValidData));
    }

    // Starting from filled sample data shows that a failed load clears what the manager held,
    // which the last two checks confirm.
    CAssessmentsMgr assessments = makeSampleAssessments();
    CErrorLogRecorder log;
    EXPECT_FALSE(assessments.parseGeneratedOutputFiles(dir.file("c.obl")));
    EXPECT_FALSE(log.errors().empty());
    // The message must name the definition file as well as give the reason.
    EXPECT_TRUE(log.allErrors().Contains("c.qax")) << log.allErrors();
    EXPECT_TRUE(log.allErrors().Contains(wxString::FromUTF8(c.m_pszReason))) << log.allErrors();
    EXPECT_EQ(assessments.getAssessmentCount(), 0u);
    EXPECT_EQ(assessments.getDataFileLocationInfoArray().GetCount(), 0u);
}

// Each case's name becomes the test name through the lambda at the end. Several edits reach
// further than they look. truncated_xml drops the data block and the closing root, leaving
// elements open. The 130000 open <x> elements must be reported as too deep, not as malformed.
// wrong_root renames the closing tag too. sum_beyond_int gives offset and length both the largest
// 32-bit int, so their sum exceeds int, and it must still be reported as past the end.
INSTANTIATE_TEST_SUITE_P(
    Faults, RejectTest,
    ::testing::Values(
        // the file as a whole
        SRejectCase{"malformed_xml", "XML is malformed at line", {{"</assessments>", "</assessment>"}}},
        SRejectCase{"truncated_xml", "XML is malformed at line", {{kDataFileBlock + "\n</assessments>", "<dataFile>"}}},
        SRejectCase{"not_xml", "XML is malformed at line 1", {{"<?xml", "garbage <?xml"}}},
        SRejectCase{"nested_130000_deep", "too deeply nested", {{"<dataFile>", repeated("<x>", 130000)}}},
        SRejectCase{"external_entity", "external entities are not allowed",
                    {{"<assessments version=\"1\">",
                      "<!DOCTYPE assessments [<!ENTITY e SYSTEM \"/etc/passwd\">]><assessments version=\"1\">"},
                     {"<title>First</title>", "<title>&e;</title>"}}},
        SRejectCase{"wrong_root", "root element is <quizzes>", {{"assessments", "quizzes"}}},
        SRejectCase{"unsupported_version", "version 2", {{"version=\"1\">", "version=\"2\">"}}},
        SRejectCase{"missing_version", "no 'version'", {{"<assessments version=\"1\">", "<assessments>"}}},
        SRejectCase{"missing_data_file", "c.adf' is missing", {}, false},
        SRejectCase{"missing_dataFile_element", "no <dataFile>", {{kDataFileBlock, ""}}},
        // locations
        SRejectCase{"negative_offset", "negative offset", {{"offset=\"4\"", "offset=\"-1\""}}},
        SRejectCase{"negative_length", "negative offset or length", {{"length=\"6\"", "length=\"-6\""}}},
        SRejectCase{"range_past_end", "past the end", {{"length=\"6\"", "length=\"7\""}}},
        SRejectCase{"offset_past_end", "past the end", {{"offset=\"4\"", "offset=\"11\""}}},
        SRejectCase{"offset_beyond_int", "not a whole number", {{"offset=\"4\"", "offset=\"4294967300\""}}},
        SRejectCase{"sum_beyond_int", "past the end", {{"offset=\"4\" length=\"6\"", "offset=\"2147483647\" length=\"2147483647\""}}},
        SRejectCase{"offset_not_a_number", "not a whole number", {{"offset=\"4\"", "offset=\"4x\""}}},
        SRejectCase{"offset_with_blank", "not a whole number", {{"offset=\"4\"", "offset=\" 4\""}}},
        SRejectCase{"offset_missing", "no 'offset'", {{"offset=\"4\" ", ""}}},
        SRejectCase{"member_listed_twice", "listed twice", {{"name=\"other.png\"", "name=\"top.png\""}}},
        SRejectCase{"member_parent_path", "not one plain file name", {{"name=\"other.png\"", "name=\"../other.png\""}}},
        SRejectCase{"member_dot_dot", "not one plain file name", {{"name=\"other.png\"", "name=\"..\""}}},
        SRejectCase{"member_dot", "not one plain file name", {{"name=\"other.png\"", "name=\".\""}}},
        SRejectCase{"member_in_folder", "not one plain file name", {{"name=\"other.png\"", "name=\"img/other.png\""}}},
        SRejectCase{"member_backslash", "not one plain file name", {{"name=\"other.png\"", "name=\"img\\other.png\""}}},
        SRejectCase{"member_absolute", "not one plain file name", {{"name=\"other.png\"", "name=\"/etc/passwd\""}}},
        SRejectCase{"member_tab", "not one plain file name", {{"name=\"other.png\"", "name=\"a&#9;b.png\""}}},
        SRejectCase{"member_newline", "not one plain file name", {{"name=\"other.png\"", "name=\"a&#10;b.png\""}}},
        SRejectCase{"member_empty_name", "not one plain file name", {{"name=\"other.png\"", "name=\"\""}}},
        // assessments and questions
        SRejectCase{"duplicate_question_id", "question id 1 twice", {{"<question id=\"2\">", "<question id=\"1\">"}}},
        SRejectCase{"question_id_missing", "no 'id'", {{"<question id=\"2\">", "<question>"}}},
        SRejectCase{"question_id_not_a_number", "not a whole number", {{"<question id=\"2\">", "<question id=\"two\">"}}},
        SRejectCase{"duplicate_short_name", "'quiz1' is empty or used twice", {{"shortName=\"quiz2\"", "shortName=\"quiz1\""}}},
        SRejectCase{"empty_short_name", "empty or used twice", {{"shortName=\"quiz2\"", "shortName=\"\""}}},
        SRejectCase{"short_name_missing", "no 'shortName'", {{"<assessment shortName=\"quiz2\">", "<assessment>"}}},
        SRejectCase{"text_missing", "no <text>", {{"<text>Q two</text>", ""}}},
        SRejectCase{"reference_missing", "no <reference>", {{"<reference>R two</reference>", ""}}},
        SRejectCase{"answers_missing", "no <answers>", {{kQuestionTwoAnswers, ""}}},
        SRejectCase{"no_answers", "has no answers", {{kQuestionTwoAnswers, "<answers/>"}}},
        SRejectCase{"no_right_answer", "no right answer", {{"<answer correct=\"true\">D</answer>", "<answer>D</answer>"}}},
        SRejectCase{"bad_correct_flag", "correct=\"no\"", {{"correct=\"false\"", "correct=\"no\""}}},
        SRejectCase{"questions_missing", "no <questions>", {{kQuizTwoQuestions, ""}}},
        SRejectCase{"no_questions", "has no questions", {{kQuizTwoQuestions, "<questions/>"}}},
        SRejectCase{"attributes_missing", "no <attributes>", {{"<attributes/>", ""}}},
        // pictures
        SRejectCase{"unknown_picture_id", "unknown picture 'sky'", {{"id=\"banner\"", "id=\"sky\""}}},
        SRejectCase{"picture_listed_twice", "lists the picture 'banner' twice",
                    {{"<image id=\"banner\" member=\"top.png\"/>",
                      "<image id=\"banner\" member=\"top.png\"/><image id=\"banner\" member=\"other.png\"/>"}}},
        SRejectCase{"picture_member_missing", "does not hold", {{"member=\"top.png\"", "member=\"gone.png\""}}},
        SRejectCase{"picture_without_member", "no 'member'", {{" member=\"top.png\"", ""}}},
        SRejectCase{"question_picture_not_listed", "does not list", {{"<question id=\"2\">", "<question id=\"2\" image=\"review\">"}}},
        SRejectCase{"question_picture_unknown", "unknown picture 'sky'", {{"<question id=\"2\">", "<question id=\"2\" image=\"sky\">"}}}),
    [](const ::testing::TestParamInfo<SRejectCase>& info) { return std::string(info.param.m_pszName); });

TEST(GeneratedFiles, RelativeCoursePathStaysInItsFolder)
{
    CTestTempDir dir;
    const wxString strPrevious = wxGetCwd();
    // The working directory is changed so that the bare name "c.obl" resolves into the temporary
    // folder.
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    bool bStored = makeSampleAssessments().storeGeneratedOutputFiles("c.obl", makeSampleMembers());
    CAssessmentsMgr loaded;
    bool bLoaded = loaded.parseGeneratedOutputFiles("c.obl");
    // The previous directory is restored before any check, so a failing expectation cannot leave
    // the process working in the temporary folder.
    wxSetWorkingDirectory(strPrevious);
    EXPECT_TRUE(bStored);
    EXPECT_TRUE(bLoaded);
    // Both files must land in the temporary folder and nowhere else.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<wxString>{"c.adf", "c.qax"}));
}

// Each added assessment was once checked against all the others, so 40,000
// took 5.7 s to load (5.1 s of it the adds). With the short names in a
// set the adds take linear time (the time for four times the adds over the
// time for the adds). The whole load's time is measured by the XML
// benchmark, not here.
TEST(GeneratedFiles, FortyThousandAssessmentsAreAddedInLinearTime)
{
    const unsigned nCount = 40000;
    std::vector<CAssessmentMgr> assessments;
    for (unsigned i = 0; i < nCount; ++i)
        assessments.emplace_back(wxString::Format("quiz%u", i));
    std::unique_ptr<CAssessmentsMgr> pManager;
    // Each measured run starts from a new manager and adds the first n assessments; the value
    // returned for a run is the CPU time of those adds.
    EXPECT_TRUE(growsLinearly(nCount / kLinearGrowthFactor, [&](size_t n) {
        pManager = std::make_unique<CAssessmentsMgr>();
        return cpuSecondsOf([&] {
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(pManager->addAssessment(assessments[i]));
            // Re-adding an assessment from the middle must be refused as a repeated short name,
            // which exercises the name check at full size.
            EXPECT_FALSE(pManager->addAssessment(assessments[n / 2]));
        });
    }));
    // The last adds were all of them.
    ASSERT_TRUE(pManager);
    EXPECT_EQ(pManager->getAssessmentCount(), nCount);
}

TEST(GeneratedFiles, FortyThousandAssessmentsLoadAndAreFoundByName)
{
    const unsigned nCount = 40000;
    // Each assessment is the smallest one that loads: empty attributes and one question with one
    // right answer.
    std::string definition = "<assessments version=\"1\">";
    for (unsigned i = 0; i < nCount; ++i) {
        definition += "<assessment shortName=\"quiz" + std::to_string(i) +
                      "\"><attributes/><questions><question id=\"1\"><text>Q</text><reference>R</reference>"
                      "<answers><answer correct=\"true\">A</answer></answers></question></questions></assessment>";
    }
    // An empty <dataFile/> matches the empty data file written below, so there are no locations to
    // check.
    definition += "<dataFile/></assessments>";
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("c.qax"), definition));
    // The data file must exist even when it holds nothing, since loading rejects a missing one.
    ASSERT_TRUE(writeTestFile(dir.file("c.adf"), ""));

    CAssessmentsMgr loaded;
    CErrorLogRecorder log;
    ASSERT_TRUE(loaded.parseGeneratedOutputFiles(dir.file("c.obl"))) << log.allErrors();
    EXPECT_EQ(loaded.getAssessmentCount(), nCount);
    ASSERT_NE(loaded.getAssessmentMgrFromShortName("quiz39999"), nullptr);
    // Lookup by name must return the very object at the matching index, which shows the load keeps
    // file order at the first and last positions.
    EXPECT_EQ(loaded.getAssessmentMgrFromShortName("quiz39999"), loaded.getAssessmentAtIndex(nCount - 1));
    EXPECT_EQ(loaded.getAssessmentMgrFromShortName("quiz0"), loaded.getAssessmentAtIndex(0));
}
