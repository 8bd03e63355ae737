/*
 * Exercises CwxXMLUtils, which builds wxXmlNode elements and reads typed values back from element
 * text and attributes. Most tests create nodes with it, often save them and reparse the text
 * through CXmlLoader with loadXml and saveAndReload so values cross real XML, then compare what
 * the readers return. Tables of rows drive the cases. They pin C-style number scanning with
 * clamping at type limits, the exact-word boolean, and what empty elements and absent attributes
 * give. They also cover first-child-only text, the rectangle and colour layouts, and the
 * replacement of characters XML cannot hold.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "velmodata/wxXMLUtils.h"
#include "xmlload/XmlLoader.h"

namespace {
using NodePtr = std::unique_ptr<wxXmlNode>;

// A document read the way the formats read theirs: white space kept.
std::unique_ptr<wxXmlDocument> loadXml(const wxString& strXml)
{
    // A failed load marks the test failed and prints the XML, but does not stop the test; the
    // document object is returned either way.
    auto pDoc = std::make_unique<wxXmlDocument>();
    EXPECT_TRUE(CXmlLoader().loadString(strXml, *pDoc)) << strXml;
    return pDoc;
}

// Writes the element as a document and reads it back, so values pass
// through real XML text.
std::unique_ptr<wxXmlDocument> saveAndReload(wxXmlNode* pRoot)
{
    wxXmlDocument doc;
    // SetRoot gives doc ownership of pRoot, so the element is freed with doc on return and callers
    // must not delete it.
    doc.SetRoot(pRoot);
    wxStringOutputStream out;
    EXPECT_TRUE(doc.Save(out));
    return loadXml(out.GetString());
}

wxString childNames(const wxXmlNode* pNode)
{
    // Builds "name=content;" for each child in order, e.g. "left=-3;top=4;...", so one comparison
    // checks names, order and values.
    wxString strNames;
    for (const wxXmlNode* p = pNode->GetChildren(); p; p = p->GetNext())
        strNames << p->GetName() << "=" << p->GetNodeContent() << ";";
    return strNames;
}
}  // namespace

// --- typed values survive writing and reading, limits included ---

template <typename T>
struct CTypedOps {
    // Four function pointers for one type, so expectRoundTrips can drive creating, setting and
    // both readers the same way for each numeric type and bool.
    wxXmlNode* (*create)(const char*, T);
    bool (*setProp)(wxXmlNode*, const char*, T);
    bool (*parseContent)(T*, const wxXmlNode*);
    bool (*parseProp)(T*, const char*, const wxXmlNode*);
};

template <typename T>
void expectRoundTrips(const CTypedOps<T>& ops, const std::vector<T>& values)
{
    // Each value goes into the same element twice, as text and as the attribute "attr", and both
    // are read from the reparsed document.
    for (T value : values) {
        wxXmlNode* pRoot = ops.create("value", value);
        ops.setProp(pRoot, "attr", value);
        auto pDoc = saveAndReload(pRoot);
        // Zero-initialised targets catch a reader that writes nothing, except for values that are
        // themselves zero or false.
        T fromContent{}, fromProp{};
        ops.parseContent(&fromContent, pDoc->GetRoot());
        ops.parseProp(&fromProp, "attr", pDoc->GetRoot());
        EXPECT_EQ(fromContent, value);
        EXPECT_EQ(fromProp, value);
    }
}

TEST(XmlUtils, TypedValuesRoundTripIncludingLimits)
{
    // The limits catch any formatting or scanning that passes through a narrower or differently
    // signed type.
    expectRoundTrips<int>({&CwxXMLUtils::createIntContentElement, &CwxXMLUtils::setIntProp,
                           &CwxXMLUtils::parseIntContentElement, &CwxXMLUtils::parseIntProp},
                          {0, 1, -1, 42, INT_MIN, INT_MAX});
    expectRoundTrips<unsigned int>({&CwxXMLUtils::createUintContentElement, &CwxXMLUtils::setUintProp,
                                    &CwxXMLUtils::parseUintContentElement, &CwxXMLUtils::parseUintProp},
                                   {0u, 1u, 4000000000u, UINT_MAX});
    // size_t(1) << 40 presumes a size_t wider than 32 bits, as 1L << 40 below does for long.
    expectRoundTrips<size_t>({&CwxXMLUtils::createSize_tContentElement, &CwxXMLUtils::setSize_tProp,
                              &CwxXMLUtils::parseSize_tContentElement, &CwxXMLUtils::parseSize_tProp},
                             {0, 1, size_t(1) << 40, SIZE_MAX});
    expectRoundTrips<long>({&CwxXMLUtils::createLongContentElement, &CwxXMLUtils::setLongProp,
                            &CwxXMLUtils::parseLongContentElement, &CwxXMLUtils::parseLongProp},
                           {0L, -1L, 1L << 40, LONG_MIN, LONG_MAX});
    expectRoundTrips<unsigned long>({&CwxXMLUtils::createUlongContentElement, &CwxXMLUtils::setUlongProp,
                                     &CwxXMLUtils::parseUlongContentElement, &CwxXMLUtils::parseUlongProp},
                                    {0UL, 1UL, ULONG_MAX});
    expectRoundTrips<bool>({&CwxXMLUtils::createBoolContentElement, &CwxXMLUtils::setBoolProp,
                            &CwxXMLUtils::parseBoolContentElement, &CwxXMLUtils::parseBoolProp},
                           {true, false});
}

TEST(XmlUtils, StringsRoundTripAsElementTextAndProperty)
{
    // The texts are markup characters that must be escaped, non-ASCII text built from UTF-8 bytes,
    // and a lone space, which a loader that trimmed white space would lose.
    const wxString texts[] = {"plain", "a < b & \"c\"", wxString::FromUTF8("gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), " "};
    for (const wxString& strText : texts) {
        wxXmlNode* pRoot = CwxXMLUtils::createStringContentElement("s", strText);
        CwxXMLUtils::setStringProp(pRoot, "p", strText);
        auto pDoc = saveAndReload(pRoot);
        wxString strContent, strProp;
        CwxXMLUtils::parseStringContentElement(&strContent, pDoc->GetRoot());
        CwxXMLUtils::parseStringProp(&strProp, "p", pDoc->GetRoot());
        EXPECT_EQ(strContent, strText);
        EXPECT_EQ(strProp, strText);
    }
}

TEST(XmlUtils, WrittenForms)
{
    // NodePtr owns each created element, so every row's node is freed when rows goes out of scope.
    struct Row {
        NodePtr node;
        const char* text;
    };
    // The int row writes -2147483647 - 1 because the literal 2147483648 does not fit in int, so
    // -2147483648 would not have type int. The null C string row must still yield one empty text
    // child.
    Row rows[] = {
        {NodePtr(CwxXMLUtils::createBoolContentElement("b", true)), "true"},
        {NodePtr(CwxXMLUtils::createBoolContentElement("b", false)), "false"},
        {NodePtr(CwxXMLUtils::createIntContentElement("i", -2147483647 - 1)), "-2147483648"},
        {NodePtr(CwxXMLUtils::createUintContentElement("u", 4294967295u)), "4294967295"},
        {NodePtr(CwxXMLUtils::createSize_tContentElement("z", 18446744073709551615ull)), "18446744073709551615"},
        {NodePtr(CwxXMLUtils::createLongContentElement("l", -5)), "-5"},
        {NodePtr(CwxXMLUtils::createUlongContentElement("ul", 7)), "7"},
        {NodePtr(CwxXMLUtils::createStringContentElement("s", static_cast<const char*>(nullptr))), ""},
        {NodePtr(CwxXMLUtils::createStringContentElement("s", "abc")), "abc"},
    };
    for (const Row& row : rows) {
        // Exactly one text child and no parent, so the caller owns a free-standing element that
        // can be attached anywhere.
        ASSERT_NE(row.node->GetChildren(), nullptr);
        EXPECT_EQ(row.node->GetChildren()->GetType(), wxXML_TEXT_NODE);
        EXPECT_EQ(row.node->GetChildren()->GetContent(), row.text);
        EXPECT_EQ(row.node->GetChildren()->GetNext(), nullptr);
        EXPECT_EQ(row.node->GetParent(), nullptr);
    }
}

TEST(XmlUtils, CreateElementAndAddContent)
{
    NodePtr pNode(CwxXMLUtils::createElement(nullptr));
    EXPECT_EQ(pNode->GetName(), "");
    EXPECT_EQ(pNode->GetType(), wxXML_ELEMENT_NODE);
    EXPECT_EQ(pNode->GetChildren(), nullptr);

    NodePtr pNamed(CwxXMLUtils::createElement("note"));
    // addContent appends rather than replaces, so two calls leave two text children in call order.
    CwxXMLUtils::addContent(pNamed.get(), "one");
    CwxXMLUtils::addContent(pNamed.get(), "two");
    ASSERT_NE(pNamed->GetChildren(), nullptr);
    EXPECT_EQ(pNamed->GetChildren()->GetContent(), "one");
    ASSERT_NE(pNamed->GetChildren()->GetNext(), nullptr);
    EXPECT_EQ(pNamed->GetChildren()->GetNext()->GetContent(), "two");
}

// --- reading text by C's scanning rules ---

struct CScanRow {
    // Expected result of one text for each target type; the size_t reader is compared with lUlong.
    const char* text;
    int nInt;
    unsigned int nUint;
    long lLong;
    unsigned long lUlong;
};

TEST(XmlUtils, NumbersAreScannedByCRules)
{
    // Scanning follows C's base-10 rules: leading white space is skipped, then one optional sign,
    // then digits up to the first non-digit ("12abc" gives 12, "3.9" gives 3). With no digit right
    // after the sign the result is 0, and "0x10" reads only its 0. Negative text wraps for
    // unsigned types: "-2147483649" as unsigned int has magnitude 2147483649, and 0 minus that
    // wraps to 2147483647. Overflow clamps instead: "-4294967296" exceeds UINT_MAX and gives
    // UINT_MAX.
    const CScanRow rows[] = {
        {"42", 42, 42u, 42L, 42UL},
        {"   42", 42, 42u, 42L, 42UL},
        {"\t\n7", 7, 7u, 7L, 7UL},
        {"12abc", 12, 12u, 12L, 12UL},
        {"3.9", 3, 3u, 3L, 3UL},
        {"+5", 5, 5u, 5L, 5UL},
        {"abc", 0, 0u, 0L, 0UL},
        {"", 0, 0u, 0L, 0UL},
        {" ", 0, 0u, 0L, 0UL},
        {"- 5", 0, 0u, 0L, 0UL},
        {"0x10", 0, 0u, 0L, 0UL},
        {"-1", -1, UINT_MAX, -1L, ULONG_MAX},
        {"-2", -2, UINT_MAX - 1, -2L, ULONG_MAX - 1},
        // beyond a type: the nearest limit of the type
        {"2147483648", INT_MAX, 2147483648u, 2147483648L, 2147483648UL},
        {"-2147483649", INT_MIN, 2147483647u, -2147483649L, ULONG_MAX - 2147483648UL},
        {"4294967296", INT_MAX, UINT_MAX, 4294967296L, 4294967296UL},
        {"-4294967295", INT_MIN, 1u, -4294967295L, ULONG_MAX - 4294967294UL},
        {"-4294967296", INT_MIN, UINT_MAX, -4294967296L, ULONG_MAX - 4294967295UL},
        {"18446744073709551616", INT_MAX, UINT_MAX, LONG_MAX, ULONG_MAX},
        {"-18446744073709551615", INT_MIN, UINT_MAX, LONG_MIN, 1UL},
        {"99999999999999999999999", INT_MAX, UINT_MAX, LONG_MAX, ULONG_MAX},
        {"-99999999999999999999999", INT_MIN, UINT_MAX, LONG_MIN, ULONG_MAX},
    };
    for (const CScanRow& row : rows) {
        SCOPED_TRACE(row.text);
        NodePtr pNode(CwxXMLUtils::createStringContentElement("n", row.text));
        CwxXMLUtils::setStringProp(pNode.get(), "n", row.text);
        // Non-zero sentinels, so a row expecting 0 proves the reader wrote 0 rather than leaving
        // the target alone.
        int nInt = -99;
        unsigned int nUint = 99;
        size_t nSize = 99;
        long lLong = -99;
        unsigned long lUlong = 99;
        CwxXMLUtils::parseIntContentElement(&nInt, pNode.get());
        CwxXMLUtils::parseUintContentElement(&nUint, pNode.get());
        CwxXMLUtils::parseSize_tContentElement(&nSize, pNode.get());
        CwxXMLUtils::parseLongContentElement(&lLong, pNode.get());
        CwxXMLUtils::parseUlongContentElement(&lUlong, pNode.get());
        EXPECT_EQ(nInt, row.nInt);
        EXPECT_EQ(nUint, row.nUint);
        // Comparing size_t with the unsigned long column presumes both types have the same range.
        EXPECT_EQ(nSize, static_cast<size_t>(row.lUlong));
        EXPECT_EQ(lLong, row.lLong);
        EXPECT_EQ(lUlong, row.lUlong);

        // Attributes go through the same scanner, so two types are enough to check the property
        // path.
        CwxXMLUtils::parseIntProp(&nInt, "n", pNode.get());
        CwxXMLUtils::parseUlongProp(&lUlong, "n", pNode.get());
        EXPECT_EQ(nInt, row.nInt);
        EXPECT_EQ(lUlong, row.lUlong);
    }
}

TEST(XmlUtils, BooleanIsTrueOnlyForTheExactWord)
{
    // Only the exact lowercase word is true; case changes, surrounding blanks, "1" and empty text
    // all read as false.
    const std::pair<const char*, bool> rows[] = {
        {"true", true}, {"True", false}, {"TRUE", false}, {"1", false},
        {" true", false}, {"true ", false}, {"", false}, {"false", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        NodePtr pNode(CwxXMLUtils::createStringContentElement("b", row.first));
        CwxXMLUtils::setStringProp(pNode.get(), "b", row.first);
        // Each target starts as the opposite of its expected value, so every row proves a write
        // happened.
        bool bContent = !row.second, bProp = !row.second;
        CwxXMLUtils::parseBoolContentElement(&bContent, pNode.get());
        CwxXMLUtils::parseBoolProp(&bProp, "b", pNode.get());
        EXPECT_EQ(bContent, row.second);
        EXPECT_EQ(bProp, row.second);
    }
}

// --- empty elements, absent properties, first child ---

TEST(XmlUtils, EmptyElementLeavesStringAndZeroesTheRest)
{
    // <empty/> has no child, so the string reader leaves its target alone while the others scan
    // empty text and store false or 0.
    auto pDoc = loadXml("<root><empty/></root>");
    const wxXmlNode* pEmpty = pDoc->GetRoot()->GetChildren();
    wxString strText = "unchanged";
    bool bValue = true;
    int nInt = 5;
    unsigned int nUint = 5;
    size_t nSize = 5;
    long lLong = 5;
    unsigned long lUlong = 5;
    CwxXMLUtils::parseStringContentElement(&strText, pEmpty);
    CwxXMLUtils::parseBoolContentElement(&bValue, pEmpty);
    CwxXMLUtils::parseIntContentElement(&nInt, pEmpty);
    CwxXMLUtils::parseUintContentElement(&nUint, pEmpty);
    CwxXMLUtils::parseSize_tContentElement(&nSize, pEmpty);
    CwxXMLUtils::parseLongContentElement(&lLong, pEmpty);
    CwxXMLUtils::parseUlongContentElement(&lUlong, pEmpty);
    EXPECT_EQ(strText, "unchanged");
    EXPECT_FALSE(bValue);
    EXPECT_EQ(nInt, 0);
    EXPECT_EQ(nUint, 0u);
    EXPECT_EQ(nSize, 0u);
    EXPECT_EQ(lLong, 0);
    EXPECT_EQ(lUlong, 0u);
}

TEST(XmlUtils, AbsentPropertyGivesDefaults)
{
    // A missing attribute reads as "", so here, unlike with the empty element, the string target
    // is overwritten too.
    NodePtr pNode(CwxXMLUtils::createElement("e"));
    wxString strText = "x";
    bool bValue = true;
    int nInt = 5;
    unsigned long lUlong = 5;
    CwxXMLUtils::parseStringProp(&strText, "missing", pNode.get());
    CwxXMLUtils::parseBoolProp(&bValue, "missing", pNode.get());
    CwxXMLUtils::parseIntProp(&nInt, "missing", pNode.get());
    CwxXMLUtils::parseUlongProp(&lUlong, "missing", pNode.get());
    EXPECT_EQ(strText, "");
    EXPECT_FALSE(bValue);
    EXPECT_EQ(nInt, 0);
    EXPECT_EQ(lUlong, 0u);
}

TEST(XmlUtils, SettingAPropertyAgainReplacesItsValue)
{
    NodePtr pNode(CwxXMLUtils::createElement("e"));
    // The second call finds n and replaces its value; the null string adds s with an empty value,
    // so there are two attributes in all.
    CwxXMLUtils::setIntProp(pNode.get(), "n", 1);
    CwxXMLUtils::setIntProp(pNode.get(), "n", 2);
    CwxXMLUtils::setStringProp(pNode.get(), "s", static_cast<const char*>(nullptr));
    int nCount = 0;
    for (const wxXmlAttribute* p = pNode->GetAttributes(); p; p = p->GetNext())
        ++nCount;
    EXPECT_EQ(nCount, 2);
    int nValue = 0;
    CwxXMLUtils::parseIntProp(&nValue, "n", pNode.get());
    EXPECT_EQ(nValue, 2);
    EXPECT_TRUE(pNode->HasAttribute("s"));
    EXPECT_EQ(pNode->GetAttribute("s"), "");
}

TEST(XmlUtils, TextIsTakenFromTheFirstChildOnly)
{
    // Only the first child counts. In the third row it is the element b, whose own content is
    // empty, so the trailing text is never reached.
    const std::pair<const char*, const char*> rows[] = {
        {"<a>plain</a>", "plain"},
        {"<a> </a>", " "},                       // a single blank is data
        {"<a><b>inner</b>later text</a>", ""},   // first child is an element
        {"<a><![CDATA[x<y]]></a>", "x<y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        auto pDoc = loadXml(row.first);
        wxString strText = "unchanged";
        CwxXMLUtils::parseStringContentElement(&strText, pDoc->GetRoot());
        EXPECT_EQ(strText, row.second);
    }
}

TEST(XmlUtils, SingleBlankTextReadsAsNoNumber)
{
    // A lone space has no digit, so the scan stores 0 over the sentinel 7.
    auto pDoc = loadXml("<a> </a>");
    int nValue = 7;
    CwxXMLUtils::parseIntContentElement(&nValue, pDoc->GetRoot());
    EXPECT_EQ(nValue, 0);
}

// --- rectangles and colours ---

TEST(XmlUtils, RectangleIsWrittenAsLeftTopWidthHeight)
{
    // The writer emits left, top, width and height in that order and never right or bottom; the
    // negative left checks that signs survive.
    NodePtr pNode(CwxXMLUtils::createRectContentElement("rect", wxRect(-3, 4, 50, 60)));
    EXPECT_EQ(pNode->GetName(), "rect");
    EXPECT_EQ(childNames(pNode.get()), "left=-3;top=4;width=50;height=60;");

    wxRect rect;
    CwxXMLUtils::parseRectContentElement(&rect, pNode.get());
    EXPECT_EQ(rect, wxRect(-3, 4, 50, 60));
}

TEST(XmlUtils, RectangleReading)
{
    struct Row {
        const char* xml;
        wxRect expected;
    };
    // Without width or height the size is right - left and bottom - top: 110 - 10 = 100 and 70 -
    // 20 = 50. Once either size appears, right and bottom are ignored and the other size stays 0.
    // A repeated left keeps the last value and unknown or wrong-case names are skipped, so (5, 2)
    // with right and bottom 0 gives width -5 and height -2. In the last row INT_MAX - INT_MIN is
    // clamped to INT_MAX, and the indented row shows that white-space text children are skipped.
    const Row rows[] = {
        {"<r><left>10</left><top>20</top><right>110</right><bottom>70</bottom></r>", wxRect(10, 20, 100, 50)},
        {"<r><left>1</left><top>2</top><width>30</width></r>", wxRect(1, 2, 30, 0)},
        {"<r><height>9</height><right>100</right></r>", wxRect(0, 0, 0, 9)},
        {"<r><left>1</left><left>5</left><x>99</x><top>2</top></r>", wxRect(5, 2, -5, -2)},
        {"<r><LEFT>7</LEFT></r>", wxRect(0, 0, 0, 0)},
        {"<r/>", wxRect(0, 0, 0, 0)},
        {"<r>\n  <left>3</left>\n  <top>4</top>\n  <width>5</width>\n  <height>6</height>\n</r>", wxRect(3, 4, 5, 6)},
        {"<r><left>-2147483648</left><right>2147483647</right></r>", wxRect(INT_MIN, 0, INT_MAX, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        auto pDoc = loadXml(row.xml);
        // Starts at -1 in every field so the all-zero rows show that each field was written.
        wxRect rect(-1, -1, -1, -1);
        CwxXMLUtils::parseRectContentElement(&rect, pDoc->GetRoot());
        EXPECT_EQ(rect, row.expected);
    }
}

TEST(XmlUtils, ColourIsWrittenAsRedGreenBlue)
{
    // Writing under kColourElementName also checks that the element takes that name.
    NodePtr pNode(CwxXMLUtils::createColourContentElement(CwxXMLUtils::kColourElementName, wxColour(219, 244, 182)));
    EXPECT_EQ(pNode->GetName(), "colour");
    EXPECT_EQ(childNames(pNode.get()), "red=219;green=244;blue=182;");

    wxColour colour;
    CwxXMLUtils::parseColourContentElement(&colour, pNode.get());
    EXPECT_EQ(colour, wxColour(219, 244, 182));
}

TEST(XmlUtils, InvalidColourIsWrittenAsBlack)
{
    // wxNullColour is not valid, so every component is written as 0.
    NodePtr pNode(CwxXMLUtils::createColourContentElement("c", wxNullColour));
    EXPECT_EQ(childNames(pNode.get()), "red=0;green=0;blue=0;");
}

TEST(XmlUtils, ColourReading)
{
    struct Row {
        const char* xml;
        wxColour expected;
    };
    // Absent components become 0, wrong-case names are ignored, and out-of-range values keep only
    // their low byte: 300 becomes 44, -1 becomes 255 and 256 becomes 0.
    const Row rows[] = {
        {"<c><red>1</red><green>2</green><blue>3</blue></c>", wxColour(1, 2, 3)},
        {"<c><blue>3</blue><red>1</red></c>", wxColour(1, 0, 3)},
        {"<c><red>300</red><green>-1</green><blue>256</blue></c>", wxColour(44, 255, 0)},
        {"<c><Red>9</Red></c>", wxColour(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        auto pDoc = loadXml(row.xml);
        // Starts at 7, 7, 7 so each row shows that all three components were set.
        wxColour colour(7, 7, 7);
        CwxXMLUtils::parseColourContentElement(&colour, pDoc->GetRoot());
        EXPECT_EQ(colour, row.expected);
    }
}

TEST(XmlUtils, ElementNames)
{
    // These spellings are what the rectangle and colour readers match, case-sensitively.
    EXPECT_STREQ(CwxXMLUtils::kRectLeftElementName, "left");
    EXPECT_STREQ(CwxXMLUtils::kRectTopElementName, "top");
    EXPECT_STREQ(CwxXMLUtils::kRectRightElementName, "right");
    EXPECT_STREQ(CwxXMLUtils::kRectBottomElementName, "bottom");
    EXPECT_STREQ(CwxXMLUtils::kRectWidthElementName, "width");
    EXPECT_STREQ(CwxXMLUtils::kRectHeightElementName, "height");
    EXPECT_STREQ(CwxXMLUtils::kColourElementName, "colour");
    EXPECT_STREQ(CwxXMLUtils::kColourRedElementName, "red");
    EXPECT_STREQ(CwxXMLUtils::kColourGreenElementName, "green");
    EXPECT_STREQ(CwxXMLUtils::kColourBlueElementName, "blue");
}

TEST(XmlUtilsSafeText, CharactersXmlCannotHoldAreReplacedSoTheDocumentStaysReadable)
{
    // Tab, newline and carriage return are legal XML characters and survive. Form feed, U+0001 and
    // U+FFFE are not, and each becomes U+FFFD in the text read back.
    const wxString strText = wxString("a\tb\nc\rd ") + wxUniChar(0x0C) + wxUniChar(0x01) + wxUniChar(0xFFFE) + "e";
    wxXmlNode* pElement = CwxXMLUtils::createStringContentElement("t", strText);
    CwxXMLUtils::setStringProp(pElement, "p", strText);
    wxXmlDocument doc;
    doc.SetRoot(pElement);
    wxStringOutputStream out;
    ASSERT_TRUE(doc.Save(out));

    wxXmlDocument reread;
    ASSERT_TRUE(CXmlLoader().loadString(out.GetString(), reread));
    const wxString strExpected = wxString("a\tb\nc\rd ") + wxUniChar(0xFFFD) + wxUniChar(0xFFFD) + wxUniChar(0xFFFD) + "e";
    wxString strRead;
    CwxXMLUtils::parseStringContentElement(&strRead, reread.GetRoot());
    EXPECT_EQ(strRead, strExpected);
}
