/*
 * Tests the course reader, which loads an OBL course file into the data manager m_dm. Each course
 * is made in one of two ways: by running the builder program on a source folder, or by writing an
 * exact member list with the builder's library. Each test then loads the course with
 * COBLFileParser and checks what m_dm holds: rendered text, table of contents, supplemental data,
 * notes and assessments. OBLHostileTest runs HostileCase entries that must be refused with a given
 * message, with no new file beside the course and no escape file above the working folder. The
 * last tests compare the committed tutorial course and background picture with fresh builds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "CourseTestSupport.h"
#include "ErrorLogRecorder.h"
#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "docmodel/TOCInfo.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "velmodata/TextCodec.h"

namespace {

// Course text of the sample: a tag definition, a background link, one table of contents entry,
// inline ~...~ marks and note references; SampleCourseLoadsEveryMember pins how each renders, e.g.
// ~B~ as {tag:B} and ~2~ as {rest2}.
const char kSampleText[] =
    "<tag B=0,0,255>\n"
    "<backgrnd big.png>\n"
    "<toc 1 \"Start\">\n"
    "Hello ~B~blue world.~2~\n"
    "See~{C1} and~{G1}.\n"
    "<assessment quiz1>\n";

// One assessment, quiz1, whose image top.png is the member at offset 0, length 5 of the data file;
// the sample's assessments.adf holds exactly the five bytes "12345" that getAssessmentLinkFileData
// must return.
const char kSampleQax[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<assessments version=\"1\"><assessment shortName=\"quiz1\"><attributes>"
    "<image id=\"banner\" member=\"top.png\"/></attributes><questions><question id=\"3\">"
    "<text>Which?</text><reference>This one.</reference><answers><answer correct=\"true\">this</answer>"
    "<answer>that</answer></answers></question></questions></assessment>"
    "<dataFile><member name=\"top.png\" offset=\"0\" length=\"5\"/></dataFile></assessments>\n";

// Every name in a folder, files and folders, hidden ones too.
std::set<wxString> namesIn(const wxString& strDir)
{
    std::set<wxString> names;
    wxDir dir(strDir);
    wxString strName;
    // Hidden names are included so that a leftover dot file also shows up when the before and
    // after sets are compared.
    for (bool bMore = dir.GetFirst(&strName, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); bMore;
         bMore = dir.GetNext(&strName))
        names.insert(strName);
    return names;
}

// lstat does not follow a symbolic link, so a dangling link also counts as an existing path.
bool pathExists(const wxString& strPath)
{
    struct stat info;
    return lstat(strPath.utf8_string().c_str(), &info) == 0;
}

// Fixture on CImportTest, whose m_dm, m_filesDir, workDir() and workFile() the tests use; the
// helpers below make courses and load them into that one data manager.
class OBLCourseTest : public CImportTest {
protected:
    // Source folder of the sample course as relative path to content: a 40000-byte picture, a name
    // with a blank, an empty file, course and glossary notes, and an assessment definition with
    // its five-byte data file.
    std::map<std::string, std::string> sampleSource() const
    {
        return {
            {"course.txt", kSampleText},
            {"media/big.png", patternBytes(40000, 1)},
            {"media/with blank.wav", patternBytes(100, 2)},
            {"media/Empty.txt", ""},
            {"course_notes.xml", notesXml(2, {noteDataXml(1, "", "A course note.")})},
            {"glossary_notes.xml", notesXml(5, {noteDataXml(4, "Term", "Its meaning.", "T")})},
            {"assessments.qax", kSampleQax},
            {"assessments.adf", "12345"},
        };
    }

    // Builds a course from the sources with the builder program.
    wxString buildCourse(const std::map<std::string, std::string>& source, const wxString& strName = "lesson.obl",
                         const wxString& strTitle = wxString())
    {
        // The source folder is owned by m_sources through unique_ptr, so it lives until the
        // fixture ends rather than only for this call.
        CTestTempDir* pSource = new CTestTempDir;
        m_sources.emplace_back(pSource);
        EXPECT_TRUE(writeSourceFolder(pSource->path(), source));
        const wxString strPath = m_filesDir.file(strName);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; on failure the path is still returned and the following load is what
        // fails.
        EXPECT_TRUE(runCourseBuilder(pSource->path(), strPath, strTitle));
        return strPath;
    }

    // Writes a course of exactly these members, as the builder's library
    // writes any members, good or not.
    wxString writeMembers(const std::vector<CCourseBuilder::CMember>& members, const wxString& strTitle,
                          const wxString& strName = "hostile.obl")
    {
        // The members are written as given, with no checks, so tests can add bad names, duplicates
        // or corrupted bytes.
        CCourseBuilder builder;
        const wxString strPath = m_filesDir.file(strName);
        EXPECT_TRUE(builder.writeCourse(members, strTitle, strPath)) << builder.getError();
        return strPath;
    }

    // The members of the sample course, to be changed by a test.
    std::vector<CCourseBuilder::CMember> sampleMembers(const wxString& strTitle = "T")
    {
        // The members carry their bytes in m_bytes, so this temporary source folder may go when
        // the function returns.
        CTestTempDir source;
        EXPECT_TRUE(writeSourceFolder(source.path(), sampleSource()));
        CCourseBuilder builder;
        std::vector<CCourseBuilder::CMember> members;
        EXPECT_TRUE(builder.collectMembers(source.path(), strTitle, members)) << builder.getError();
        return members;
    }

    bool load(const wxString& strCoursePath)
    {
        // A fresh parser is made for each load, but m_dm is shared; tests that load more than once
        // call initPerFileParams between loads.
        COBLFileParser parser(&m_dm, strCoursePath);
        return parser.load();
    }

    // A failed lookup returns a marker text rather than an empty string, so a missing item cannot
    // pass as the expected empty content of EMPTY.TXT.
    std::string extracted(const wxString& strName)
    {
        wxString strPath;
        if (!m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, strName, strPath))
            return "<not extracted>";
        return readTestFile(strPath);
    }

    std::vector<std::unique_ptr<CTestTempDir>> m_sources;
};

}  // namespace

// Builds the whole sample, loads it, and checks every part of the result together with the
// leftover files in the working folder.
TEST_F(OBLCourseTest, SampleCourseLoadsEveryMember)
{
    const wxString strCourse = buildCourse(sampleSource());
    CErrorLogRecorder errors;
    ASSERT_TRUE(load(strCourse)) << errors.allErrors();

    EXPECT_EQ(m_dm.getFileName().GetFullPath(), strCourse);
    EXPECT_EQ(m_dm.getEmbeddedFileTitle(), "lesson");
    EXPECT_EQ(renderedText().utf8_string(), "{link:backgrnd}Hello{tag:B} blue{tag} world.{rest2}\nSee{C1} and{G1} .\n"
                              "{link:assessment}");
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 1u);
    ASSERT_EQ(m_dm.getTOCInfo()->GetCount(), 1u);
    EXPECT_EQ(m_dm.getTOCInfo()->Item(0)->GetData()->getTitle(), "Start");

    // Left behind: the members still needed, never the archive or the text.
    EXPECT_EQ(namesIn(workDir()), (std::set<wxString>{"lesson.adz", "lesson.dtz", "lesson.qcn", "lesson.qgn",
                                                              "lesson.qax", "lesson.adf"}));

    // Supplemental data: the items come back unscrambled, blocks and all.
    EXPECT_EQ(m_dm.getOBLDataFileLocationInfo()->GetCount(), 3u);
    EXPECT_EQ(extracted("big.png"), patternBytes(40000, 1));
    EXPECT_EQ(extracted("with blank.wav"), patternBytes(100, 2));
    // The empty source file Empty.txt is looked up as EMPTY.TXT, and its content must come back
    // empty rather than as the not-extracted marker.
    EXPECT_EQ(extracted("EMPTY.TXT"), "");

    // Notes.
    ASSERT_EQ(m_dm.getCourseNotesManager()->getCount(), 1u);
    EXPECT_EQ(m_dm.getCourseNotesManager()->getDataAtNum(1)->getData(), "A course note.");
    ASSERT_EQ(m_dm.getGlossaryNotesManager()->getCount(), 1u);
    EXPECT_EQ(m_dm.getGlossaryNotesManager()->getDataAtNum(4)->getTitle(), "Term");
    // notesXml's first argument, 5 for the glossary, comes back as the manager's next note number,
    // one past the stored note 4.
    EXPECT_EQ(m_dm.getGlossaryNotesManager()->getNextNum(), 5u);
    EXPECT_EQ(m_dm.getQuorNotesManager()->getCount(), 0u);
    EXPECT_EQ(m_dm.getUserNotesManager()->getCount(), 0u);
    // Loading by itself must leave the data manager unmodified.
    EXPECT_FALSE(m_dm.getModifiedFlag());

    // Assessments, with their picture.
    ASSERT_NE(m_dm.getAssessmentsMgr()->getAssessmentMgrFromShortName("quiz1"), nullptr);
    std::vector<unsigned char> picture;
    ASSERT_TRUE(m_dm.getAssessmentLinkFileData("top.png", picture));
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "12345");

    EXPECT_TRUE(errors.errors().empty()) << errors.allErrors();
}

// A course of text alone: its title "Just" names the only two work members, and there are no data
// items or assessments.
TEST_F(OBLCourseTest, CourseWithoutNotesOrAssessmentsOrMediaLoads)
{
    const wxString strCourse = buildCourse({{"course.txt", "Just words.\n"}}, "plain.obl", "Just");
    ASSERT_TRUE(load(strCourse));
    EXPECT_EQ(renderedText().utf8_string(), "Just words.\n");
    EXPECT_EQ(m_dm.getOBLDataFileLocationInfo()->GetCount(), 0u);
    EXPECT_EQ(m_dm.getAssessmentsMgr()->getAssessmentCount(), 0u);
    EXPECT_EQ(namesIn(workDir()), (std::set<wxString>{"Just.adz", "Just.dtz"}));
}

// Each case stores the location member (.adz) as given and checks the parsed list of name, offset
// and length triples.
TEST_F(OBLCourseTest, LocationListEdgeCases)
{
    const struct {
        const char* name;
        std::string adz;  // the member as stored
        std::vector<std::tuple<std::wstring, int, int>> locations;
    } cases[] = {
        {"empty_member", "", {}},
        {"marker_only", CCourseBuilder::scrambleLocationList(""), {}},
        {"blank_kept", CCourseBuilder::scrambleLocationList("my file.png,0,4\n\n"), {{L"my file.png", 0, 4}}},
        // ':' and '@' lie inside glibc's reading of "9-_" as a range; here
        // they end the name, and the numbers then stay 0.
        {"outside_set_ends_name", CCourseBuilder::scrambleLocationList("a:b.png,0,4\nc@d,1,1\n"),
         {{L"a", 0, 0}, {L"c", 0, 0}}},
        {"no_name", CCourseBuilder::scrambleLocationList(",1,2\n"), {{L"", 0, 0}}},
        {"long_name_cut", CCourseBuilder::scrambleLocationList(std::string(300, 'n') + ",1,2\n"),
         {{std::wstring(259, L'n'), 0, 0}}},
        {"crlf_lines", CCourseBuilder::scrambleLocationList("x.png,1,2\r\ny.png,3,1\r\n"),
         {{L"x.png", 1, 2}, {L"y.png", 3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets m_dm so that one case's location list does not add to the next.
        ASSERT_TRUE(m_dm.initPerFileParams());
        const std::vector<CCourseBuilder::CMember> members = {
            {"T.obz", "text\n"}, {"T.adz", c.adz}, {"T.dtz", "0123456789"}};
        ASSERT_TRUE(load(writeMembers(members, "T")));
        CDataFileLocationInfoList* pList = m_dm.getOBLDataFileLocationInfo();
        ASSERT_EQ(pList->GetCount(), c.locations.size());
        size_t i = 0;
        for (const CDataFileLocationInfo* pInfo : *pList) {
            EXPECT_EQ(pInfo->getName().ToStdWstring(), std::get<0>(c.locations[i]));
            EXPECT_EQ(pInfo->getOffset(), std::get<1>(c.locations[i]));
            EXPECT_EQ(pInfo->getLength(), std::get<2>(c.locations[i]));
            ++i;
        }
    }
}

// A location member with bytes but without the scrambled form is refused with a message box, not
// the error log.
TEST_F(OBLCourseTest, LocationMemberWithoutMarkerIsRefused)
{
    CMessageRecorder messages;
    const std::vector<CCourseBuilder::CMember> members = {{"T.obz", "text\n"}, {"T.adz", "xy,0,0\n"}, {"T.dtz", ""}};
    EXPECT_FALSE(load(writeMembers(members, "T")));
    EXPECT_EQ(messages.lastText(), "The OBL file in this format is no longer supported.  Contact customer support "
                                   "for additional help.");
}

// Hostile courses: each is refused with a clear message, and nothing is
// written outside the working folder.
struct HostileCase {
    // Case name; also the gtest test name and the text PrintTo prints.
    const char* name;
    // Makes the course file from the sample's members; strEscape is a name
    // unique to the run that an escape would create.
    std::function<wxString(class OBLHostileTest&, const wxString& strEscape)> make;
    bool bMessageBox;      // told in a message box, else in the error log
    const char* reason;    // what the message says
};

// gtest prints a parameter with PrintTo in failure messages; this shows the case name instead of
// the raw struct.
void PrintTo(const HostileCase& c, std::ostream* pOut) { *pOut << c.name; }

// Makes the fixture's protected helpers public, so the HostileCase lambdas, which get the fixture
// by reference, can call them.
class OBLHostileTest : public OBLCourseTest, public ::testing::WithParamInterface<HostileCase> {
public:
    using OBLCourseTest::sampleMembers;
    using OBLCourseTest::writeMembers;
    using OBLCourseTest::buildCourse;
    using OBLCourseTest::sampleSource;
    const CTestTempDir& filesDir() const { return m_filesDir; }
};

// Makes the bad course, loads it, and checks the expected message, that nothing new appears beside
// the course, and that no escape name exists above the working folder.
TEST_P(OBLHostileTest, IsRefused)
{
    // A name no earlier run can have left behind.
    const wxString strEscape = wxString::Format("qv-escape-%d-%s", int(getpid()), GetParam().name);
    // make runs before the snapshot, so the course file itself is part of filesBefore.
    const wxString strCourse = GetParam().make(*this, strEscape);
    const std::set<wxString> filesBefore = namesIn(m_filesDir.path());
    // The working folder is a folder of its own; an escape would land in
    // its parent, grandparent or the root.
    const wxString strParent = workDir().BeforeLast('/').BeforeLast('/');
    // With a trailing '/', as in /tmp/r/work/, the first cut gives /tmp/r/work and the second
    // gives /tmp/r.
    const wxString strGrandParent = strParent.BeforeLast('/');

    CErrorLogRecorder errors;
    CMessageRecorder messages;
    EXPECT_FALSE(load(strCourse));
    // bMessageBox chooses the recorder; reason only has to be contained in the text, not match it
    // whole.
    const wxString strTold = GetParam().bMessageBox ? messages.lastText() : errors.allErrors();
    EXPECT_TRUE(strTold.Contains(GetParam().reason)) << strTold;

    EXPECT_EQ(namesIn(m_filesDir.path()), filesBefore);
    // The empty string stands for the root, giving "/" followed by the escape name.
    for (const wxString& strDir : {strParent, strGrandParent, wxString()})
        EXPECT_FALSE(pathExists(strDir + "/" + strEscape)) << strDir;
    // The unscrambled archive never stays behind.
    EXPECT_FALSE(pathExists(workFile(wxFileName(strCourse).GetFullName())));
}

// Takes the members by value, so the caller's list stays unchanged; the default bytes are one
// character.
std::vector<CCourseBuilder::CMember> withMember(std::vector<CCourseBuilder::CMember> members, const wxString& strName,
                                                const std::string& bytes = "x")
{
    members.push_back({strName, bytes});
    return members;
}

// Replaces the bytes of every .adz member with the scrambled form of text, leaving the other
// members alone.
std::vector<CCourseBuilder::CMember> withLocations(std::vector<CCourseBuilder::CMember> members,
                                                   const std::string& text)
{
    for (CCourseBuilder::CMember& member : members) {
        if (member.m_strName.EndsWith(".adz"))
            member.m_bytes = CCourseBuilder::scrambleLocationList(text);
    }
    return members;
}

// Message fragments shared by several cases; each is matched with Contains.
const char kMember[] = "is not one plain file name";
const char kOutside[] = "does not lie inside the data file";
const char kDamaged[] = "The course archive is damaged or incomplete.";
const char kNotSupported[] = "is no longer supported.  Contact customer support for an updated version.";

// The last argument names each test after its case, so case names use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, OBLHostileTest,
    ::testing::Values(
        HostileCase{"member_parent_path",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        // A member named to land in the parent of the working folder.
                        return t.writeMembers(withMember(t.sampleMembers(), "../" + strEscape), "T");
                    },
                    false, kMember},
        HostileCase{"member_two_levels_up",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        return t.writeMembers(withMember(t.sampleMembers(), "../../" + strEscape), "T");
                    },
                    false, kMember},
        // The zip writer drops a leading "/": the stored name is patched.
        HostileCase{"member_absolute",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        // The name that is written and the name patched in for it both add one
                        // character before strEscape, so patching changes no length in the
                        // archive.
                        const wxString strPath = t.writeMembers(withMember(t.sampleMembers(), "Z" + strEscape), "T");
                        EXPECT_TRUE(patchCourseArchive(strPath, ("Z" + strEscape).utf8_string(),
                                                       ("/" + strEscape).utf8_string()));
                        return strPath;
                    },
                    false, kMember},
        HostileCase{"member_dot_slash",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        // Same trick as above with two characters, "ZZ" for "./".
                        const wxString strPath = t.writeMembers(withMember(t.sampleMembers(), "ZZ" + strEscape), "T");
                        EXPECT_TRUE(patchCourseArchive(strPath, ("ZZ" + strEscape).utf8_string(),
                                                       ("./" + strEscape).utf8_string()));
                        return strPath;
                    },
                    false, kMember},
        HostileCase{"member_folder",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        // A name ending in '/' with no bytes is a folder entry.
                        return t.writeMembers(withMember(t.sampleMembers(), strEscape + "/", ""), "T");
                    },
                    false, kMember},
        HostileCase{"member_twice",
                    [](OBLHostileTest& t, const wxString&) {
                        // The sample already has T.qcn, so this second member of that name meets
                        // an existing file and cannot be created.
                        return t.writeMembers(withMember(t.sampleMembers(), "T.qcn", "<notes_manager/>"), "T");
                    },
                    false, "cannot be created in the working folder"},
        HostileCase{"course_text_missing",
                    [](OBLHostileTest& t, const wxString&) {
                        // No .obz member, so there is no course text.
                        return t.writeMembers({{"T.adz", ""}, {"T.dtz", ""}}, "T");
                    },
                    false, "The course text is missing."},
        HostileCase{"location_list_missing",
                    [](OBLHostileTest& t, const wxString&) {
                        // No .adz member, so there is no location list.
                        return t.writeMembers({{"T.obz", "words\n"}, {"T.dtz", ""}}, "T");
                    },
                    false, "The location list of the course data is missing."},
        HostileCase{"title_parent_path",
                    [](OBLHostileTest& t, const wxString& strEscape) {
                        // The title itself carries "../../" and prefixes every member name; it is
                        // refused at the header with a message box.
                        const wxString strTitle = "../../" + strEscape;
                        std::vector<CCourseBuilder::CMember> members;
                        for (const char* pszExt : {"obz", "adz", "dtz"})
                            members.push_back({strTitle + "." + pszExt, "x"});
                        return t.writeMembers(members, strTitle);
                    },
                    true, kNotSupported},
        HostileCase{"title_with_separator",
                    [](OBLHostileTest& t, const wxString&) {
                        return t.writeMembers({{"a/b.obz", "x\n"}}, "a/b");
                    },
                    true, kNotSupported},
        HostileCase{"location_negative_offset",
                    [](OBLHostileTest& t, const wxString&) {
                        // Each location case puts one bad range for big.png in the list: a
                        // negative offset, an offset past the data, an offset too large for int,
                        // or a negative length.
                        return t.writeMembers(withLocations(t.sampleMembers(), "big.png,-5,10\n"), "T");
                    },
                    false, kOutside},
        HostileCase{"location_offset_past_the_data",
                    [](OBLHostileTest& t, const wxString&) {
                        return t.writeMembers(withLocations(t.sampleMembers(), "big.png,40141,1\n"), "T");
                    },
                    false, kOutside},
        HostileCase{"location_offset_beyond_int",
                    [](OBLHostileTest& t, const wxString&) {
                        return t.writeMembers(withLocations(t.sampleMembers(), "big.png,99999999999,1\n"), "T");
                    },
                    false, kOutside},
        HostileCase{"location_negative_length",
                    [](OBLHostileTest& t, const wxString&) {
                        return t.writeMembers(withLocations(t.sampleMembers(), "big.png,0,-1\n"), "T");
                    },
                    false, kOutside},
        HostileCase{"archive_cut_in_half",
                    [](OBLHostileTest& t, const wxString&) {
                        // Half the file is kept, so the archive ends partway through.
                        const wxString strPath = t.buildCourse(t.sampleSource(), "cut.obl");
                        const std::string bytes = readTestFile(strPath);
                        EXPECT_TRUE(writeTestFile(strPath, bytes.substr(0, bytes.size() / 2)));
                        return strPath;
                    },
                    false, kDamaged},
        HostileCase{"archive_end_record_cut",
                    [](OBLHostileTest& t, const wxString&) {
                        const wxString strPath = t.buildCourse(t.sampleSource(), "cut.obl");
                        const std::string bytes = readTestFile(strPath);
                        // Cutting the last ten bytes removes the end of the archive's closing
                        // record.
                        EXPECT_TRUE(writeTestFile(strPath, bytes.substr(0, bytes.size() - 10)));
                        return strPath;
                    },
                    false, kDamaged},
        HostileCase{"archive_empty",
                    [](OBLHostileTest& t, const wxString&) {
                        const wxString strPath = t.filesDir().file("empty.obl");
                        // Only the header lines, an encoding tag and the title, with no archive
                        // after them.
                        EXPECT_TRUE(writeTestFile(strPath, "<encver22>\nT\n"));
                        return strPath;
                    },
                    false, kDamaged},
        HostileCase{"wrong_encoding_version",
                    [](OBLHostileTest& t, const wxString&) {
                        const wxString strPath = t.buildCourse(t.sampleSource(), "old.obl");
                        std::string bytes = readTestFile(strPath);
                        // The ten-character tag "<encver21>" overwrites the first ten bytes, the
                        // same length as the current tag, so nothing after it moves.
                        bytes.replace(0, 10, "<encver21>");
                        EXPECT_TRUE(writeTestFile(strPath, bytes));
                        return strPath;
                    },
                    true, kNotSupported},
        HostileCase{"unterminated_command",
                    [](OBLHostileTest& t, const wxString&) {
                        std::map<std::string, std::string> source = t.sampleSource();
                        // The toc command has no closing '>'; the logged error quotes the command
                        // from '<' to the end of its line.
                        source["course.txt"] = "Fine words.\n<toc 1 \"Never closed\"\nmore\n";
                        return t.buildCourse(source, "open.obl");
                    },
                    false, "Parse Error: Unterminated command: <toc 1 \"Never closed\""}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// An unknown encoding tag gives exactly one message box, with its caption and the full file path,
// and leaves no data and no work file.
TEST_F(OBLCourseTest, WrongEncodingAddsNothingAndNamesTheFile)
{
    const wxString strCourse = buildCourse(sampleSource(), "old.obl");
    std::string bytes = readTestFile(strCourse);
    bytes.replace(0, 10, "<encver99>");
    ASSERT_TRUE(writeTestFile(strCourse, bytes));
    CMessageRecorder messages;
    EXPECT_FALSE(load(strCourse));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.lastText(), "The file '" + strCourse +
                                       "' is no longer supported.  Contact customer support for an updated version.");
    EXPECT_EQ(messages.messages()[0].m_strCaption, "Invalid File Format");
    // Nothing from the refused file reaches the data manager.
    EXPECT_EQ(m_dm.getDataSize(), 0u);
    EXPECT_TRUE(namesIn(workDir()).empty());
}

// A symbolic link is planted where lesson.qcn will be written.
TEST_F(OBLCourseTest, MemberIsNeverWrittenThroughALink)
{
    // A link where a member will land (left by anything at all): the
    // member is made new, so the load fails and the target is untouched.
    const wxString strVictim = m_filesDir.file("victim.txt");
    ASSERT_TRUE(writeTestFile(strVictim, "keep me"));
    ASSERT_EQ(symlink(strVictim.utf8_string().c_str(), workFile("lesson.qcn").utf8_string().c_str()), 0);
    CErrorLogRecorder errors;
    EXPECT_FALSE(load(buildCourse(sampleSource())));
    // The member is created only as a new file, so the link makes creation fail instead of writing
    // through it.
    EXPECT_TRUE(errors.allErrors().Contains("'lesson.qcn' cannot be created")) << errors.allErrors();
    EXPECT_EQ(readTestFile(strVictim), "keep me");

    // The members are private files.
    m_dm.initPerFileParams();
    ASSERT_TRUE(load(m_filesDir.file("lesson.obl")));
    struct stat info;
    ASSERT_EQ(lstat(workFile("lesson.dtz").utf8_string().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // A regular file that only its owner can read and write (0600).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A course file name with '#', '%', blanks and a non-ASCII letter, and a non-ASCII title, must
// load and extract as usual.
TEST_F(OBLCourseTest, PathsWithHashPercentAndBlanksLoad)
{
    // The archive is read from the file itself, never through a location
    // string that such characters would break.
    const wxString strCourse = buildCourse(sampleSource(), wxString::FromUTF8("my #1 100% caf\xC3\xA9.obl"),
                                           wxString::FromUTF8("Lesson 1 \xC3\xA9"));
    ASSERT_TRUE(load(strCourse));
    EXPECT_EQ(m_dm.getEmbeddedFileTitle(), wxString::FromUTF8("Lesson 1 \xC3\xA9"));
    EXPECT_EQ(extracted("big.png"), patternBytes(40000, 1));
}

// Runs one good and one refused load from a temporary current folder; neither may change the
// folder or write into it.
TEST_F(OBLCourseTest, WorkingDirectoryIsNeverChanged)
{
    CTestTempDir cwd;
    const wxString strOriginal = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(cwd.path()));
    const wxString strGood = buildCourse(sampleSource());
    const bool bGood = load(strGood);
    const wxString strAfterGood = wxGetCwd();
    m_dm.initPerFileParams();
    const bool bBad = load(writeMembers(withMember(sampleMembers(), "../x"), "T"));
    const wxString strAfterBad = wxGetCwd();
    // Restored before any check, so later tests run in the original folder whatever the results.
    wxSetWorkingDirectory(strOriginal);

    EXPECT_TRUE(bGood);
    EXPECT_FALSE(bBad);
    // The temporary folder's path ends in '/' and wxGetCwd's result does not, hence the appended
    // '/'.
    EXPECT_EQ(strAfterGood + "/", cwd.path());
    EXPECT_EQ(strAfterBad + "/", cwd.path());
    EXPECT_TRUE(namesIn(cwd.path()).empty());
}

// Each case adds one unreadable notes or assessments member to a minimal course and expects the
// load to fail with the logged text.
TEST_F(OBLCourseTest, NotesOrAssessmentsThatDoNotReadFailTheLoad)
{
    // Members the builder itself would refuse.
    const struct {
        CCourseBuilder::CMember member;
        const char* logged;
    } cases[] = {
        {{"N.qqn", "<note_data_coll/>"}, "The notes file 'N.qqn' cannot be read."},
        {{"N.qun", "not XML"}, "The notes file 'N.qun' cannot be read."},
        {{"N.qax", "<assessments version=\"1\"/>"}, "Failed to parse generated output assessment files."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_dm.initPerFileParams());
        CErrorLogRecorder errors;
        // Empty location and data members are enough for a course of one line of text.
        EXPECT_FALSE(load(writeMembers({{"N.obz", "x\n"}, {"N.adz", ""}, {"N.dtz", ""}, c.member}, "N")));
        EXPECT_TRUE(errors.allErrors().Contains(c.logged)) << errors.allErrors();
    }
}

// For each case the builder program must fail and leave no output file; at the end the files
// folder must still be empty.
TEST_F(OBLCourseTest, BuilderRefusesWhatTheReaderCouldNotRead)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> source;
        const char* title;
    } cases[] = {
        {"no_course_text", {{"media/a.png", "x"}}, "T"},
        {"media_name_outside_the_set", {{"course.txt", "x\n"}, {"media/a+b.png", "x"}}, "T"},
        {"media_names_differing_in_case", {{"course.txt", "x\n"}, {"media/a.png", "x"}, {"media/A.PNG", "y"}}, "T"},
        {"notes_that_do_not_read", {{"course.txt", "x\n"}, {"user_notes.xml", "<other/>"}}, "T"},
        {"assessment_definition_alone", {{"course.txt", "x\n"}, {"assessments.qax", kSampleQax}}, "T"},
        {"title_with_separator", {{"course.txt", "x\n"}}, "a/b"},
        {"title_with_trailing_blank", {{"course.txt", "x\n"}}, "ab "},
    };
    for (const auto& c : cases) {
        CTestTempDir source;
        ASSERT_TRUE(writeSourceFolder(source.path(), c.source));
        const wxString strOut = m_filesDir.file(wxString(c.name) + ".obl");
        EXPECT_FALSE(runCourseBuilder(source.path(), strOut, c.title)) << c.name;
        EXPECT_FALSE(pathExists(strOut)) << c.name;
    }
    EXPECT_EQ(namesIn(m_filesDir.path()).size(), 0u);
}

// ---- The tutorial course -------------------------------------------------

TEST_F(OBLCourseTest, CommittedTutorialIsWhatTheBuilderMakes)
{
    // Rebuilds the tutorial from its source folder to compare it with the committed course file.
    const wxString strCommitted = testSourcePath("resources/obl_files/QV_Tutorial.obl");
    const wxString strFresh = m_filesDir.file("QV_Tutorial.obl");
    ASSERT_TRUE(runCourseBuilder(testSourcePath("tools/coursebuilder/tutorial"), strFresh, "QV_Tutorial"));

    CCourseContents committed, fresh;
    ASSERT_TRUE(readCourseContents(strCommitted, committed));
    ASSERT_TRUE(readCourseContents(strFresh, fresh));
    // The committed course uses the current encoding tag.
    EXPECT_EQ(committed.m_strEncodingType, CTextCodec::kEncodingVersionCurrent);
    EXPECT_EQ(committed.m_strTitle, "QV_Tutorial");
    EXPECT_EQ(committed.m_strTitle, fresh.m_strTitle);
    // Same title and same members, compared before the whole files are compared byte for byte.
    EXPECT_EQ(committed.m_members, fresh.m_members);
    // On this machine the bytes are the same too (the archive's time
    // stamps are fixed).
    EXPECT_EQ(readTestFile(strCommitted), readTestFile(strFresh));
}

// Runs the background generator and compares its picture with the committed one pixel by pixel.
TEST_F(OBLCourseTest, CommittedBackgroundIsWhatItsGeneratorDraws)
{
    const wxString strFresh = m_filesDir.file("background.png");
    ASSERT_EQ(runProgram(QV_TUTORIAL_BACKGROUND_PATH, {strFresh.utf8_string()}), 0);
    // The PNG handler is registered only once, since the image loads below need it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage committed(testSourcePath("tools/coursebuilder/tutorial/media/tutorial_background.png"), wxBITMAP_TYPE_PNG);
    wxImage fresh(strFresh, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(committed.IsOk());
    ASSERT_TRUE(fresh.IsOk());
    ASSERT_EQ(committed.GetSize(), fresh.GetSize());
    // Width times height times three is the size of wxImage's RGB data; alpha is held apart and
    // not compared.
    const size_t nBytes = size_t(committed.GetWidth()) * committed.GetHeight() * 3;
    EXPECT_EQ(0, memcmp(committed.GetData(), fresh.GetData(), nBytes));
}

// Loads the committed tutorial with no errors and checks that it uses each feature the reader
// supports, by counting item types and link keywords over the data list.
TEST_F(OBLCourseTest, TutorialShowsWhatTheReaderDoes)
{
    CErrorLogRecorder errors;
    ASSERT_TRUE(load(testSourcePath("resources/obl_files/QV_Tutorial.obl"))) << errors.allErrors();
    EXPECT_TRUE(errors.errors().empty()) << errors.allErrors();

    // A background, colour tags, a speed link, pauses, a table of contents
    // and one note of each kind.
    std::map<wxString, int> links;
    std::map<eDataInfoType, int> items;
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        ++items[pNode->GetData()->getDataInfoType()];
        if (pNode->GetData()->isOfType(eDITLinkInfoRef))
            ++links[static_cast<CDITLinkInfoRef*>(pNode->GetData())->getLinkInfoListNode()->GetData()->getKeyword()];
    }
    EXPECT_EQ(links["backgrnd"], 1);
    EXPECT_EQ(links["speed"], 1);
    EXPECT_EQ(links["assessment"], 1);
    EXPECT_GE(m_dm.getTagInfo()->GetCount(), 1u);
    EXPECT_GE(items[eDITTagInfoRef], 2);
    EXPECT_GE(items[eDITRest], 1);
    EXPECT_GE(items[eDITSustain], 1);
    EXPECT_GE(m_dm.getTOCInfo()->GetCount(), 3u);
    EXPECT_EQ(items[eDITChangeView], 1);
    // Exactly one reference to each of the four kinds of note.
    for (eDataInfoType eType : {eDITCourseNoteRef, eDITGlossaryNoteRef, eDITQuorNoteRef, eDITUserNoteRef})
        EXPECT_EQ(items[eType], 1) << eType;
    // Each notes manager holds one note, numbered 1.
    for (CNotesManager* pNotes : std::initializer_list<CNotesManager*>{
             m_dm.getCourseNotesManager(), m_dm.getGlossaryNotesManager(), m_dm.getQuorNotesManager(),
             m_dm.getUserNotesManager()}) {
        ASSERT_EQ(pNotes->getCount(), 1u) << pNotes->getAlphaIdentifier();
        EXPECT_NE(pNotes->getDataAtNum(1), nullptr) << pNotes->getAlphaIdentifier();
    }
    EXPECT_NE(m_dm.getAssessmentsMgr()->getAssessmentMgrFromShortName("tutorial_quiz"), nullptr);
    // Every word reads with the background, and the picture comes back as
    // its generator drew it.
    EXPECT_NE(m_dm.getDataHeadNode(), nullptr);
    // Every word item must point to a background link node.
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->isOfType(eDITWord)) {
            ASSERT_NE(static_cast<CDITWord*>(pNode->GetData())->getBackgroundLinkInfoNode(), nullptr);
        }
    }
    EXPECT_EQ(extracted("tutorial_background.png"),
              readTestFile(testSourcePath("tools/coursebuilder/tutorial/media/tutorial_background.png")));
}
