/*
 * Tests the serializer framework: the order of load steps, replacement of a file only when a store
 * succeeds, XML round trips and refusals, and several CSafeFileOutput files finished together but
 * committed one by one. File counts include hidden files because a temporary file is named with a
 * leading dot beside its target, so a count of one shows that none was left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/dir.h>
#include <wx/xml/xml.h>

#include "TestFiles.h"
#include "serializer/serializer.h"

namespace {

// Records which steps ran; each step's result is set by the test.
class CStepParser : public CParserBase {
public:
    std::vector<std::string> m_steps;
    bool m_bPre = true, m_bLoad = true, m_bPost = true;
    bool doPreLoad() override { m_steps.push_back("pre"); return m_bPre; }
    bool doLoad() override { m_steps.push_back("load"); return m_bLoad; }
    bool doPostLoad() override { m_steps.push_back("post"); return m_bPost; }
};

TEST(ParserBase, LoadStopsAtTheFirstFailingStep)
{
    // Each row gives the three step results, the expected load result and the steps that ran. A
    // failing pre step stops before load, a failing load skips post, and a failing post step fails
    // after all three ran.
    struct Row { bool pre, load, post; bool result; std::vector<std::string> steps; };
    const Row rows[] = {
        {true, true, true, true, {"pre", "load", "post"}},
        {false, true, true, false, {"pre"}},
        {true, false, true, false, {"pre", "load"}},
        {true, true, false, false, {"pre", "load", "post"}},
    };
    for (const Row& row : rows) {
        CStepParser parser;
        parser.m_bPre = row.pre;
        parser.m_bLoad = row.load;
        parser.m_bPost = row.post;
        EXPECT_EQ(parser.load(), row.result);
        EXPECT_EQ(parser.m_steps, row.steps);
    }
}

// A text file writer whose store step can be made to fail half-way.
class CTextWriter : public CFileWriter {
public:
    CTextWriter(const wxString& strPath, std::string text, bool bFail)
        : CFileWriter(strPath), m_text(std::move(text)), m_bFail(bFail) {}
    bool doStore() override
    {
        // m_pOutputStream can be used unchecked because store() reaches doStore only after
        // doPreStore opened the temporary file.
        m_pOutputStream->Write(m_text.data(), m_text.size());
        // With bFail the text is already in the temporary file, yet finishStore discards it
        // instead of committing.
        return !m_bFail && m_pOutputStream->IsOk();
    }

private:
    std::string m_text;
    bool m_bFail;
};

size_t countFiles(const wxString& strDir)
{
    wxArrayString files;
    // wxDIR_HIDDEN also counts dot-prefixed temporary files such as ".doc.txt." plus six
    // characters, which a plain listing would miss.
    return wxDir::GetAllFiles(strDir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
}

TEST(FileWriter, ReplacesTheTargetOnlyWhenTheWholeStoreSucceeded)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("doc.txt");
    ASSERT_TRUE(writeTestFile(strPath, "original"));

    {
        CTextWriter failing(strPath, "half-written", true);
        // The failing store's data never reaches doc.txt, and its temporary file is gone once
        // store returns, as the count of one below checks.
        EXPECT_FALSE(failing.store());
    }
    EXPECT_EQ(readTestFile(strPath), "original");
    EXPECT_EQ(countFiles(dir.path()), 1u) << "no temporary file is left behind";

    {
        CTextWriter writer(strPath, "replacement", false);
        // The second store renames its temporary file over doc.txt, so the directory again holds
        // one file.
        EXPECT_TRUE(writer.store());
    }
    EXPECT_EQ(readTestFile(strPath), "replacement");
    EXPECT_EQ(countFiles(dir.path()), 1u);
}

TEST(FileWriter, FailsWhenTheFolderDoesNotExist)
{
    CTestTempDir dir;
    // open fails with an error other than EEXIST, so no other name is tried. doPreStore fails, and
    // finishStore, having no output, returns the failure.
    CTextWriter writer(dir.file("missing/doc.txt"), "text", false);
    EXPECT_FALSE(writer.store());
}

// A serializer of <item><name>...</name></item>.
class CItemSerializer : public CXMLSerializer {
public:
    CItemSerializer(const char* pszPath, wxString* pstrName) : CXMLSerializer(pszPath), m_pstrName(pstrName) {}
    CItemSerializer(const wxString& strPath, wxString* pstrName) : CXMLSerializer(strPath), m_pstrName(pstrName) {}
    bool m_bBuildNothing = false;

    wxXmlNode* createDataAsXML() override
    {
        if (m_bBuildNothing)
            return nullptr;
        auto* pItem = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        auto* pName = new wxXmlNode(pItem, wxXML_ELEMENT_NODE, "name");
        new wxXmlNode(pName, wxXML_TEXT_NODE, wxEmptyString, *m_pstrName);
        return pItem;
    }
    bool loadFromXML(wxXmlNode* pNode) override
    {
        // A root of any other name is refused. With several name children the last one wins, and
        // an empty name element gives an empty string.
        if (pNode->GetName() != "item")
            return false;
        for (wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext())
            if (pChild->GetName() == "name")
                *m_pstrName = pChild->GetChildren() ? pChild->GetChildren()->GetContent() : wxString();
        return true;
    }

private:
    wxString* m_pstrName;
};

TEST(XMLSerializer, RoundTripKeepsWhiteSpaceTextAsData)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("item.xml");
    // Blank-only and padded values check that unindented output and the loader keep white-space
    // text, and "<&>" checks escaping. Every round writes the same file, so later rounds replace
    // an existing one.
    const wxString cases[] = {" ", "two words", "caf\u00e9 <&>", "  padded  "};
    for (const wxString& strValue : cases) {
        wxString strOut = strValue;
        CItemSerializer writer(strPath, &strOut);
        ASSERT_TRUE(static_cast<CXMLWriter&>(writer).store());

        wxString strIn = "unset";
        CItemSerializer reader(strPath, &strIn);
        ASSERT_TRUE(reader.load());
        EXPECT_EQ(strIn, strValue);
    }
}

TEST(XMLSerializer, LoadFailsOnMissingOrMalformedFiles)
{
    CTestTempDir dir;
    wxString strName;
    CItemSerializer missing(dir.file("none.xml"), &strName);
    // No file exists, so the pre step fails before any XML is read.
    EXPECT_FALSE(missing.load());

    ASSERT_TRUE(writeTestFile(dir.file("bad.xml"), "<item><name>x</item>"));
    CItemSerializer malformed(dir.file("bad.xml"), &strName);
    EXPECT_FALSE(malformed.load());
    // The message is CXmlLoader's, copied into m_strXMLLoadError by doLoad.
    EXPECT_EQ(malformed.getXMLLoadError().ToStdString(), "the XML is malformed at line 1, column 16: mismatched tag");

    ASSERT_TRUE(writeTestFile(dir.file("other.xml"), "<other/>"));
    CItemSerializer otherRoot(dir.file("other.xml"), &strName);
    EXPECT_FALSE(otherRoot.load());
    // The XML is well formed and only loadFromXML refused the root, so no load error is recorded.
    EXPECT_TRUE(otherRoot.getXMLLoadError().empty());
}

// Every parser on the framework reads through the one loader: a file of
// 130,000 nested elements (which once crashed when its tree was freed) and
// an external entity are refused before the format sees a node.
TEST(XMLSerializer, HostileFilesAreRefusedBeforeTheFormatSeesThem)
{
    CTestTempDir dir;
    std::string deep;
    for (int i = 0; i < 130000; ++i)
        deep += "<item>";
    ASSERT_TRUE(writeTestFile(dir.file("deep.xml"), deep));
    ASSERT_TRUE(writeTestFile(dir.file("entity.xml"), "<!DOCTYPE item [<!ENTITY e SYSTEM \"/etc/passwd\">]>"
                                                      "<item><name>&e;</name></item>"));
    const struct {
        const char* m_pszFile;
        const char* m_pszReason;
    } rows[] = {{"deep.xml", "too deeply nested"}, {"entity.xml", "external entities are not allowed"}};
    for (const auto& row : rows) {
        wxString strName = "untouched";
        CItemSerializer parser(dir.file(row.m_pszFile), &strName);
        EXPECT_FALSE(parser.load());
        EXPECT_TRUE(parser.getXMLLoadError().Contains(row.m_pszReason)) << parser.getXMLLoadError();
        // The name stays untouched because CXmlLoader refused the file before loadFromXML was
        // called.
        EXPECT_EQ(strName, "untouched");
    }
}

TEST(XMLSerializer, StoreWithoutAnElementFailsAndKeepsTheFile)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("item.xml");
    ASSERT_TRUE(writeTestFile(strPath, "<item/>"));
    wxString strName = "x";
    CItemSerializer writer(strPath, &strName);
    writer.m_bBuildNothing = true;
    // doStore fails on the NULL element, so finishStore discards the temporary file and the old
    // content stays.
    EXPECT_FALSE(static_cast<CXMLWriter&>(writer).store());
    EXPECT_EQ(readTestFile(strPath), "<item/>");
}

TEST(XMLSerializer, StoreAsXMLAppendsTheLastChildAndServesWithoutAPath)
{
    wxXmlNode parent(wxXML_ELEMENT_NODE, "list");
    new wxXmlNode(&parent, wxXML_ELEMENT_NODE, "first");
    wxString strName = "second";
    // A NULL path leaves m_fileName unset, yet the serializer still builds and reads elements.
    CItemSerializer inner(static_cast<const char*>(nullptr), &strName);
    ASSERT_TRUE(inner.storeAsXML(&parent));
    // The parent's second child is the new element, so it was appended after "first".
    wxXmlNode* pLast = parent.GetChildren()->GetNext();
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->GetName(), "item");

    wxString strRead;
    CItemSerializer reader(static_cast<const char*>(nullptr), &strRead);
    EXPECT_TRUE(reader.loadFromXML(pLast));
    EXPECT_EQ(strRead, "second");
    EXPECT_FALSE(reader.load()) << "a serializer without a path has no file to load";

    inner.m_bBuildNothing = true;
    // With no element built, storeAsXML returns false.
    EXPECT_FALSE(inner.storeAsXML(&parent));
}

}  // namespace

namespace {
TEST(SafeFileOutput, FinishedFilesReplaceTheirTargetsOnlyOnCommit)
{
    CTestTempDir dir;
    const wxString strA = dir.file("a.bin"), strB = dir.file("b.bin");
    ASSERT_TRUE(writeTestFile(strA, "old a"));
    {
        CSafeFileOutput a(strA), b(strB, 0600);
        // b's target does not exist, so its temporary file is given mode 0600.
        ASSERT_TRUE(a.open() && b.open());
        a.getStream()->Write("new a", 5);
        b.getStream()->Write("new b", 5);
        ASSERT_TRUE(a.finish() && b.finish());
        EXPECT_EQ(readTestFile(strA), "old a");
        EXPECT_FALSE(testFileExists(strB));
        ASSERT_TRUE(a.commit());
        // b is never committed: it vanishes with its object.
    }
    EXPECT_EQ(readTestFile(strA), "new a");
    EXPECT_FALSE(testFileExists(strB));
    // One file remains: a's temporary file became a.bin, and b's was unlinked by its destructor,
    // because finish keeps the temporary path until commit or discard.
    EXPECT_EQ(countFiles(dir.path()), 1u);
}
}  // namespace
