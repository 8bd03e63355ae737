/*
 * Tests how CNotesManagerSerializer writes notes stores to XML and reads them back. Some tests
 * write a store to a file and inspect the tree with CXmlLoader. Others write a store, read it into
 * a fresh store and compare the notes. A table of hand-written documents checks the read result,
 * next number and note numbers for each one. The helpers build document text, write it to a
 * temporary file for reading, and walk element children while skipping text nodes. Each test makes
 * its own store and temporary folder, so tests share no state.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "TestFiles.h"
#include "notekeep/NotesManagerSerializer.h"
#include "xmlload/XmlLoader.h"

namespace {

// Largest 32-bit value. The table expects it wherever a number in the text is too large or
// negative.
constexpr wxUint32 kTop = std::numeric_limits<wxUint32>::max();

// Collects only element children, in document order. Text nodes such as indentation whitespace are
// skipped, so order checks compare element names alone.
std::vector<wxString> childElementNames(const wxXmlNode* pNode)
{
    std::vector<wxString> names;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(pChild->GetName());
    }
    return names;
}

// nSkip counts matching elements to pass over. The post-decrement tests the value before lowering
// it, so nSkip 1 returns the second match. Returns nullptr when there are not enough matches.
const wxXmlNode* childElement(const wxXmlNode* pNode, const wxString& strName, int nSkip = 0)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_ELEMENT_NODE && pChild->GetName() == strName && nSkip-- == 0)
            return pChild;
    }
    return nullptr;
}

// Reads a notes document given as text into the store, through a file as
// the program reads one.
bool loadStoreFromText(CNotesManager& store, const std::string& xml)
{
    // The temporary folder lives only for this call, and the file is written and read inside it.
    // If writing fails, false is returned and the store is untouched.
    CTestTempDir dir;
    const wxString strPath = dir.file("notes.xml");
    if (!writeTestFile(strPath, xml))
        return false;
    CNotesManagerSerializer serializer(&store, strPath);
    return serializer.loadFromFile();
}

// Carries no version element, so the table also covers notes written without one.
std::string noteXml(const std::string& children) { return "<note_data>" + children + "</note_data>"; }

// nextNum is inserted raw between the root's version and the collection. It may hold several
// elements or none.
std::string storeXml(const std::string& nextNum, const std::string& notes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notes_manager><version>01.00</version>" + nextNum +
           "<note_data_coll><version>01.00</version>" + notes + "</note_data_coll></notes_manager>";
}

// An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
// failed append.
void addNote(CNotesManager& store, const wxString& strTitle, const wxString& strData, const wxString& strSection)
{
    CNoteData note;
    note.setTitle(strTitle);
    note.setData(strData);
    note.setAlphaSection(strSection);
    ASSERT_TRUE(store.append(note));
}

// Two appended notes get numbers 1 and 2, so the written next_num is 3. The element order of root,
// collection and note is fixed.
TEST(NotesXML, WrittenTreeHasTheElementsInOrder)
{
    CTestTempDir dir;
    CGlossaryNotesManager store;
    addNote(store, "Alpha", "first", "A");
    addNote(store, "Beta", "second", "B");

    const wxString strPath = dir.file("glossary.xml");
    CNotesManagerSerializer writer(&store, strPath);
    ASSERT_TRUE(writer.storeToFile());

    wxXmlDocument doc;
    ASSERT_TRUE(CXmlLoader().loadFile(strPath, doc));
    const wxXmlNode* pRoot = doc.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "notes_manager");
    EXPECT_EQ(childElementNames(pRoot), (std::vector<wxString>{"version", "next_num", "note_data_coll"}));
    EXPECT_EQ(childElement(pRoot, "version")->GetNodeContent(), "01.00");
    EXPECT_EQ(childElement(pRoot, "next_num")->GetNodeContent(), "3");

    const wxXmlNode* pColl = childElement(pRoot, "note_data_coll");
    EXPECT_EQ(childElementNames(pColl), (std::vector<wxString>{"version", "note_data", "note_data"}));
    // A skip of 1 picks the second note, the one titled Beta with number 2.
    const wxXmlNode* pSecond = childElement(pColl, "note_data", 1);
    EXPECT_EQ(childElementNames(pSecond),
              (std::vector<wxString>{"version", "num", "title", "data", "alpha_section"}));
    EXPECT_EQ(childElement(pSecond, "num")->GetNodeContent(), "2");
    EXPECT_EQ(childElement(pSecond, "title")->GetNodeContent(), "Beta");
    EXPECT_EQ(childElement(pSecond, "data")->GetNodeContent(), "second");
    EXPECT_EQ(childElement(pSecond, "alpha_section")->GetNodeContent(), "B");
    EXPECT_TRUE(pRoot->GetAttributes() == nullptr);
}

// Removing the middle note leaves a gap in the numbers. The copy must keep both the gap and the
// next number 4, rather than renumbering or deriving 3 from the count.
TEST(NotesXML, RoundTripKeepsNumbersAndNextNumber)
{
    CTestTempDir dir;
    CUserNotesManager store;
    addNote(store, "", "first", "A");
    addNote(store, "", "second", "A");
    addNote(store, "", "third", "A");
    store.getDataColl().RemoveAt(1);  // numbers 1 and 3 remain, next 4

    wxFileName fileName(dir.file("doc.xml"));
    ASSERT_TRUE(store.storeDataToFile(fileName));

    CUserNotesManager copy;
    CNotesManagerSerializer reader(&copy, fileName.GetFullPath());
    ASSERT_TRUE(reader.loadFromFile());
    EXPECT_EQ(reader.getVersion(), "01.00");
    ASSERT_EQ(copy.getDataColl().GetCount(), 2u);
    EXPECT_EQ(copy.getDataAtIndex(0)->getNum(), 1u);
    EXPECT_EQ(copy.getDataAtIndex(0)->getData(), "first");
    EXPECT_EQ(copy.getDataAtIndex(1)->getNum(), 3u);
    EXPECT_EQ(copy.getDataAtIndex(1)->getData(), "third");
    EXPECT_EQ(copy.getNextNum(), 4u);
    // A freshly loaded store is not marked as modified.
    EXPECT_FALSE(copy.getModifiedFlag());
}

TEST(NotesXML, TextsSurviveTheRoundTrip)
{
    // Each text becomes a note's title, data and section. The texts cover markup characters, a
    // CDATA terminator, whitespace at the ends, \n and \r\n line ends, a tab and non-ASCII UTF-8.
    const wxString texts[] = {
        "",
        " ",
        "a < b && c > d",
        "<data>not an element</data>",
        "\"quoted\" and 'apostrophes'",
        "]]> and <![CDATA[x]]>",
        "first line\nsecond line\n",
        "\n",
        "  leading and trailing  ",
        "tab\there",
        "windows\r\nline end",
        wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac 5"),
    };
    CTestTempDir dir;
    CGlossaryNotesManager store;
    // An empty section is replaced by "A", because an empty section reads back as "A" (see
    // MissingAndEmptyChildrenKeepTheNewNotesValues).
    for (const wxString& strText : texts)
        addNote(store, strText, strText, strText.empty() ? wxString("A") : strText);

    wxFileName fileName(dir.file("texts.xml"));
    ASSERT_TRUE(store.storeDataToFile(fileName));

    CGlossaryNotesManager copy;
    CNotesManagerSerializer reader(&copy, fileName.GetFullPath());
    ASSERT_TRUE(reader.loadFromFile());
    ASSERT_EQ(copy.getDataColl().GetCount(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        const CNoteData* pNote = copy.getDataAtIndex(i);
        EXPECT_EQ(pNote->getData(), texts[i]) << "text " << i;
        EXPECT_EQ(pNote->getTitle(), texts[i]) << "title " << i;
        EXPECT_EQ(pNote->getAlphaSection(), texts[i].empty() ? wxString("A") : texts[i]) << "section " << i;
    }
}

TEST(NotesXML, CharactersXMLCannotHoldDoNotSpoilTheDocument)
{
    // Code points 0x1, 0xB and 0xC and the noncharacter U+FFFE are not allowed in XML 1.0. Each
    // one is expected to come back as one U+FFFD, and the notes after them must still read.
    const wxUniChar kReplacement(0xFFFD);
    CTestTempDir dir;
    CUserNotesManager store;
    // Bad characters are placed in both the title and the data, and in the middle and at the end
    // of a text.
    addNote(store, wxString("a") + wxUniChar(0x1) + "b", wxString("page") + wxUniChar(0xC) + "break", "A");
    addNote(store, "", wxString("x") + wxUniChar(0xFFFE) + "y" + wxUniChar(0xB), "A");
    addNote(store, "", "still here", "A");

    wxFileName fileName(dir.file("controls.xml"));
    ASSERT_TRUE(store.storeDataToFile(fileName));
    CUserNotesManager copy;
    CNotesManagerSerializer reader(&copy, fileName.GetFullPath());
    ASSERT_TRUE(reader.loadFromFile());
    ASSERT_EQ(copy.getDataColl().GetCount(), 3u);
    EXPECT_EQ(copy.getDataAtIndex(0)->getTitle(), wxString("a") + kReplacement + "b");
    EXPECT_EQ(copy.getDataAtIndex(0)->getData(), wxString("page") + kReplacement + "break");
    EXPECT_EQ(copy.getDataAtIndex(1)->getData(), wxString("x") + kReplacement + "y" + kReplacement);
    EXPECT_EQ(copy.getDataAtIndex(2)->getData(), "still here");
}

// What a hand-made or foreign notes document reads as.
struct ReadRow {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string xml;
    // Expected return value of the load.
    bool result;
    // Expected next number after the load, even a failed one. A store that has read nothing
    // reports 1.
    wxUint32 nextNum;
    // Expected note numbers, in collection order.
    std::vector<wxUint32> nums;
};

class NotesXMLReadTest : public ::testing::TestWithParam<ReadRow> {};

TEST_P(NotesXMLReadTest, ReadsAsExpected)
{
    const ReadRow& row = GetParam();
    CUserNotesManager store;
    // The store starts empty, so every number seen was read from the row's document.
    EXPECT_EQ(loadStoreFromText(store, row.xml), row.result);
    EXPECT_EQ(store.getNextNum(), row.nextNum);
    std::vector<wxUint32> nums;
    for (size_t i = 0; i < store.getDataColl().GetCount(); ++i)
        nums.push_back(store.getDataAtIndex(i)->getNum());
    EXPECT_EQ(nums, row.nums);
    // Loading never sets the modified flag, whether it succeeds or fails.
    EXPECT_FALSE(store.getModifiedFlag());
}

// Worked cases: LowNextNumIsRaised has next_num 2 with notes 5 and 3, and reads as 6, the largest
// number plus one. HigherNextNumIsKept keeps 10. An empty next_num with no notes reads as 0. A
// root of the wrong name or case fails and leaves the starting 1. 4294967297 and -1 both become
// kTop, and the next number then stays kTop instead of wrapping. Text after leading digits is
// ignored: " 12abc" gives 12 and "7x" gives 7.
const ReadRow kReadRows[] = {
    {"WrittenForm", storeXml("<next_num>3</next_num>", noteXml("<num>1</num>") + noteXml("<num>2</num>")), true, 3,
     {1, 2}},
    {"RootIsACollection", "<note_data_coll><version>01.00</version>" + noteXml("<num>1</num>") + "</note_data_coll>",
     false, 1, {}},
    {"RootNameIsCaseSensitive", "<Notes_Manager><next_num>7</next_num></Notes_Manager>", false, 1, {}},
    {"EmptyNextNumInAnEmptyStore", storeXml("<next_num/>", ""), true, 0, {}},
    {"EmptyNextNumIsRaisedAboveTheNotes", storeXml("<next_num></next_num>", noteXml("<num>4</num>")), true, 5, {4}},
    {"LowNextNumIsRaised", storeXml("<next_num>2</next_num>", noteXml("<num>5</num>") + noteXml("<num>3</num>")),
     true, 6, {5, 3}},
    {"EqualNextNumIsRaised", storeXml("<next_num>5</next_num>", noteXml("<num>5</num>")), true, 6, {5}},
    {"HigherNextNumIsKept", storeXml("<next_num>10</next_num>", noteXml("<num>2</num>")), true, 10, {2}},
    {"NextNumAfterTheCollectionAlsoCounts",
     "<notes_manager><note_data_coll>" + noteXml("<num>8</num>") + "</note_data_coll><next_num>1</next_num>"
     "</notes_manager>",
     true, 9, {8}},
    {"MissingNextNumKeepsTheStoresButIsRaised",
     "<notes_manager><note_data_coll>" + noteXml("<num>2</num>") + "</note_data_coll></notes_manager>", true, 3,
     {2}},
    {"RepeatedNextNumLastWins", storeXml("<next_num>4</next_num><next_num>9</next_num>", ""), true, 9, {}},
    {"UnknownChildrenAreIgnored",
     storeXml("<next_num>2</next_num><extra>5</extra>", noteXml("<num>1</num><colour>red</colour>") + "<other/>"),
     true, 2, {1}},
    {"IndentedDocument",
     "<notes_manager>\n  <version>01.00</version>\n  <next_num>2</next_num>\n  <note_data_coll>\n"
     "    <version>01.00</version>\n    <note_data>\n      <num>1</num>\n    </note_data>\n"
     "  </note_data_coll>\n</notes_manager>\n",
     true, 2, {1}},
    {"NumberBeyond32BitsIsTheLargest",
     storeXml("<next_num>1</next_num>", noteXml("<num>4294967297</num>")), true, kTop, {kTop}},
    {"NegativeNumberWrapsToTheLargest", storeXml("<next_num>1</next_num>", noteXml("<num>-1</num>")), true, kTop,
     {kTop}},
    {"NextNumBeyond32BitsIsTheLargest", storeXml("<next_num>99999999999</next_num>", ""), true, kTop, {}},
    {"NumberWithTrailingTextReadsItsDigits", storeXml("<next_num> 12abc</next_num>", noteXml("<num>7x</num>")),
     true, 12, {7}},
};

// The name lambda gives each instance its row's name, so a failure names the document.
INSTANTIATE_TEST_SUITE_P(Documents, NotesXMLReadTest, ::testing::ValuesIn(kReadRows),
                         [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

// The first note lacks version, title and section but still reads. Both notes carry number 2, so
// duplicate numbers are accepted.
TEST(NotesXML, ChildOrderOfANoteDoesNotMatter)
{
    CGlossaryNotesManager store;
    const std::string notes = noteXml("<data>text</data><num>2</num>") +
                              noteXml("<version>01.00</version><num>2</num><title>T</title><data>text</data>"
                                      "<alpha_section>A</alpha_section>");
    ASSERT_TRUE(loadStoreFromText(store, storeXml("<next_num>3</next_num>", notes)));
    ASSERT_EQ(store.getDataColl().GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(store.getDataAtIndex(i)->getNum(), 2u);
        EXPECT_EQ(store.getDataAtIndex(i)->getData(), "text");
    }
}

TEST(NotesXML, MissingAndEmptyChildrenKeepTheNewNotesValues)
{
    CGlossaryNotesManager store;
    // The three notes are: one without a section, one with empty or self-closed children, and one
    // with no children at all.
    const std::string notes = noteXml("<num>1</num><data>no section</data>") +
                              noteXml("<num>2</num><title></title><data/><alpha_section></alpha_section>") +
                              noteXml("");
    ASSERT_TRUE(loadStoreFromText(store, storeXml("<next_num>3</next_num>", notes)));
    ASSERT_EQ(store.getDataColl().GetCount(), 3u);
    // A missing or empty section keeps the new note's "A".
    EXPECT_EQ(store.getDataAtIndex(0)->getAlphaSection(), "A");
    EXPECT_EQ(store.getDataAtIndex(0)->getData(), "no section");
    EXPECT_EQ(store.getDataAtIndex(1)->getAlphaSection(), "A");
    EXPECT_TRUE(store.getDataAtIndex(1)->getTitle().empty());
    EXPECT_TRUE(store.getDataAtIndex(1)->getData().empty());
    // A note without a num element reads as number 0, and the given next_num 3 stands.
    EXPECT_EQ(store.getDataAtIndex(2)->getNum(), 0u);
    EXPECT_EQ(store.getDataAtIndex(2)->getAlphaSection(), "A");
}

TEST(NotesXML, ChildrenWithoutTextKeepTheValuesAndSurviveARoundTrip)
{
    // An element in place of the text holds no text either; read as an
    // empty section it would be written as one that reads back as "A".
    CGlossaryNotesManager store;
    // After the read, a store, load and second store must give identical bytes. This shows the
    // defaults written out read back the same.
    ASSERT_TRUE(loadStoreFromText(
        store, storeXml("<next_num>2</next_num>",
                        noteXml("<num>1</num><title><b/></title><data>d</data><alpha_section><x/></alpha_section>"))));
    ASSERT_EQ(store.getDataColl().GetCount(), 1u);
    EXPECT_EQ(store.getDataAtIndex(0)->getAlphaSection(), "A");
    EXPECT_TRUE(store.getDataAtIndex(0)->getTitle().empty());

    CTestTempDir dir;
    ASSERT_TRUE(CNotesManagerSerializer(&store, dir.file("a.xml")).storeToFile());
    CGlossaryNotesManager again;
    ASSERT_TRUE(CNotesManagerSerializer(&again, dir.file("a.xml")).loadFromFile());
    ASSERT_TRUE(CNotesManagerSerializer(&again, dir.file("b.xml")).storeToFile());
    EXPECT_EQ(readTestFile(dir.file("a.xml")), readTestFile(dir.file("b.xml")));
}

// When a child repeats, the later element overrides the earlier one.
TEST(NotesXML, RepeatedChildOfANoteLastWins)
{
    CUserNotesManager store;
    ASSERT_TRUE(loadStoreFromText(
        store, storeXml("<next_num>9</next_num>", noteXml("<num>1</num><data>old</data><num>8</num><data>new</data>"))));
    ASSERT_EQ(store.getDataColl().GetCount(), 1u);
    EXPECT_EQ(store.getDataAtIndex(0)->getNum(), 8u);
    EXPECT_EQ(store.getDataAtIndex(0)->getData(), "new");
}

// An unfamiliar version is accepted and reported by getVersion. A root with no next_num or
// collection still reads successfully.
TEST(NotesXML, VersionIsKeptAndNeverRejected)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("v.xml");
    ASSERT_TRUE(writeTestFile(strPath, "<notes_manager><version>07.50</version></notes_manager>"));
    CUserNotesManager store;
    CNotesManagerSerializer reader(&store, strPath);
    ASSERT_TRUE(reader.loadFromFile());
    EXPECT_EQ(reader.getVersion(), "07.50");
}

// Loading appends to the notes already present rather than replacing them. Two loads therefore
// give numbers 1, 2, 1, 2, while the next number stays 3.
TEST(NotesXML, ReadingTwiceGivesEveryNoteTwiceButNewNotesStayUnique)
{
    CTestTempDir dir;
    CUserNotesManager store;
    addNote(store, "", "one", "A");
    addNote(store, "", "two", "A");
    wxFileName fileName(dir.file("twice.xml"));
    ASSERT_TRUE(store.storeDataToFile(fileName));

    CUserNotesManager copy;
    // Set before loading to show that loading does not clear the flag.
    copy.setModifiedFlag(true);
    for (int i = 0; i < 2; ++i) {
        CNotesManagerSerializer reader(&copy, fileName.GetFullPath());
        ASSERT_TRUE(reader.loadFromFile());
    }
    ASSERT_EQ(copy.getDataColl().GetCount(), 4u);
    const wxUint32 expected[] = {1, 2, 1, 2};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(copy.getDataAtIndex(i)->getNum(), expected[i]);
    EXPECT_EQ(copy.getNextNum(), 3u);
    EXPECT_TRUE(copy.getModifiedFlag());  // loading leaves the flag alone

    CNoteData fresh;
    // The test expects append to write the assigned number 3 into fresh. The note lands at index
    // 4, after the four loaded notes.
    ASSERT_TRUE(copy.append(fresh));
    EXPECT_EQ(fresh.getNum(), 3u);
    size_t nIndex = 0;
    ASSERT_TRUE(copy.getArrayIndexFromNum(3, nIndex));
    EXPECT_EQ(nIndex, 4u);
}

// next_num 1 is raised to 3 by the loaded notes 1 and 2, so an append does not reuse a taken
// number.
TEST(NotesXML, AppendAfterReadingALowNextNumberGivesAnUnusedNumber)
{
    CUserNotesManager store;
    ASSERT_TRUE(loadStoreFromText(store, storeXml("<next_num>1</next_num>", noteXml("<num>1</num>") +
                                                                                noteXml("<num>2</num>"))));
    CNoteData note;
    ASSERT_TRUE(store.append(note));
    EXPECT_EQ(note.getNum(), 3u);
}

// None of the failed reads changes the store, which is checked at the end by next number 1 and
// count 0.
TEST(NotesXML, FileLevelFailures)
{
    CTestTempDir dir;
    CUserNotesManager store;
    {
        CNotesManagerSerializer reader(&store, dir.file("missing.xml"));
        EXPECT_FALSE(reader.loadFromFile());
    }
    {
        const wxString strPath = dir.file("broken.xml");
        ASSERT_TRUE(writeTestFile(strPath, "<notes_manager><next_num>5</next_num>"));
        CNotesManagerSerializer reader(&store, strPath);
        EXPECT_FALSE(reader.loadFromFile());
    }
    {
        // A megabyte of nesting once crashed the program when its tree was
        // freed; it is refused before any note is read.
        std::string deep = "<notes_manager><next_num>5</next_num>";
        // 130000 nested, unclosed collection elements. The reader must report the nesting through
        // getXMLLoadError.
        for (int i = 0; i < 130000; ++i)
            deep += "<note_data_coll>";
        const wxString strPath = dir.file("deep.xml");
        ASSERT_TRUE(writeTestFile(strPath, deep));
        CNotesManagerSerializer reader(&store, strPath);
        EXPECT_FALSE(reader.loadFromFile());
        EXPECT_TRUE(reader.getXMLLoadError().Contains("too deeply nested"));
    }
    EXPECT_EQ(store.getNextNum(), 1u);
    EXPECT_EQ(store.getCount(), 0u);

    // Storing into a folder that does not exist fails; the missing folders are not created.
    wxFileName noFolder(dir.file("no/such/folder/notes.xml"));
    EXPECT_FALSE(store.storeDataToFile(noFolder));
}

// The old 100000-byte file is longer than the new output, so the read succeeds only if none of the
// old content is left behind.
TEST(NotesXML, StoreReplacesAnExistingFileWhole)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("notes.qun");
    ASSERT_TRUE(writeTestFile(strPath, std::string(100000, 'x')));
    CUserNotesManager store;
    addNote(store, "", "short", "A");
    wxFileName fileName(strPath);
    ASSERT_TRUE(store.storeDataToFile(fileName));

    CUserNotesManager copy;
    CNotesManagerSerializer reader(&copy, strPath);
    ASSERT_TRUE(reader.loadFromFile());
    ASSERT_EQ(copy.getDataColl().GetCount(), 1u);
    EXPECT_EQ(copy.getDataAtIndex(0)->getData(), "short");
}

TEST(NotesXML, ElementsInsideAnotherDocument)
{
    CUserNotesManager store;
    addNote(store, "", "inside", "A");

    // The serializers get a null path because nothing is read from or written to a file.
    wxXmlNode parent(wxXML_ELEMENT_NODE, "user_notes");
    parent.AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "first"));
    CNotesManagerSerializer writer(&store, static_cast<const char*>(nullptr));
    // storeAsXML adds notes_manager after the parent's existing children.
    ASSERT_TRUE(writer.storeAsXML(&parent));
    EXPECT_EQ(childElementNames(&parent), (std::vector<wxString>{"first", "notes_manager"}));

    CUserNotesManager copy;
    CNotesManagerSerializer reader(&copy, static_cast<const char*>(nullptr));
    // The const_cast is needed because the helper returns a const node and loadFromXML takes a
    // non-const one.
    ASSERT_TRUE(reader.loadFromXML(const_cast<wxXmlNode*>(childElement(&parent, "notes_manager"))));
    ASSERT_EQ(copy.getDataColl().GetCount(), 1u);
    EXPECT_EQ(copy.getDataAtIndex(0)->getData(), "inside");
    // One note numbered 1 gives next number 2.
    EXPECT_EQ(copy.getNextNum(), 2u);

    // A null node fails to load, and a serializer with no store creates no XML.
    EXPECT_FALSE(reader.loadFromXML(nullptr));
    CNotesManagerSerializer detached(nullptr, static_cast<const char*>(nullptr));
    EXPECT_EQ(detached.createDataAsXML(), nullptr);
}

// The collection and note serializers each check the element's name. The note serializer also
// refuses a text node even when its name matches.
TEST(NotesXML, InnerLevelsRejectElementsOfOtherNames)
{
    wxXmlNode wrong(wxXML_ELEMENT_NODE, "note");
    CNoteDataArray notes;
    CNoteDataCollSerializer collReader(&notes, static_cast<const char*>(nullptr));
    EXPECT_FALSE(collReader.loadFromXML(&wrong));
    CNoteData note;
    CNoteDataSerializer noteReader(&note, static_cast<const char*>(nullptr));
    EXPECT_FALSE(noteReader.loadFromXML(&wrong));
    wxXmlNode text(wxXML_TEXT_NODE, "note_data");
    EXPECT_FALSE(noteReader.loadFromXML(&text));
}

TEST(NotesXML, LongCollectionKeepsItsOrder)
{
    // 5000 appended notes get numbers 1 through 5000 in order.
    constexpr int kCount = 5000;
    CTestTempDir dir;
    CUserNotesManager store;
    for (int i = 0; i < kCount; ++i) {
        CNoteData note;
        note.setData(wxString::Format("note %d", i));
        ASSERT_TRUE(store.append(note));
    }
    wxFileName fileName(dir.file("long.xml"));
    ASSERT_TRUE(store.storeDataToFile(fileName));

    CUserNotesManager copy;
    CNotesManagerSerializer reader(&copy, fileName.GetFullPath());
    ASSERT_TRUE(reader.loadFromFile());
    ASSERT_EQ(copy.getDataColl().GetCount(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        const CNoteData* pNote = copy.getDataAtIndex(i);
        // ASSERT stops the test at the first mismatch instead of reporting thousands of failures.
        ASSERT_EQ(pNote->getNum(), static_cast<wxUint32>(i + 1));
        ASSERT_EQ(pNote->getData(), wxString::Format("note %d", i));
    }
    EXPECT_EQ(copy.getNextNum(), static_cast<wxUint32>(kCount + 1));
}

}  // namespace
