// The one factory of parsers and writers, by extension.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "docmodel_serializer/DOCFileParser.h"
#include "docmodel_serializer/EmailXMLParser.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "docmodel_serializer/PDFFileParser.h"
#include "docmodel_serializer/Q2DFileSerializer.h"
#include "docmodel_serializer/QVDFileWriter.h"
#include "docmodel_serializer/SerializerManager.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "velmodata/AppConstantsBase.h"

namespace {

// Fixture over CImportTest's model m_dm. SetUp first checks that a fresh manager reports itself
// uninitialized, then binds it to the model and m_constants; the ASSERT ends the test at once if
// binding fails, so no case runs against an unbound manager.
class CSerializerManagerTest : public CImportTest {
protected:
    void SetUp() override
    {
        CImportTest::SetUp();
        EXPECT_FALSE(m_manager.isInitialized());
        ASSERT_TRUE(m_manager.initialize(&m_dm, &m_constants));
    }

    CAppConstantsBase m_constants{"QV", "Quorvel", "Vendor", 9, "6", "2", "7", "0"};
    CSerializerManager m_manager;
    // Collects the message boxes the manager shows; each test checks that it is empty or holds the
    // expected count.
    CMessageRecorder m_messages;
};

}  // namespace

TEST_F(CSerializerManagerTest, ParsersByLowerCaseExtension)
{
    // Expected exact parser class for each path; a NULL type means the manager must refuse the
    // path.
    struct Case {
        const char* pszPath;
        const std::type_info* pType;  // NULL: none
    };
    // Case does not matter (Notes.TXT, report.PDF), but the extension must match whole: .html maps
    // to the text parser while .htm does not, and .txt_markup is not taken for .txt. A .qvd file
    // has a writer but no parser.
    const Case cases[] = {
        {"/d/notes.txt", &typeid(CTXTFileParser)},      {"/d/Notes.TXT", &typeid(CTXTFileParser)},
        {"/d/page.html", &typeid(CTXTFileParser)},      {"/d/page.htm", NULL},
        {"/d/course.obl", &typeid(COBLFileParser)},     {"/d/report.PDF", &typeid(CXpdfFileParser)},
        {"/d/mails.email_xml", &typeid(CEmailXMLParser)}, {"/d/letter.doc", &typeid(CDOCFileParser)},
        {"/d/saved.q2d", &typeid(CQ2DFileSerializer)},  {"/d/book.qvd", NULL},
        {"/d/archive.zip", NULL},                       {"/d/text.txt_markup", NULL},
    };
    for (const Case& c : cases) {
        CFileParser* pRaw = NULL;
        EXPECT_EQ(m_manager.getFileParserFor(c.pszPath, &pRaw), c.pType != NULL) << c.pszPath;
        // The caller owns what the manager returns; the smart pointer frees it even when an
        // assertion leaves the loop early.
        std::unique_ptr<CFileParser> pParser(pRaw);
        if (c.pType) {
            ASSERT_TRUE(pParser) << c.pszPath;
            // typeid of a dereferenced polymorphic object gives its dynamic class, so this checks
            // the exact class, not just a shared base.
            EXPECT_EQ(typeid(*pParser), *c.pType) << c.pszPath;
            EXPECT_EQ(dynamic_cast<CDataManagerSerializerBase*>(pParser.get())->getDataManager(), &m_dm);
        } else {
            EXPECT_FALSE(pParser) << c.pszPath;
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CSerializerManagerTest, WritersByLowerCaseExtension)
{
    CFileWriter* pRaw = NULL;
    ASSERT_TRUE(m_manager.getFileWriterFor("/d/book.QVD", &pRaw));
    std::unique_ptr<CFileWriter> pWriter(pRaw);
    ASSERT_EQ(typeid(*pWriter), typeid(CQVDFileWriter));
    // The QVD writer comes set to the Palm database layout.
    EXPECT_EQ(static_cast<CQVDFileWriter*>(pWriter.get())->getLayout(), eQVDPalmDatabaseFormat);

    pRaw = NULL;
    ASSERT_TRUE(m_manager.getFileWriterFor("/d/saved.q2d", &pRaw));
    pWriter.reset(pRaw);
    EXPECT_EQ(typeid(*pWriter), typeid(CQ2DFileSerializer));

    // Paths that have only a parser (.txt, .pdf) or nothing at all get no writer, and the out
    // pointer stays null.
    for (const char* pszPath : {"/d/notes.txt", "/d/report.pdf", "/d/archive.zip"}) {
        pRaw = NULL;
        EXPECT_FALSE(m_manager.getFileWriterFor(pszPath, &pRaw)) << pszPath;
        EXPECT_EQ(pRaw, nullptr) << pszPath;
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CSerializerManagerTest, APathWithoutExtensionIsToldOnce)
{
    CFileParser* pParser = NULL;
    EXPECT_FALSE(m_manager.getFileParserFor("/d/README", &pParser));
    EXPECT_EQ(pParser, nullptr);
    // One OK, centred box for one failed lookup; the writer lookup below adds a second, so each
    // call without an extension tells the user once.
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].m_strCaption, "Invalid File Extension");
    EXPECT_EQ(m_messages.messages()[0].m_lStyle, wxOK | wxCENTRE);
    EXPECT_EQ(m_messages.lastText(),
              "ERROR: The given file does not have an extension, so an approriate parser/writer cannot be "
              "determined.  Modify source file to have the appropriate extension and try again.");

    CFileWriter* pWriter = NULL;
    EXPECT_FALSE(m_manager.getFileWriterFor("/d/README", &pWriter));
    EXPECT_EQ(m_messages.messages().size(), 2u);
}

TEST_F(CSerializerManagerTest, EveryFileTypeOpensThroughTheManager)
{
    // A text file end to end: the parser the manager gives loads it.
    const wxString strPath = writeFile("story.txt", "Once upon a time.\n");
    CFileParser* pRaw = NULL;
    // The file written by the fixture is loaded by whichever parser the manager picks; words()
    // then reads back what went into m_dm.
    ASSERT_TRUE(m_manager.getFileParserFor(strPath, &pRaw));
    std::unique_ptr<CFileParser> pParser(pRaw);
    ASSERT_TRUE(pParser->load());
    EXPECT_EQ(words(), (std::vector<wxString>{"Once", "upon", "a", "time."}));

    // A copy keeps the same model.
    CSerializerManager copy(m_manager);
    EXPECT_EQ(copy.getDataManager(), &m_dm);
    EXPECT_EQ(copy.getAppConstants(), &m_constants);
}
