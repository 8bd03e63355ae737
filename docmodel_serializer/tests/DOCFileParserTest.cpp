// Word 97 import: a document saved by LibreOffice, and compound files
// written here with libgsf whose "WordDocument" stream is made to order
// (flags, versions, damaged ranges).
#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <string>

#include "ErrorLogRecorder.h"
#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "docmodel_serializer/DOCFileParser.h"

namespace {

// A compound file with one stream of the given name and bytes.
bool writeCompoundFile(const wxString& strPath, const char* pszStream, const std::string& bytes)
{
    gsf_init();
    GError* pError = nullptr;
    GsfOutput* pFile = gsf_output_stdio_new(strPath.fn_str(), &pError);
    if (!pFile) {
        if (pError)
            g_error_free(pError);
        return false;
    }
    GsfOutfile* pStorage = gsf_outfile_msole_new(pFile);
    GsfOutput* pStream = gsf_outfile_new_child(pStorage, pszStream, FALSE);
    bool bOk = gsf_output_write(pStream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    bOk = gsf_output_close(pStream) && bOk;
    g_object_unref(pStream);
    bOk = gsf_output_close(GSF_OUTPUT(pStorage)) && bOk;
    g_object_unref(pStorage);
    // Closing the storage closed the file under it.
    g_object_unref(pFile);
    return bOk;
}

void putUint32(std::string& bytes, size_t nOffset, unsigned long ul)
{
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + i] = static_cast<char>((ul >> (8 * i)) & 0xff);
}

constexpr unsigned long kTextStart = 512;

// A WordDocument stream: a FIB of 384 bytes, then the text at 512. The
// range defaults to the text's own; nFcMac < 0 keeps the default.
std::string wordStream(const std::string& strText, unsigned int uiNFib = 193, unsigned char flags = 0,
                       long lFcMin = -1, long lFcMac = -1)
{
    std::string bytes(kTextStart, '\0');
    bytes[2] = static_cast<char>(uiNFib & 0xff);
    bytes[3] = static_cast<char>(uiNFib >> 8);
    bytes[10] = static_cast<char>(flags);
    putUint32(bytes, 24, lFcMin < 0 ? kTextStart : static_cast<unsigned long>(lFcMin));
    putUint32(bytes, 28, lFcMac < 0 ? kTextStart + strText.size() : static_cast<unsigned long>(lFcMac));
    return bytes + strText;
}

class CDOCFileParserTest : public CImportTest {
protected:
    bool import(const wxString& strPath)
    {
        CDOCFileParser parser(&m_dm, strPath);
        return parser.load();
    }
    wxString compoundFile(const std::string& stream, const char* pszName = "WordDocument")
    {
        const wxString strPath = m_filesDir.file("made.doc");
        EXPECT_TRUE(writeCompoundFile(strPath, pszName, stream));
        return strPath;
    }

    CMessageRecorder m_messages;
};

}  // namespace

TEST_F(CDOCFileParserTest, ReadsADocumentSavedByLibreOffice)
{
    const wxString strPath = testSourcePath("docmodel_serializer/tests/fixtures/doc/word_simple.doc");
    ASSERT_TRUE(import(strPath));
    // The tab between "Second" and "paragraph" vanishes with the other
    // control bytes; paragraph marks are line ends.
    EXPECT_EQ(renderedText().utf8_string(), std::string("Hello world from Word.\nSecondparagraph with café text.\n\n"
                                                 "Third paragraph after an empty line.\n"));
    EXPECT_EQ(rendered().Left(7), "{page1}");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), strPath);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, TextOfTheStreamByTheFileInformationBlock)
{
    struct Case {
        const char* pszWhat;
        std::string stream;
        const char* pszText;  // UTF-8
    };
    const Case cases[] = {
        {"paragraph marks, tabs and field bytes", wordStream("Hello\rWorld\tTab\x07" "end\x13x\x15."),
         "Hello\nWorldTabendx."},
        {"Windows-1252 bytes", wordStream("caf\xe9 na\xefve"), "café naïve"},
        {"16-bit text reads as its low bytes", wordStream(std::string("W\0o\0r\0d\0", 8)), "Word"},
        {"nFib of 100 reads nothing", wordStream("ignored text", 100), ""},
        {"a range that ends before it starts", wordStream("text", 193, 0, 600, 550), ""},
        {"a range past the stream's end keeps what is there", wordStream("kept text", 193, 0, -1, 100000),
         "kept text"},
        {"a range that starts past the end", wordStream("text", 193, 0, 90000, 90010), ""},
    };
    for (const Case& c : cases) {
        CTestTempDir tmpDir;
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        const wxString strPath = compoundFile(c.stream);
        CDOCFileParser parser(&dm, strPath);
        EXPECT_TRUE(parser.load()) << c.pszWhat;
        wxString strText;
        for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (!pNode->GetData()->isOfType(eDITPageInfoRef))
                strText += CDocBuilder::renderItem(*pNode->GetData());
        }
        EXPECT_EQ(strText, wxString::FromUTF8(c.pszText)) << c.pszWhat;
    }
}

TEST_F(CDOCFileParserTest, NoWordOrCharacterIsCutWhereTheChunksOf4096BytesMeet)
{
    // Read as chunks of 4096, 4096 and 1808 bytes: the word stays whole.
    ASSERT_TRUE(import(compoundFile(wordStream(std::string(10000, 'x')))));
    std::vector<wxString> w = words();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].length(), 10000u);

    // A word across the first edge, and an UTF-8 character across the
    // second, in a paragraph of its own after a paragraph mark.
    ASSERT_TRUE(m_dm.initPerFileParams());
    const std::string strFirst = std::string(4093, 'a') + " boundaryword\r";
    const std::string strSecond = std::string(2 * 4096 - 5 - strFirst.size(), 'b') + " caf\xC3\xA9 end";
    ASSERT_TRUE(import(compoundFile(wordStream(strFirst + strSecond))));
    w = words();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[1], "boundaryword");
    EXPECT_EQ(w[3], wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(w[4], "end");
}

TEST_F(CDOCFileParserTest, AComplexFileIsRefusedWithTheExplanation)
{
    EXPECT_FALSE(import(compoundFile(wordStream("fast saved text", 193, 0x04))));
    EXPECT_FALSE(m_dm.doesDataExist());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].m_strCaption, "Invalid Format");
    EXPECT_EQ(m_messages.messages()[0].m_lStyle, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(m_messages.lastText(),
              "This document has been detected as a 'complex' MSWord \ndocument.  MSWord files in this format are "
              "currently \nnot supported. \n\nWorkaround: Open this document in MSWord and save \nto a new file "
              "name.  By doing this, the file should \nbe saved in a 'non-complex' format, which is supported.\n"
              "After this, try re-opening the new file.\n");
}

TEST_F(CDOCFileParserTest, FilesWithoutTheStreamOrStorageAreReported)
{
    struct Case {
        const char* pszWhat;
        wxString strPath;
        const char* pszError;
    };
    const Case cases[] = {
        {"not a compound file", writeFile("plain.doc", "just some text\n"), CDOCFileParser::kStorageErrorMessage},
        {"no WordDocument stream", compoundFile(wordStream("text"), "OtherStream"),
         CDOCFileParser::kStreamErrorMessage},
        {"a stream too short for its header", compoundFile(std::string(20, '\x01')),
         CDOCFileParser::kStreamErrorMessage},
    };
    for (const Case& c : cases) {
        CErrorLogRecorder errors;
        EXPECT_FALSE(import(c.strPath)) << c.pszWhat;
        EXPECT_EQ(errors.allErrors(), wxString(c.pszError) + "\n") << c.pszWhat;
        EXPECT_FALSE(m_dm.doesDataExist()) << c.pszWhat;
    }
}
