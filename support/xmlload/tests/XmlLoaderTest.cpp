#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "LinearGrowth.h"
#include "TestFiles.h"
#include "xmlload/XmlLoader.h"

namespace {

// Every field the formats can see, one line per node, walked without
// recursion so that a test never depends on the depth it checks.
wxString dumpTree(const wxXmlDocument& doc)
{
    wxString strDump;
    strDump << "version=" << doc.GetVersion() << " encoding=" << doc.GetFileEncoding()
            << " doctype=" << doc.GetDoctype().GetFullString() << "\n";
    struct Item {
        const wxXmlNode* m_pNode;
        int m_nDepth;
    };
    std::vector<Item> stack;
    if (doc.GetDocumentNode())
        stack.push_back({doc.GetDocumentNode(), 0});
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const wxXmlNode* pNode = item.m_pNode;
        strDump << wxString(item.m_nDepth, ' ') << pNode->GetType() << " [" << pNode->GetName() << "] ["
                << pNode->GetContent() << "] line " << pNode->GetLineNumber();
        for (const wxXmlAttribute* pAttr = pNode->GetAttributes(); pAttr; pAttr = pAttr->GetNext())
            strDump << " @" << pAttr->GetName() << "=[" << pAttr->GetValue() << "]";
        strDump << "\n";
        std::vector<const wxXmlNode*> children;
        for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext())
            children.push_back(pChild);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, item.m_nDepth + 1});
    }
    return strDump;
}

// The toolkit's own loader, as the formats called it before: the tree that
// every serializer was written against.
bool loadWithToolkit(const std::string& bytes, wxXmlDocument& doc)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
}

std::string nested(const std::string& strName, size_t nDepth, const std::string& strInner = "")
{
    std::string xml;
    xml.reserve(nDepth * (strName.size() * 2 + 5) + strInner.size());
    for (size_t i = 0; i < nDepth; ++i)
        xml += "<" + strName + ">";
    xml += strInner;
    for (size_t i = 0; i < nDepth; ++i)
        xml += "</" + strName + ">";
    return xml;
}

double secondsToLoad(const std::string& bytes, wxXmlDocument& doc)
{
    return cpuSecondsOf([&] { EXPECT_TRUE(CXmlLoader().loadBytes(bytes, doc)); });
}

}  // namespace

// Documents in the shapes our formats write and read (the notes, the
// timing table, the assessments), and every kind of node the toolkit knows:
// each must give exactly the tree the toolkit's loader gave.
TEST(XmlLoader, GivesTheToolkitsTreeForEveryKindOfDocument)
{
    const char* const documents[] = {
        // notes, as the writer saves them (no indentation)
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<notes_manager><version>01.00</version><next_num>3</next_num>"
        "<note_data_coll><version>01.00</version><note_data><version>01.00</version><num>1</num><title>Alpha</title>"
        "<data> two  blanks\n\tand a tab </data><alpha_section>A</alpha_section></note_data></note_data_coll>"
        "</notes_manager>\n",
        // timing table
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<turbo_word_calcs><version>01.00</version><timing_table_data>"
        "<version>01.00</version><speed>250</speed><wd_base_value_adj_percentage>-12</wd_base_value_adj_percentage>"
        "</timing_table_data></turbo_word_calcs>\n",
        // assessments, with attributes, escapes and white space
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assessments version=\"1\">\n  <assessment shortName=\"q&amp;1\">\n"
        "    <questions><question id=\"7\" image=\"question0\"><text>a &lt;b&gt; &amp; c\n  d </text>"
        "<reference>  </reference><answers><answer correct=\"true\">x&#9;y</answer><answer/></answers></question>"
        "</questions>\n  </assessment>\n  <dataFile><member name=\"top.png\" offset=\"0\" length=\"4\"/></dataFile>\n"
        "</assessments>\n",
        // comments and processing instructions around and inside the root,
        // CDATA between texts, an empty CDATA, an internal-subset doctype
        "<?xml version=\"1.1\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!DOCTYPE r>\n<!-- before -->\n<?pi data?>\n"
        "<r a=\"1\" b='2' c=\"&quot;\">one<![CDATA[<two> & ]]>three<![CDATA[]]><!-- c --><?p q?>\n"
        "<e/> <e></e>\r\n<e>\r</e></r>\n<!-- after -->",
        // no declaration, non-ASCII text and names, a character reference
        "<r\xC3\xA9 \xC3\xA4=\"\xE2\x82\xAC\">Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 &#x263A;"
        "</r\xC3\xA9>",
        // one-byte encodings: one that expat knows, one it asks us for
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">caf\xE9</r>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\x80\">\x93quoted\x94 \x85</r>",
        // white space only, at several places
        "<r> <a>\n</a>\t<b> \t\r\n </b> </r>",
    };
    for (const char* pszDocument : documents) {
        const std::string bytes(pszDocument);
        wxXmlDocument expected;
        ASSERT_TRUE(loadWithToolkit(bytes, expected)) << bytes;
        wxXmlDocument doc;
        CXmlLoader loader;
        ASSERT_TRUE(loader.loadBytes(bytes, doc)) << loader.getErrorMessage();
        EXPECT_EQ(loader.getError(), CXmlLoader::kErrorNone);
        EXPECT_TRUE(loader.getErrorMessage().empty());
        EXPECT_EQ(dumpTree(doc), dumpTree(expected)) << bytes;
    }
}

TEST(XmlLoader, KeepsWhiteSpaceOnlyTextAsData)
{
    wxXmlDocument doc;
    ASSERT_TRUE(CXmlLoader().loadString("<r><a> </a><b>\n\t</b><c/> <d/></r>", doc));
    const wxXmlNode* pRoot = doc.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    const wxXmlNode* pA = pRoot->GetChildren();
    ASSERT_NE(pA->GetChildren(), nullptr);
    EXPECT_EQ(pA->GetChildren()->GetType(), wxXML_TEXT_NODE);
    EXPECT_EQ(pA->GetNodeContent(), " ");
    EXPECT_EQ(pA->GetNext()->GetNodeContent(), "\n\t");
    const wxXmlNode* pBlank = pA->GetNext()->GetNext()->GetNext();
    EXPECT_EQ(pBlank->GetType(), wxXML_TEXT_NODE);
    EXPECT_EQ(pBlank->GetContent(), " ");
    EXPECT_EQ(pBlank->GetNext()->GetName(), "d");
}

TEST(XmlLoader, NonAsciiTextSurvivesASaveAndALoad)
{
    const wxString strText = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                                                "\xF0\x9F\x98\x80 \xD0\x9F\xD1\x80\xD0\xB8 <&>\"'");
    wxXmlNode* pRoot = new wxXmlNode(wxXML_ELEMENT_NODE, "note");
    pRoot->AddAttribute("title", strText);
    pRoot->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", strText));
    wxXmlDocument written;
    written.SetRoot(pRoot);
    wxMemoryOutputStream out;
    ASSERT_TRUE(written.Save(out, wxXML_NO_INDENTATION));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());

    for (int nWay = 0; nWay < 2; ++nWay) {
        wxXmlDocument doc;
        CXmlLoader loader;
        if (nWay == 0) {
            ASSERT_TRUE(loader.loadBytes(bytes, doc));
        } else {
            wxMemoryInputStream in(bytes.data(), bytes.size());
            ASSERT_TRUE(loader.loadStream(in, doc));
        }
        EXPECT_EQ(doc.GetRoot()->GetAttribute("title"), strText);
        EXPECT_EQ(doc.GetRoot()->GetNodeContent(), strText);
        EXPECT_EQ(doc.GetFileEncoding(), "UTF-8");
    }
}

// The nesting limit holds before any tree exists: a document one level too
// deep, or a megabyte of "<x>", is refused cleanly; one at the limit loads
// and is freed (which the toolkit does recursively) without trouble.
TEST(XmlLoader, NestingIsLimitedAndATreeAtTheLimitLoadsAndFrees)
{
    struct Row {
        size_t m_nDepth;
        bool m_bLoads;
    };
    const Row rows[] = {
        {1, true},
        {CXmlLoader::kMaxDepth, true},
        {CXmlLoader::kMaxDepth + 1, false},
        {130000, false},
    };
    for (const Row& row : rows) {
        const std::string bytes = nested("x", row.m_nDepth, "deepest");
        wxXmlDocument doc;
        CXmlLoader loader;
        EXPECT_EQ(loader.loadBytes(bytes, doc), row.m_bLoads) << row.m_nDepth;
        if (row.m_bLoads) {
            size_t nDepth = 0;
            const wxXmlNode* pNode = doc.GetRoot();
            for (; pNode && pNode->GetType() == wxXML_ELEMENT_NODE; pNode = pNode->GetChildren())
                ++nDepth;
            EXPECT_EQ(nDepth, row.m_nDepth);
            ASSERT_NE(pNode, nullptr);
            EXPECT_EQ(pNode->GetContent(), "deepest");
        } else {
            EXPECT_EQ(loader.getError(), CXmlLoader::kErrorTooDeep);
            EXPECT_TRUE(loader.getErrorMessage().Contains("too deeply nested")) << loader.getErrorMessage();
            EXPECT_TRUE(loader.getErrorMessage().Contains("more than 256 levels")) << loader.getErrorMessage();
            EXPECT_EQ(loader.getErrorLine(), 1u);
            EXPECT_EQ(loader.getErrorColumn(), 3u * CXmlLoader::kMaxDepth + 1);
            EXPECT_EQ(doc.GetDocumentNode(), nullptr);
        }
    }

    // The plain megabyte of opening tags that once overflowed the stack.
    std::string megabyte;
    for (int i = 0; i < 1 << 20; i += 3)
        megabyte += "<x>";
    wxXmlDocument doc;
    CXmlLoader loader;
    EXPECT_FALSE(loader.loadBytes(megabyte, doc));
    EXPECT_EQ(loader.getError(), CXmlLoader::kErrorTooDeep);
}

TEST(XmlLoader, ExternalEntitiesAreRefusedAndNothingOutsideIsRead)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("secret.txt"), "SECRET"));
    const std::string strUrl = std::string("file://") + dir.file("secret.txt").utf8_string();
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + strUrl + "\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e PUBLIC \"-//x//y\" \"" + strUrl + "\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + strUrl + "\"> %p;]><r/>",
        "<!DOCTYPE r [<!NOTATION n SYSTEM \"v\"><!ENTITY u SYSTEM \"" + strUrl + "\" NDATA n>]><r/>",
        // declared but never used: refused all the same
        "<!DOCTYPE r [\n<!ENTITY e SYSTEM \"http://example.invalid/x\">]><r/>",
    };
    for (const std::string& bytes : documents) {
        wxXmlDocument doc;
        CXmlLoader loader;
        EXPECT_FALSE(loader.loadBytes(bytes, doc)) << bytes;
        EXPECT_EQ(loader.getError(), CXmlLoader::kErrorExternalEntity) << bytes;
        EXPECT_TRUE(loader.getErrorMessage().Contains("external entities are not allowed")) << loader.getErrorMessage();
        EXPECT_EQ(doc.GetDocumentNode(), nullptr);
    }

    // An external DTD subset is never fetched either; the document itself
    // reads as it stands.
    wxXmlDocument doc;
    CXmlLoader loader;
    ASSERT_TRUE(loader.loadBytes("<!DOCTYPE r SYSTEM \"" + strUrl + "\"><r>kept</r>", doc)) << loader.getErrorMessage();
    EXPECT_EQ(doc.GetRoot()->GetNodeContent(), "kept");
}

TEST(XmlLoader, InternalEntitiesExpandWithinLimits)
{
    wxXmlDocument doc;
    CXmlLoader loader;
    ASSERT_TRUE(loader.loadBytes("<!DOCTYPE r [<!ENTITY e \"one &amp; two\">]><r>[&e;]</r>", doc));
    EXPECT_EQ(doc.GetRoot()->GetNodeContent(), "[one & two]");

    // A billion laughs is stopped by expat's amplification limit.
    std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"ha\">";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><r>&l12;</r>";
    EXPECT_FALSE(loader.loadBytes(laughs, doc));
    EXPECT_EQ(loader.getError(), CXmlLoader::kErrorMalformed);
}

TEST(XmlLoader, MalformedDocumentsSayWhereAndLeaveTheDocumentAsItWas)
{
    struct Row {
        const char* m_pszXml;
        unsigned long m_nLine, m_nColumn;
        const char* m_pszReason;
    };
    const Row rows[] = {
        {"", 1, 1, "no element found"},
        {"<a>", 1, 4, "no element found"},
        {"<a></b>", 1, 6, "mismatched tag"},
        {"<a>\n  <b x=\"1\" x=\"2\"/></a>", 2, 12, "duplicate attribute"},
        {"<a>&undefined;</a>", 1, 4, "undefined entity"},
        {"<a>&#1;</a>", 1, 4, "reference to invalid character number"},
        {"<a/><b/>", 1, 5, "junk after document element"},
        {"<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", 1, 31, "unknown encoding"},
        {"<a>\xC3</a>", 1, 4, "not well-formed (invalid token)"},
    };
    for (const Row& row : rows) {
        wxXmlDocument doc;
        ASSERT_TRUE(CXmlLoader().loadString("<previous/>", doc));
        CXmlLoader loader;
        EXPECT_FALSE(loader.loadBytes(row.m_pszXml, strlen(row.m_pszXml), doc)) << row.m_pszXml;
        EXPECT_EQ(loader.getError(), CXmlLoader::kErrorMalformed) << row.m_pszXml;
        EXPECT_EQ(loader.getErrorLine(), row.m_nLine) << row.m_pszXml;
        EXPECT_EQ(loader.getErrorColumn(), row.m_nColumn) << row.m_pszXml;
        const wxString strExpected = wxString::Format("the XML is malformed at line %lu, column %lu: %s", row.m_nLine,
                                                      row.m_nColumn, row.m_pszReason);
        EXPECT_EQ(loader.getErrorMessage().ToStdString(), strExpected.ToStdString());
        ASSERT_NE(doc.GetRoot(), nullptr);
        EXPECT_EQ(doc.GetRoot()->GetName(), "previous");

        // A later success clears the error.
        EXPECT_TRUE(loader.loadString("<ok/>", doc));
        EXPECT_EQ(loader.getError(), CXmlLoader::kErrorNone);
        EXPECT_TRUE(loader.getErrorMessage().empty());
        EXPECT_EQ(loader.getErrorLine(), 0u);
    }
}

TEST(XmlLoader, FilesAreReadWholeAndMissingOnesReported)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("a.xml"), "<a>\n<b>text</b>\n</a>"));
    wxXmlDocument doc;
    CXmlLoader loader;
    ASSERT_TRUE(loader.loadFile(dir.file("a.xml"), doc));
    EXPECT_EQ(doc.GetRoot()->GetChildren()->GetNext()->GetNodeContent(), "text");

    EXPECT_FALSE(loader.loadFile(dir.file("missing.xml"), doc));
    EXPECT_EQ(loader.getError(), CXmlLoader::kErrorRead);
    EXPECT_FALSE(loader.getErrorMessage().empty());
    EXPECT_EQ(doc.GetRoot()->GetName(), "a");
}

// A text of 400,000 newlines once took 22 s (each chunk re-copied the text
// so far). Gathered once, it loads in linear time (the time for four times
// the newlines over the time for the newlines).
TEST(XmlLoader, ALongTextOfNewlinesLoadsInLinearTime)
{
    const size_t nNewlines = 400000;
    const auto newlines = [](size_t n) { return "<r>" + std::string(n, '\n') + "</r>"; };
    wxXmlDocument doc;
    EXPECT_TRUE(growsLinearly(nNewlines / kLinearGrowthFactor, [&](size_t n) {
        const std::string bytes = newlines(n);
        return secondsToLoad(bytes, doc);
    }));
    // The last load was the longest text.
    ASSERT_NE(doc.GetRoot(), nullptr);
    const wxString strText = doc.GetRoot()->GetNodeContent();
    EXPECT_EQ(strText.length(), nNewlines);
    EXPECT_EQ(strText.find_first_not_of('\n'), wxString::npos);
    EXPECT_EQ(doc.GetRoot()->GetChildren()->GetNext(), nullptr);  // one text node
}
