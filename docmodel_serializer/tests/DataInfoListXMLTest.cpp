/*
 * Checks that CDataInfoListXMLSerializer and CDogearManagerSerializer turn their models into XML
 * elements and read them back. Each ListCase fills the fixture's data manager, writes a
 * "data_info_list" element and compares its children as flattened by describe. The same data then
 * goes through a file into a fresh CDataManager, where it is rendered, written again and its word
 * counter compared. Further tests read hand-written XML, check page renumbering, reject wrong
 * roots and NULL managers, and parse the dogear next number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <wx/xml/xml.h>

#include "ImportTestSupport.h"
#include "docmodel_serializer/DataInfoListXMLSerializer.h"
#include "docmodel_serializer/DogearManagerSerializer.h"

namespace {

// The element's children as "name[text]" or "name(attr=value,...)",
// blank-separated.
wxString describe(const wxXmlNode* pElement)
{
    wxString strOut;
    for (const wxXmlNode* pChild = pElement->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!strOut.empty())
            strOut += " ";
        strOut += pChild->GetName();
        // Attributes are joined by commas in the order the element stores them, e.g.
        // "(type=1,number=5)".
        wxString strAttrs;
        for (const wxXmlAttribute* pAttr = pChild->GetAttributes(); pAttr; pAttr = pAttr->GetNext())
            strAttrs += (strAttrs.empty() ? "" : ",") + pAttr->GetName() + "=" + pAttr->GetValue();
        if (!strAttrs.empty())
            strOut += "(" + strAttrs + ")";
        // Only children that have child nodes get brackets, so an empty marker like
        // inline_highlight shows as its bare name, while char_data[a ] keeps its trailing blank.
        if (pChild->GetChildren())
            strOut += "[" + pChild->GetNodeContent() + "]";
    }
    return strOut;
}

// Flags may be OR-ed together, as eStyleBold | eStyleHighlight, and all of them are set on the
// returned style.
CStyleInfo styleOf(wxUint32 uiFlags)
{
    CStyleInfo style;
    style.setFlag(uiFlags, true);
    return style;
}

// Appends one word item only; callers add CDITSpace themselves wherever a blank belongs between
// words.
void addWord(CDataManager& dm, const char* pszWord, wxUint32 uiStyle = 0)
{
    const CStyleInfo style = styleOf(uiStyle);
    dm.addData(new CDITWord(pszWord, &style));
}

// One round-trip case: build fills an empty manager, written is the expected describe output of
// the element, readBack the expected render after loading.
struct ListCase {
    const char* name;
    void (*build)(CDataManager& dm);
    const char* written;   // the children of "data_info_list"
    const char* readBack;  // the list read back, highlights marked *word*
};

const ListCase kListCases[] = {
    {"PlainWords", [](CDataManager& dm) { CDocBuilder::appendText(dm, "The cat"); },
     "version[02.00] char_data[The cat]", "The cat"},
    {"HighlightedMiddle",
     [](CDataManager& dm) {
         addWord(dm, "a");
         dm.addData(new CDITSpace);
         // b and c share one highlighted run, so a single inline_highlight opens it before
         // char_data[b c ] and another closes it, taking along the space after c.
         addWord(dm, "b", eStyleHighlight);
         dm.addData(new CDITSpace);
         addWord(dm, "c", eStyleHighlight);
         dm.addData(new CDITSpace);
         addWord(dm, "d");
     },
     "version[02.00] char_data[a ] inline_highlight char_data[b c ] inline_highlight char_data[d]", "a *b* *c* d"},
    {"BoldBeforeHighlight",
     [](CDataManager& dm) {
         addWord(dm, "x");
         dm.addData(new CDITSpace);
         // A word with both flags writes inline_bold before inline_highlight.
         addWord(dm, "y", eStyleBold | eStyleHighlight);
     },
     "version[02.00] char_data[x ] inline_bold inline_highlight char_data[y]", "x *y*"},
    // The reader splits a char_data as the text parser does; two spaces in
    // a row, or two words, are kept apart by a new char_data.
    {"TwoSpacesStayTwo", [](CDataManager& dm) { CDocBuilder::appendText(dm, "a  b"); },
     "version[02.00] char_data[a ] char_data[ b]", "a  b"},
    {"TwoWordsInARowStayTwo",
     [](CDataManager& dm) {
         addWord(dm, "a");
         // The rest item writes nothing, so a and b become separate char_data elements and render
         // back as "ab".
         dm.addData(new CDITRest(3));
         addWord(dm, "b");
         dm.addData(new CDITSpace);
         addWord(dm, "c");
     },
     "version[02.00] char_data[a] char_data[b c]", "ab c"},
    {"EndsWithNewline", [](CDataManager& dm) { CDocBuilder::appendText(dm, "a\n"); },
     "version[02.00] char_data[a] newline_break", "a\n"},
    {"ItalicAloneWritesNothing",
     [](CDataManager& dm) {
         addWord(dm, "a");
         dm.addData(new CDITSpace);
         // Italic and underline have no inline element here, so b lands in plain char_data with a.
         addWord(dm, "b", eStyleItalic | eStyleUnderline);
     },
     "version[02.00] char_data[a b]", "a b"},
    {"NoteSplitsText",
     [](CDataManager& dm) {
         addWord(dm, "a");
         // The note reference ends the current char_data and is written with its number, rendered
         // back as {N7}.
         dm.addData(new CDITUserNoteRef(7));
         CDocBuilder::appendText(dm, " b");
     },
     "version[02.00] char_data[a] user_note_ref(number=7) char_data[ b]", "a{N7} b"},
    // Only blanks between two references: the space must survive.
    {"BlankBetweenDogears",
     [](CDataManager& dm) {
         addWord(dm, "a");
         dm.addData(new CDITDogearRef(1));
         // A lone space between two references still gets its own char_data[ ] so it is not lost.
         dm.addData(new CDITSpace);
         dm.addData(new CDITDogearRef(2));
         addWord(dm, "b");
     },
     "version[02.00] char_data[a] dogear_ref(number=1) char_data[ ] dogear_ref(number=2) char_data[b]",
     "a{Dog1} {Dog2}b"},
    {"OtherItemsAreLeftOut",
     [](CDataManager& dm) {
         addWord(dm, "a");
         // Rest, course note and tag info items are all dropped, yet the space still joins a and b
         // in one char_data.
         dm.addData(new CDITRest(3));
         dm.addData(new CDITCourseNoteRef(4));
         dm.addData(new CDITTagInfoRef(NULL));
         dm.addData(new CDITSpace);
         addWord(dm, "b");
     },
     "version[02.00] char_data[a b]", "a b"},
    {"Empty", [](CDataManager&) {}, "version[02.00]", ""},
};

// CImportTest supplies m_dm, m_filesDir and writeFile; the parameter is one ListCase.
class DataInfoListXMLTest : public CImportTest, public ::testing::WithParamInterface<ListCase> {};
class DataInfoListReadTest : public CImportTest {};

}  // namespace

TEST_P(DataInfoListXMLTest, WritesTheElementAndReadsItBackThroughAFile)
{
    // A NULL path is enough here since createDataAsXML only builds the element in memory.
    GetParam().build(m_dm);
    CDataInfoListXMLSerializer writer(&m_dm, NULL);
    std::unique_ptr<wxXmlNode> pElement(writer.createDataAsXML());
    ASSERT_TRUE(pElement);
    EXPECT_EQ(pElement->GetName(), "data_info_list");
    EXPECT_EQ(describe(pElement.get()), GetParam().written);

    // Through the file and the framework's reader, as a saved document goes.
    const wxString strPath = m_filesDir.file("list.xml");
    // With a path, store writes the file and load later parses it.
    ASSERT_TRUE(CDataInfoListXMLSerializer(&m_dm, strPath.utf8_string().c_str()).store());
    CTestTempDir tmp;
    CDataManager fresh(tmp.path());
    // A separate manager in its own temp dir keeps the read result apart from m_dm.
    ASSERT_TRUE(fresh.initialize("/opt/quorvel"));
    CDataInfoListXMLSerializer reader(&fresh, strPath.utf8_string().c_str());
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(reader.getVersion(), "02.00");
    EXPECT_EQ(CDocBuilder::render(fresh, true), GetParam().readBack);
    // Loading a saved list must not mark the fresh document as modified.
    EXPECT_FALSE(fresh.getModifiedFlag());
    // Item for item, words counted: written again, the same element.
    std::unique_ptr<wxXmlNode> pAgain(CDataInfoListXMLSerializer(&fresh, NULL).createDataAsXML());
    EXPECT_EQ(describe(pAgain.get()), GetParam().written);
    EXPECT_EQ(fresh.getWordCounter(), m_dm.getWordCounter());
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, DataInfoListXMLTest, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(DataInfoListReadTest, WordsAreNumberedAndStyledOnRead)
{
    // The input mixes a highlight element, an unknown element and a dogear_ref with no number,
    // none of which may stop the load.
    const std::string strXml =
        "<data_info_list><version>02.00</version><char_data>a </char_data><highlight/><inline_bold/>"
        "<char_data>b </char_data><inline_highlight/><char_data>c</char_data><unknown>x</unknown>"
        "<dogear_ref/></data_info_list>";
    CDataInfoListXMLSerializer reader(&m_dm, writeFile("in.xml", strXml).utf8_string().c_str());
    ASSERT_TRUE(reader.load());
    // The unknown element leaves no trace, and the numberless dogear_ref reads as number 0.
    EXPECT_EQ(CDocBuilder::render(m_dm, true), "a *b* c{Dog0}");
    const CDITWord* pB = static_cast<const CDITWord*>(CDocBuilder::findWordNode(m_dm, "b")->GetData());
    const CDITWord* pC = static_cast<const CDITWord*>(CDocBuilder::findWordNode(m_dm, "c")->GetData());
    // b ends up bold and highlighted; inline_highlight then ends the highlight while bold carries
    // on to c.
    EXPECT_EQ(pB->getStyleInfo().getStyleFlags(), wxUint32(eStyleBold | eStyleHighlight));
    EXPECT_EQ(pC->getStyleInfo().getStyleFlags(), wxUint32(eStyleBold));
    // Words are numbered from 1 while reading: a=1, b=2, c=3, and the counter ends at 3.
    EXPECT_EQ(pC->getWordIndex(), 3u);
    EXPECT_EQ(m_dm.getWordCounter(), 3u);
}

TEST_F(DataInfoListReadTest, PagesAreRenumberedFromOne)
{
    CPageManager* pPages = m_dm.getPageManager();
    // Pages are numbered 5 and 6 in the source; the element keeps those numbers, with start pages
    // written as type 1 and end pages as type 2.
    m_dm.addData(new CDITPageInfoRef(pPages->appendPageInfo(new CPageInfo(CPageInfo::eStartPage, 5))));
    CDocBuilder::appendText(m_dm, "one");
    m_dm.addData(new CDITPageInfoRef(pPages->appendPageInfo(new CPageInfo(CPageInfo::eEndPage, 5))));
    m_dm.addData(new CDITPageInfoRef(pPages->appendPageInfo(new CPageInfo(CPageInfo::eStartPage, 6))));
    CDocBuilder::appendText(m_dm, "two");
    m_dm.addData(new CDITPageInfoRef(pPages->appendPageInfo(new CPageInfo(CPageInfo::eEndPage, 6))));

    std::unique_ptr<wxXmlNode> pElement(CDataInfoListXMLSerializer(&m_dm, NULL).createDataAsXML());
    EXPECT_EQ(describe(pElement.get()),
              "version[02.00] page_info_ref(type=1,number=5) char_data[one] page_info_ref(type=2,number=5) "
              "page_info_ref(type=1,number=6) char_data[two] page_info_ref(type=2,number=6)");

    CTestTempDir tmp;
    CDataManager fresh(tmp.path());
    ASSERT_TRUE(fresh.initialize("/opt/quorvel"));
    // Read straight from the element without a file; the two pages come back numbered 1 and 2.
    ASSERT_TRUE(CDataInfoListXMLSerializer(&fresh, NULL).loadFromXML(pElement.get()));
    EXPECT_EQ(CDocBuilder::render(fresh), "{page1}one{/page1}{page2}two{/page2}");
    EXPECT_EQ(fresh.getPageManager()->getNumPages(), 2u);
}

TEST_F(DataInfoListReadTest, RefusesAnotherRoot)
{
    // A root other than data_info_list is refused, with or without a manager.
    wxXmlNode other(wxXML_ELEMENT_NODE, "q2d_body");
    EXPECT_FALSE(CDataInfoListXMLSerializer(&m_dm, NULL).loadFromXML(&other));
    EXPECT_FALSE(CDataInfoListXMLSerializer(NULL, NULL).loadFromXML(&other));
    // Without a manager no element is produced.
    EXPECT_EQ(CDataInfoListXMLSerializer(NULL, NULL).createDataAsXML(), nullptr);
}

TEST(DogearManagerSerializerTest, WritesAndReadsTheNextNumber)
{
    CDogearManager dogears;
    dogears.setNextNum(12);
    std::unique_ptr<wxXmlNode> pElement(CDogearManagerSerializer(&dogears, NULL).createDataAsXML());
    EXPECT_EQ(pElement->GetName(), "dogear_manager");
    EXPECT_EQ(describe(pElement.get()), "version[01.00] next_num[12]");

    // The loader keeps only the low 16 bits: 65537 is 65536 + 1, giving 1; an empty next_num gives
    // 0 and 65535 fits unchanged.
    const struct {
        const char* text;
        wxUint16 expected;
    } cases[] = {{"7", 7}, {"65537", 1}, {"", 0}, {"65535", 65535}};
    for (const auto& c : cases) {
        CDogearManager loaded;
        // The flag is set beforehand and must still be set after the load.
        loaded.setModifiedFlag(true);
        wxXmlNode root(wxXML_ELEMENT_NODE, "dogear_manager");
        wxXmlNode* pNext = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "next_num");
        // For the empty case next_num gets no text child at all.
        if (*c.text)
            new wxXmlNode(pNext, wxXML_TEXT_NODE, "", c.text);
        CDogearManagerSerializer reader(&loaded, NULL);
        ASSERT_TRUE(reader.loadFromXML(&root)) << c.text;
        EXPECT_EQ(loaded.getNextNum(), c.expected) << c.text;
        EXPECT_TRUE(loaded.getModifiedFlag());
    }
    // A root named other than dogear_manager is refused.
    wxXmlNode other(wxXML_ELEMENT_NODE, "notes_manager");
    EXPECT_FALSE(CDogearManagerSerializer(&dogears, NULL).loadFromXML(&other));
}
