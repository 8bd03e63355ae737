/*
 * Exercises saving and loading of the encrypted two-part document file through CQ2DFileSerializer.
 * A document is built in the fixture's model and stored. It is then loaded into a fresh model with
 * its own working folder and compared by rendered text, marks, note and dog-ear counters and page
 * count. Files assembled by hand with the q2dtest helpers check the on-disk layout, accept other
 * element orders and reject damaged input, and an outside Python cipher confirms the layout
 * independently. Saves are also run under a file size limit and without a working folder, to check
 * that a failed save leaves the old file and the document name untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <wx/dir.h>

#include "FileSizeLimit.h"
#include "ImportTestSupport.h"
#include "Q2DTestSupport.h"
#include "RunProgram.h"
#include "docmodel_serializer/Q2DFileSerializer.h"
#include "docmodel_serializer/Q2DXMLSerializers.h"

namespace {

// Smallest header the loader accepts; tests that build files by hand reuse it so that only the
// body varies.
const char* const kHeaderXml = "<?xml version=\"1.0\"?><q2d_header><version>01.00</version></q2d_header>";

// Adds store and load helpers to the import fixture: stores go through whichever model is passed,
// while every load goes into a newly made model.
class Q2DFileTest : public CImportTest {
protected:
    // "The cat sat on the mat.\nIt ran far away." with a highlighted
    // passage, a bold word, two user notes, two dog-ears and pages.
    void buildAnnotatedDocument(CDataManager& dm)
    {
        CDocBuilder::appendText(dm, "The cat sat on the mat.\nIt ran far away.");
        // Highlights the run from "cat" to "on"; the expected render wraps each of these three
        // words in asterisks.
        ASSERT_TRUE(dm.toggleHighlightStyleForRange(CDocBuilder::findWordNode(dm, "cat"),
                                                    CDocBuilder::findWordNode(dm, "on")));
        // Bold is set straight on the word's style info; the render does not show it, so the round
        // trip checks it separately on the loaded "ran".
        static_cast<CDITWord*>(CDocBuilder::findWordNode(dm, "ran")->GetData())->getStyleInfo().setFlag(eStyleBold,
                                                                                                        true);
        // Out parameter that receives each new note's number, reused for both notes; the first
        // note's text has a line end, angle brackets, an ampersand and quotes, so it must survive
        // XML escaping.
        wxUint32 uiNote = 0;
        ASSERT_TRUE(dm.insertUserNote(CDocBuilder::findWordNode(dm, "mat."), uiNote, NULL));
        dm.getUserNotesManager()->getDataAtNum(uiNote)->setData("Milk\nand <bread> & \"jam\"");
        ASSERT_TRUE(dm.insertUserNote(CDocBuilder::findWordNode(dm, "far"), uiNote, NULL));
        dm.getUserNotesManager()->getDataAtNum(uiNote)->setData("second");
        ASSERT_TRUE(dm.appendDogearAt(CDocBuilder::findWordNode(dm, "The"), NULL));
        ASSERT_TRUE(dm.appendDogearAt(CDocBuilder::findWordNode(dm, "It"), NULL));
        // Pages are generated so that the stored body carries page breaks, which come back as
        // {page1} in the render.
        ASSERT_TRUE(dm.generateVirtualPages());
    }

    bool store(CDataManager& dm, const wxString& strPath)
    {
        // On success the store also points the model's file name at strPath, as the round trip
        // test checks.
        CQ2DFileSerializer serializer(&dm, strPath);
        return serializer.store();
    }

    // Loads into a fresh model kept in m_pLoaded.
    bool load(const wxString& strPath)
    {
        // Each call replaces m_pLoaded, destroying the model from the previous load, so checks
        // always read the most recent load; the model must initialize before the serializer may
        // fill it.
        m_pLoaded = std::make_unique<CDataManager>(m_loadTmp.path());
        if (!m_pLoaded->initialize("/opt/quorvel"))
            return false;
        CQ2DFileSerializer serializer(m_pLoaded.get(), strPath);
        return serializer.load();
    }

    size_t filesIn(const wxString& strFolder)
    {
        wxArrayString names;
        // Without wxDIR_DIRS only files directly in the folder are counted, hidden ones included,
        // so leftover temporary files show up as a non-zero count.
        return wxDir::GetAllFiles(strFolder, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    }

    CTestTempDir m_loadTmp;
    std::unique_ptr<CDataManager> m_pLoaded;
};

}  // namespace

TEST_F(Q2DFileTest, RoundTripKeepsTextMarksNotesAndNumbers)
{
    buildAnnotatedDocument(m_dm);
    const wxString strPath = m_filesDir.file("story.q2d");
    ASSERT_TRUE(store(m_dm, strPath));
    // A successful store renames the document to the saved path.
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), strPath);

    ASSERT_TRUE(load(strPath));
    CDataManager& loaded = *m_pLoaded;
    EXPECT_EQ(CDocBuilder::render(loaded, true), CDocBuilder::render(m_dm, true));
    EXPECT_EQ(CDocBuilder::render(loaded, true),
              "{page1}The{Dog1} *cat* *sat* *on* the mat.{N1}\nIt{Dog2} ran far{N2} away.{/page1}");
    const CDITWord* pRan = static_cast<const CDITWord*>(CDocBuilder::findWordNode(loaded, "ran")->GetData());
    EXPECT_TRUE(pRan->getStyleInfo().isOn(eStyleBold));
    // Ten words: The, cat, sat, on, the, mat., It, ran, far, away.
    EXPECT_EQ(loaded.getWordCounter(), 10u);

    CUserNotesManager* pNotes = loaded.getUserNotesManager();
    ASSERT_EQ(pNotes->getCount(), 2u);
    // Notes keep the numbers 1 and 2 given in insertion order, and the escaped characters come
    // back unchanged.
    EXPECT_EQ(pNotes->getDataAtNum(1)->getData(), "Milk\nand <bread> & \"jam\"");
    EXPECT_EQ(pNotes->getDataAtNum(2)->getData(), "second");
    // The stored next-note number is restored, not recounted.
    EXPECT_EQ(pNotes->getNextNum(), m_dm.getUserNotesManager()->getNextNum());
    // Dog-ears 1 and 2 exist, so the next number is 3.
    EXPECT_EQ(loaded.getDogearManager()->getNextNum(), 3u);
    EXPECT_EQ(loaded.getPageManager()->getNumPages(), 1u);
    // A freshly loaded model counts as unmodified.
    EXPECT_FALSE(loaded.getModifiedFlag());
    EXPECT_EQ(loaded.getFileName().GetFullPath(), strPath);
    // Nothing is left in the working folders.
    EXPECT_EQ(filesIn(m_loadTmp.path()), 0u);
    // The fixture's working folder must also be empty after both store and load.
    EXPECT_EQ(filesIn(workDir()), 0u);
}

// Between two dog-ears only a blank is left: it is a "char_data" of one
// blank, which must come back as the space between the words.
TEST_F(Q2DFileTest, BlankBetweenReferencesSurvives)
{
    CDocBuilder::appendText(m_dm, "left");
    m_dm.addData(new CDITDogearRef(1));
    m_dm.addData(new CDITSpace);
    m_dm.addData(new CDITDogearRef(2));
    CDocBuilder::appendText(m_dm, "right");
    // The references were added straight to the list without the dog-ear manager, so its counter
    // is set by hand to follow them.
    m_dm.getDogearManager()->setNextNum(3);
    const wxString strPath = m_filesDir.file("blank.q2d");
    ASSERT_TRUE(store(m_dm, strPath));
    ASSERT_TRUE(load(strPath));
    // The blank between {Dog1} and {Dog2} must survive.
    EXPECT_EQ(CDocBuilder::render(*m_pLoaded), "{page1}left{Dog1} {Dog2}right{/page1}");
}

TEST_F(Q2DFileTest, LayoutHasPreambleAndPaddedEncryptedParts)
{
    CDocBuilder::appendText(m_dm, "Hello world");
    const wxString strPath = m_filesDir.file("hello.q2d");
    ASSERT_TRUE(store(m_dm, strPath));
    const std::string strFile = readTestFile(strPath);
    // splitFile decrypts the 24-byte preamble and then both parts with their own keys.
    const q2dtest::CParts parts = q2dtest::splitFile(strFile);
    // Both preamble versions are eight-character texts, unlike the "01.00" inside the XML.
    EXPECT_EQ(parts.strHeaderVersion, "00001.00");
    EXPECT_EQ(parts.strBodyVersion, "00001.00");
    // The length fills its whole eight-byte block, zero-padded on the left.
    ASSERT_EQ(parts.strLength.size(), 8u);
    const size_t nHeader = std::stoul(parts.strLength);
    // Both parts are padded to whole eight-byte cipher blocks; the body is what remains after the
    // 24-byte preamble and the header.
    EXPECT_EQ(nHeader % 8, 0u);
    EXPECT_EQ((strFile.size() - 24 - nHeader) % 8, 0u);
    // The header XML file (its last line end included), then at most seven
    // blanks of padding.
    const size_t nEnd = parts.strHeaderXml.find("</q2d_header>\n");
    ASSERT_NE(nEnd, std::string::npos);
    const size_t nXmlLength = nEnd + strlen("</q2d_header>\n");
    // Worked example: an XML file of 101 bytes gives (101 + 7) / 8 * 8 = 104, followed by three
    // blanks.
    EXPECT_EQ(nHeader, (nXmlLength + 7) / 8 * 8);
    EXPECT_EQ(parts.strHeaderXml.substr(nXmlLength), std::string(nHeader - nXmlLength, ' '));
    EXPECT_NE(parts.strHeaderXml.find("<q2d_header><version>01.00</version></q2d_header>"), std::string::npos);
    EXPECT_NE(parts.strBodyXml.find("<q2d_body><version>01.00</version><user_notes><notes_manager>"),
              std::string::npos);
    EXPECT_NE(parts.strBodyXml.find("<dogear_manager><version>01.00</version><next_num>1</next_num>"),
              std::string::npos);
    // The document list carries its own version 02.00, and plain text is stored as char_data.
    EXPECT_NE(parts.strBodyXml.find("<data_info_list><version>02.00</version><char_data>Hello world</char_data>"),
              std::string::npos);
}

// The published cipher from outside reads the file as the format says.
TEST_F(Q2DFileTest, PyCryptodomeDecryptsTheSavedFile)
{
    CDocBuilder::appendText(m_dm, "outside check");
    const wxString strPath = m_filesDir.file("outside.q2d");
    ASSERT_TRUE(store(m_dm, strPath));
    // Decrypts the preamble in ECB mode with the preamble key and reads the header length from
    // bytes 16 to 24. It then decrypts header and body with their own keys and strips padding
    // blanks and line ends before checking the closing tags and the text.
    const char* const kScript =
        "import sys\n"
        "from Cryptodome.Cipher import Blowfish\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "ecb = lambda key: Blowfish.new(key.encode(), Blowfish.MODE_ECB)\n"
        "pre = ecb(sys.argv[2]).decrypt(data[:24])\n"
        "n = int(pre[16:24])\n"
        "header = ecb(sys.argv[3]).decrypt(data[24:24 + n]).rstrip(b' \\n')\n"
        "body = ecb(sys.argv[4]).decrypt(data[24 + n:]).rstrip(b' \\n')\n"
        "print(pre[:8].decode(), pre[8:16].decode(), header.endswith(b'</q2d_header>'),\n"
        "      body.endswith(b'</q2d_body>'), b'outside check' in body)\n";
    std::string strOut;
    // Needs python3 with the Cryptodome package; the three keys are passed as script arguments.
    ASSERT_EQ(runProgram({"/usr/bin/python3", "-c", kScript, strPath.utf8_string(), qv_build::kQ2DPreamblePassword,
                          qv_build::kQ2DHeaderPasswordV1, qv_build::kQ2DBodyPasswordV1},
                         &strOut),
              0);
    // Both preamble versions, then three passed checks.
    EXPECT_EQ(strOut, "00001.00 00001.00 True True True\n");
}

// The loader must accept body children in any order, an unknown <other/> element, a body or
// dog-ear manager without a version, and an extra header element.
TEST_F(Q2DFileTest, BodyChildrenInAnyOrderAndHeaderExtrasLoad)
{
    const std::string strList =
        "<data_info_list><version>02.00</version><char_data>a b</char_data><user_note_ref number=\"4\"/>"
        "<dogear_ref number=\"2\"/></data_info_list>";
    const std::string strNotes =
        "<user_notes><notes_manager><version>01.00</version><next_num>5</next_num><note_data_coll>"
        "<note_data><num>4</num><data>four</data></note_data></note_data_coll></notes_manager></user_notes>";
    // A dog-ear manager with no version element.
    const std::string strDogears = "<dogear_manager><next_num>3</next_num></dogear_manager>";
    const struct {
        const char* name;
        std::string header, body;
    } cases[] = {
        {"WrittenOrder", kHeaderXml,
         "<q2d_body><version>01.00</version>" + strNotes + strDogears + strList + "</q2d_body>"},
        {"ListFirst", kHeaderXml, "<q2d_body>" + strList + strDogears + "<other/>" + strNotes + "</q2d_body>"},
        {"HeaderWithEncryptionVersion",
         "<q2d_header><version>01.00</version><contents_encryption_version>7</contents_encryption_version>"
         "</q2d_header>",
         "<q2d_body>" + strNotes + strDogears + strList + "</q2d_body>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file name and load() makes a new model, so the cases stay
        // independent.
        const wxString strPath = writeFile("doc.q2d", q2dtest::buildFile(c.header, c.body));
        ASSERT_TRUE(load(strPath));
        // References keep their stored numbers 4 and 2 rather than being renumbered.
        EXPECT_EQ(CDocBuilder::render(*m_pLoaded), "{page1}a b{N4}{Dog2}{/page1}");
        EXPECT_EQ(m_pLoaded->getUserNotesManager()->getDataAtNum(4)->getData(), "four");
        EXPECT_EQ(m_pLoaded->getUserNotesManager()->getNextNum(), 5u);
        EXPECT_EQ(m_pLoaded->getDogearManager()->getNextNum(), 3u);
        EXPECT_FALSE(m_pLoaded->getModifiedFlag());
    }
}

// The header serializer keeps both the format version and the contents encryption version as text.
// A file whose root is q2d_body is refused.
TEST_F(Q2DFileTest, HeaderSerializerKeepsBothVersions)
{
    const wxString strPath = writeFile(
        "h.xml",
        "<q2d_header><version>01.00</version><contents_encryption_version>7</contents_encryption_version></q2d_header>");
    CQ2DHeaderXMLSerializer header(&m_dm, strPath);
    ASSERT_TRUE(header.load());
    EXPECT_EQ(header.getVersion(), "01.00");
    EXPECT_EQ(header.getContentsEncryptionVersion(), "7");
    CQ2DHeaderXMLSerializer other(&m_dm, writeFile("b.xml", "<q2d_body/>"));
    EXPECT_FALSE(other.load());
}

TEST_F(Q2DFileTest, PagesAreKeptOrCutAfterLoading)
{
    // Stored with virtual pages: the same breaks come back.
    wxString strText;
    // 300 words "w0 " to "w299 ", which at 280 words a page gives two pages.
    for (int i = 0; i < 300; ++i)
        strText += wxString::Format("w%d ", i);
    CDocBuilder::appendText(m_dm, strText);
    ASSERT_TRUE(m_dm.generateVirtualPages());
    const wxString strPath = m_filesDir.file("paged.q2d");
    ASSERT_TRUE(store(m_dm, strPath));
    ASSERT_TRUE(load(strPath));
    // Stored breaks come back, so both renders are equal.
    EXPECT_EQ(CDocBuilder::render(*m_pLoaded), CDocBuilder::render(m_dm));
    EXPECT_EQ(m_pLoaded->getPageManager()->getNumPages(), 2u);

    // A body without page breaks is cut into pages of 280 words.
    const std::string strBody = "<q2d_body><data_info_list><char_data>" + strText.ToStdString() +
                                "</char_data></data_info_list></q2d_body>";
    // This body has no versions and no page breaks, yet it loads. The pages generated while
    // loading match the stored ones, so the render equals the original.
    ASSERT_TRUE(load(writeFile("unpaged.q2d", q2dtest::buildFile(kHeaderXml, strBody))));
    EXPECT_EQ(m_pLoaded->getPageManager()->getNumPages(), 2u);
    EXPECT_EQ(CDocBuilder::render(*m_pLoaded), CDocBuilder::render(m_dm));
}

TEST_F(Q2DFileTest, LoadedDogearNumberStaysAboveTheDogears)
{
    const std::string strBody =
        "<q2d_body><dogear_manager><next_num>2</next_num></dogear_manager><data_info_list><char_data>a"
        "</char_data><dogear_ref number=\"5\"/></data_info_list></q2d_body>";
    ASSERT_TRUE(load(writeFile("dup.q2d", q2dtest::buildFile(kHeaderXml, strBody))));
    // The stored next_num of 2 is below the reference numbered 5, so the loader raises it to 5 + 1
    // = 6.
    EXPECT_EQ(m_pLoaded->getDogearManager()->getNextNum(), 6u);
}

TEST_F(Q2DFileTest, DamagedFilesFailCleanly)
{
    const std::string strBody = "<q2d_body><data_info_list><char_data>text</char_data></data_info_list></q2d_body>";
    const std::string strGood = q2dtest::buildFile(kHeaderXml, strBody);
    // The undamaged file loads, so each case below fails only because of its own damage.
    ASSERT_TRUE(load(writeFile("good.q2d", strGood)));

    // 4096 bytes from a fixed formula, so the garbage is the same on every run.
    std::string strGarbage(4096, '\0');
    for (size_t i = 0; i < strGarbage.size(); ++i)
        strGarbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Empty", ""},
        {"ShortPreamble", strGood.substr(0, 23)},
        {"PreambleOnly", strGood.substr(0, 24)},
        {"HeaderLengthPastTheEnd", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00", "99999992")},
        {"HeaderLengthIsTheWholeRest",
         q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00",
                            std::to_string(strGood.size() - 24).c_str())},
        {"LengthNotANumber", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00", "0000abcd")},
        {"LengthEmpty", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00", "")},
        {"LengthNegative", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00", "-0000072")},
        {"LengthNotWholeBlocks", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "00001.00", "00000013")},
        {"UnknownHeaderVersion", q2dtest::buildFile(kHeaderXml, strBody, "00002.00")},
        {"UnknownBodyVersion", q2dtest::buildFile(kHeaderXml, strBody, "00001.00", "0001.00")},
        {"BodyCutMidBlock", strGood.substr(0, strGood.size() - 3)},
        {"BodyCutByABlock", strGood.substr(0, strGood.size() - 8)},
        {"HeaderNotXml", q2dtest::buildFile("not xml at all", strBody)},
        {"WrongRoots", q2dtest::buildFile(strBody, kHeaderXml)},
        {"Garbage", strGarbage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(load(writeFile("bad.q2d", c.bytes)));
        // Even a failed load leaves nothing in the loading model's working folder.
        EXPECT_EQ(filesIn(m_loadTmp.path()), 0u);
    }
    // Other passwords: the version blocks decrypt to nothing known.
    std::string strOther = strGood;
    // Only the preamble is re-encrypted with a different key; header and body stay as they were.
    const std::string strPreamble = q2dtest::crypt(
        q2dtest::block("00001.00") + q2dtest::block("00001.00") + q2dtest::block("00000072"), "OTHERPASSWORD15", true);
    strOther.replace(0, 24, strPreamble);
    EXPECT_FALSE(load(writeFile("other.q2d", strOther)));
    // A file that does not exist fails the same way.
    EXPECT_FALSE(load(m_filesDir.file("missing.q2d")));
}

TEST_F(Q2DFileTest, FailedSaveKeepsTheOldFileAndTheDocumentName)
{
    const wxString strPath = m_filesDir.file("keep.q2d");
    ASSERT_TRUE(writeTestFile(strPath, "the old file"));
    wxString strText;
    // 20000 copies of the 12-byte "lorem ipsum " make 240000 bytes, far beyond the 64 KiB limit.
    for (int i = 0; i < 20000; ++i)
        strText += "lorem ipsum ";
    CDocBuilder::appendText(m_dm, strText);
    // A different name, so the test can show that a failed store does not rename the document.
    m_dm.setFileName(wxFileName(m_filesDir.file("source.txt")));

    // The disk fills up while the document is written.
    {
        // Writes beyond 65536 bytes fail only while this object lives; the limit ends with the
        // block.
        CFileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.isOk());
        EXPECT_FALSE(store(m_dm, strPath));
    }
    EXPECT_EQ(readTestFile(strPath), "the old file");
    EXPECT_EQ(m_dm.getFileName().GetFullName(), "source.txt");
    // Only keep.q2d remains: no partial or temporary file is left beside it.
    EXPECT_EQ(filesIn(m_filesDir.path()), 1u);
    EXPECT_EQ(filesIn(workDir()), 0u);

    // The working folder is gone: nothing can be written.
    CTestTempDir gone;
    {
        // This model gets its working folder under a sub path that is removed after initialize, so
        // the store cannot write its intermediate files.
        CDataManager dm(gone.path() + "sub/");
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        CDocBuilder::appendText(dm, "x");
        ASSERT_TRUE(wxFileName::Rmdir(dm.getTmpDirPath(), wxPATH_RMDIR_RECURSIVE));
        EXPECT_FALSE(store(dm, strPath));
    }
    EXPECT_EQ(readTestFile(strPath), "the old file");

    // And with room, the save replaces it.
    EXPECT_TRUE(store(m_dm, strPath));
    EXPECT_NE(readTestFile(strPath), "the old file");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), strPath);
    EXPECT_EQ(filesIn(m_filesDir.path()), 1u);
}
