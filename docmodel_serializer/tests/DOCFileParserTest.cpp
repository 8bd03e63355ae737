// Word 97 import: a document saved by LibreOffice, and compound files
// written here with libgsf whose "WordDocument" stream is made to order
// (flags, versions, damaged ranges).
#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <string>

#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "ErrorLogRecorder.h"
#include "ImportTestSupport.h"
#include "LinearGrowth.h"
#include "MessageRecorder.h"
#include "docmodel_serializer/DOCFileParser.h"
#include "xmlload/XmlLoader.h"

namespace {

using CStreams = std::vector<std::pair<const char*, std::string>>;

// A compound file with streams of the given names and bytes.
bool writeCompoundFile(const wxString& strPath, const CStreams& streams)
{
    // gsf_init runs before any libgsf call. On a failed open, the GError is freed if set and
    // nothing is written.
    gsf_init();
    GError* pError = nullptr;
    GsfOutput* pFile = gsf_output_stdio_new(strPath.fn_str(), &pError);
    if (!pFile) {
        if (pError)
            g_error_free(pError);
        return false;
    }
    GsfOutfile* pStorage = gsf_outfile_msole_new(pFile);
    bool bOk = true;
    for (const auto& stream : streams) {
        GsfOutput* pStream = gsf_outfile_new_child(pStorage, stream.first, FALSE);
        // The call comes before && bOk, so every stream is written and closed even after an
        // earlier failure, and bOk ends false if any step failed.
        bOk = gsf_output_write(pStream, stream.second.size(), reinterpret_cast<const guint8*>(stream.second.data())) &&
              bOk;
        bOk = gsf_output_close(pStream) && bOk;
        g_object_unref(pStream);
    }
    // Closing the storage writes the compound file out; its result counts like the streams'.
    bOk = gsf_output_close(GSF_OUTPUT(pStorage)) && bOk;
    g_object_unref(pStorage);
    // Closing the storage closed the file under it.
    g_object_unref(pFile);
    return bOk;
}

// Little-endian; the string must already hold nOffset + 4 bytes, since operator[] does not grow
// it.
void putUint32(std::string& bytes, size_t nOffset, unsigned long ul)
{
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + i] = static_cast<char>((ul >> (8 * i)) & 0xff);
}

void putUint16(std::string& bytes, size_t nOffset, unsigned int ui)
{
    bytes[nOffset] = static_cast<char>(ui & 0xff);
    bytes[nOffset + 1] = static_cast<char>((ui >> 8) & 0xff);
}

std::string uint32Bytes(unsigned long ul)
{
    std::string bytes(4, '\0');
    putUint32(bytes, 0, ul);
    return bytes;
}

// UTF-16LE of UTF-8 text.
std::string utf16(const char* pszUtf8)
{
    std::string bytes;
    for (wxUniChar ch : wxString::FromUTF8(pszUtf8)) {
        wxUint32 ui = ch.GetValue();
        // A code point above U+FFFF becomes a surrogate pair. Example: U+1D11E leaves 0xD11E,
        // which gives the high unit 0xD800 + 0x34 = 0xD834 and the low unit 0xDC00 + 0x11E =
        // 0xDD1E.
        if (ui >= 0x10000) {
            ui -= 0x10000;
            bytes += uint32Bytes(0xD800 + (ui >> 10)).substr(0, 2);
            ui = 0xDC00 + (ui & 0x3FF);
        }
        // Each unit is the low two bytes of the little-endian value.
        bytes += uint32Bytes(ui).substr(0, 2);
    }
    return bytes;
}

// A CLX of one piece table: the pieces' character positions and their
// FcCompressed values, after an optional property modifier of 3 bytes.
std::string clx(const std::vector<unsigned long>& cps, const std::vector<unsigned long>& fcs, bool bPrc = true)
{
    std::string plc;
    // All character positions come first (one more than the pieces), then one 8-byte descriptor
    // per piece: two zero bytes, the 32-bit fc and two zero bytes.
    for (unsigned long ul : cps)
        plc += uint32Bytes(ul);
    for (unsigned long ul : fcs)
        plc += std::string(2, '\0') + uint32Bytes(ul) + std::string(2, '\0');
    // The modifier is the byte 1, a 16-bit length of 3 and three bytes; after it come the byte 2,
    // the table's 32-bit length and the table. Example: clx({0, 12}, {2048}) is 6 + 1 + 4 + 16 =
    // 27 bytes.
    return (bPrc ? std::string("\x01\x03\x00" "abc", 6) : std::string()) + "\x02" + uint32Bytes(plc.size()) + plc;
}

// Set in a piece's fc to mark the piece as 8-bit; its stream offset is then given doubled, as
// addPiece shows.
constexpr unsigned long kCompressed = 0x40000000;

constexpr unsigned long kTextStart = 512;

// A WordDocument stream: a FIB of 384 bytes, then the text at 512. The
// range defaults to the text's own; nFcMac < 0 keeps the default.
std::string wordStream(const std::string& strText, unsigned int uiNFib = 193, unsigned char flags = 0,
                       long lFcMin = -1, long lFcMac = -1)
{
    // The header is all zeros except nFib at bytes 2 and 3 (low byte first), the flags at 10, and
    // the text range's start and end at 24 and 28.
    std::string bytes(kTextStart, '\0');
    bytes[2] = static_cast<char>(uiNFib & 0xff);
    bytes[3] = static_cast<char>(uiNFib >> 8);
    bytes[10] = static_cast<char>(flags);
    putUint32(bytes, 24, lFcMin < 0 ? kTextStart : static_cast<unsigned long>(lFcMin));
    putUint32(bytes, 28, lFcMac < 0 ? kTextStart + strText.size() : static_cast<unsigned long>(lFcMac));
    return bytes + strText;
}

constexpr unsigned long kFallbackStart = 1024;
constexpr unsigned long kPieceTextStart = 2048;

// A WordDocument stream with a Word 97 FIB that names its main text's
// length and a piece table (the CLX at ulFcClx of the table stream,
// ulLcbClx bytes); the pieces' bytes lie from kPieceTextStart on. Read
// without the table, its range [fcMin, fcMac) is the 8-bit text
// "fallback text".
std::string pieceStream(const std::string& strPieceBytes, unsigned long ulCcpText, unsigned long ulLcbClx,
                        unsigned char flags2 = 0x02, unsigned long ulFcClx = 0)
{
    // The fallback range covers the 13 bytes of "fallback text", which lie at 1024 after zero
    // padding.
    std::string bytes = wordStream("", 193, 0, kFallbackStart, kFallbackStart + 13);
    bytes.resize(kFallbackStart, '\0');
    bytes += "fallback text";
    bytes.resize(kPieceTextStart, '\0');
    bytes += strPieceBytes;
    // The flags at 11: the default 0x02 goes with a "1Table" stream, the surrogate test pairs 0x00
    // with "0Table", and 0x03 is the encrypted case below.
    bytes[11] = static_cast<char>(flags2);
    putUint16(bytes, 32, 14);
    putUint16(bytes, 62, 22);
    // The main text's length in characters goes at 76; the CLX's offset and length follow at 418
    // and 422.
    putUint32(bytes, 76, ulCcpText);
    putUint16(bytes, 152, 93);
    putUint32(bytes, 418, ulFcClx);
    putUint32(bytes, 422, ulLcbClx);
    return bytes;
}

// The text of a flat ODF document's body as a reader sees it: footnotes
// and the contents' entry templates left out; paragraphs, cells, tabs,
// line breaks and spaces separate words.
void appendWrittenText(const wxXmlNode* pNode, wxString& strText)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE) {
            strText += pChild->GetContent();
            continue;
        }
        const wxString strName = pChild->GetName();
        // Footnotes and the contents' templates are skipped together with all they hold.
        if (pChild->GetType() != wxXML_ELEMENT_NODE || strName == "text:note" ||
            strName == "text:table-of-content-source")
            continue;
        appendWrittenText(pChild, strText);
        // The blank goes after the element's content, so a paragraph's last word never runs into
        // the next one.
        if (strName == "text:p" || strName == "text:h" || strName == "table:table-cell" || strName == "text:tab" ||
            strName == "text:line-break" || strName == "text:s")
            strText += ' ';
    }
}

std::vector<wxString> writtenWords(const wxString& strFodtPath)
{
    wxXmlDocument doc;
    CXmlLoader loader;
    // A load failure is recorded as a test failure and gives no words, so the comparison fails as
    // well.
    if (!loader.loadFile(strFodtPath, doc)) {
        ADD_FAILURE() << loader.getErrorMessage();
        return {};
    }
    wxString strText;
    // Only children of the root named office:body are read.
    for (const wxXmlNode* pNode = doc.GetRoot()->GetChildren(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetName() == "office:body")
            appendWrittenText(pNode, strText);
    }
    // With only whitespace as delimiters, wxStringTokenize returns no empty tokens, so runs of
    // blanks give no empty words.
    const wxArrayString arrWords = wxStringTokenize(strText, " \t\r\n");
    return std::vector<wxString>(arrWords.begin(), arrWords.end());
}

// How a hand-built main text is stored.
enum class EStored { kByteRange, kEightBitPiece, kUtf16Piece, kEightBitThenUtf16, kUtf16ThenEightBit };

const char* storedName(EStored eStored)
{
    switch (eStored) {
    case EStored::kByteRange:
        return "byte range";
    case EStored::kEightBitPiece:
        return "one 8-bit piece";
    case EStored::kUtf16Piece:
        return "one UTF-16 piece";
    case EStored::kEightBitThenUtf16:
        return "8-bit, then UTF-16 piece";
    case EStored::kUtf16ThenEightBit:
        return "UTF-16, then 8-bit piece";
    }
    // Reached only for a value outside the enum.
    return "";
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
        return compoundFile(CStreams{{pszName, stream}});
    }
    wxString compoundFile(const CStreams& streams)
    {
        // Every file is "made.doc" in the fixture's folder, so each call replaces the previous
        // one.
        const wxString strPath = m_filesDir.file("made.doc");
        EXPECT_TRUE(writeCompoundFile(strPath, streams));
        return strPath;
    }

    // A file whose main text is the Latin-1 text, stored as eStored: in
    // the byte range, or in pieces whose edge (for two) lies at nEdge.
    wxString storedFile(const std::string& strText, EStored eStored, size_t nEdge = 0)
    {
        // Byte range: the text lies in the FIB's own range and no table stream is written.
        if (eStored == EStored::kByteRange)
            return compoundFile(wordStream(strText));
        const std::string strHead = strText.substr(0, nEdge);
        const std::string strTail = strText.substr(nEdge);
        std::string strBytes;
        // cps starts at 0, and each piece appends its end position in characters.
        std::vector<unsigned long> cps = {0};
        std::vector<unsigned long> fcs;
        const auto addPiece = [&](const std::string& strPart, bool bEightBit) {
            const unsigned long ulAt = kPieceTextStart + strBytes.size();
            // An 8-bit piece's fc is kCompressed with twice its byte offset; a piece at 2048 gives
            // 0x40000000 | 4096. A UTF-16 piece's fc is its byte offset unchanged.
            fcs.push_back(bEightBit ? kCompressed | (ulAt * 2) : ulAt);
            // A UTF-16 piece holds the Latin-1 text recoded through UTF-8 into two bytes per
            // character, while cps advance by characters in both encodings.
            strBytes += bEightBit ? strPart : utf16(wxString(strPart.data(), wxConvISO8859_1, strPart.size()).utf8_str());
            cps.push_back(cps.back() + strPart.size());
        };
        if (eStored == EStored::kEightBitPiece || eStored == EStored::kUtf16Piece) {
            addPiece(strText, eStored == EStored::kEightBitPiece);
        } else {
            addPiece(strHead, eStored == EStored::kEightBitThenUtf16);
            addPiece(strTail, eStored == EStored::kUtf16ThenEightBit);
        }
        const std::string strClx = clx(cps, fcs);
        // The main text's length is the pieces' total characters, and the table stream is named
        // "1Table", to match the default flags.
        return compoundFile(
            CStreams{{"WordDocument", pieceStream(strBytes, cps.back(), strClx.size())}, {"1Table", strClx}});
    }

    CMessageRecorder m_messages;
};

constexpr EStored kEveryStorage[] = {EStored::kByteRange, EStored::kEightBitPiece, EStored::kUtf16Piece,
                                     EStored::kEightBitThenUtf16, EStored::kUtf16ThenEightBit};

}  // namespace

TEST_F(CDOCFileParserTest, ReadsADocumentSavedByLibreOffice)
{
    const wxString strPath = testSourcePath("docmodel_serializer/tests/fixtures/doc/word_simple.doc");
    ASSERT_TRUE(import(strPath));
    // The tab between "Second" and "paragraph" parts them; paragraph marks
    // are line ends.
    EXPECT_EQ(renderedText().utf8_string(), std::string("Hello world from Word.\nSecond paragraph with café text.\n\n"
                                                 "Third paragraph after an empty line.\n"));
    // The rendering starts with the page marker.
    EXPECT_EQ(rendered().Left(7), "{page1}");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), strPath);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, TextBeyondLatin1SavedByLibreOfficeKeepsItsWords)
{
    // Czech, Greek, Cyrillic, Chinese, curly quotes and dashes; LibreOffice
    // 7.4 writes every text, plain ASCII too, in UTF-16 pieces (8-bit
    // pieces are made by hand in the tests below).
    for (const char* pszName : {"word_unicode", "word_ascii", "word_latin1", "word_simple"}) {
        // initPerFileParams resets the model between the files read into it.
        ASSERT_TRUE(m_dm.initPerFileParams());
        const wxString strFixtures = testSourcePath("docmodel_serializer/tests/fixtures/");
        ASSERT_TRUE(import(strFixtures + "doc/" + pszName + ".doc")) << pszName;
        const wxString strSource = wxString::FromUTF8(readTestFile(strFixtures + "src/" + pszName + ".txt"));
        // The source text, split on blanks and newlines, gives the words the import must produce.
        const wxArrayString arrSource = wxStringTokenize(strSource, " \t\n");
        const std::vector<wxString> expected(arrSource.begin(), arrSource.end());
        EXPECT_EQ(words(), expected) << pszName;
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, FieldsAndSeparatorsSavedByLibreOfficeReadAsTheWordsWritten)
{
    // LibreOffice writes links, the contents (links nested in its result),
    // page numbers, page references and dates as fields; tabs, table cells,
    // manual line breaks and page breaks as Word's separators; the footnote
    // after the main text. Each document has long paragraphs whose fields
    // cross the reader's chunks of 4096 bytes.
    struct Case {
        const char* pszName;
        std::vector<const char*> lines;  // UTF-8, some whole lines of the text
    };
    const Case cases[] = {
        {"word_fields",
         {"Opening words 1", "Alpha Beta Gamma", "one", "Line", "Read the online guide today",
          "Page 1 of the text here", "City Nights Euro", "Köln three 420", "Kraków two 260",
          "That is all before the break", "After the page break"}},
        {"word_fields_unicode",
         {"Úvodní slova 1", "Αλφα Βήτα Γάμμα", "jedna", "Řádka", "Přečtěte návod онлайн dnes",
          "Σελίδα 1 του κειμένου εδώ", "Město Ночи 欧元", "Praha три 420", "Αθήνα δύο 260",
          "To je vše před zlomem", "Po zlomu stránky"}},
    };
    const wxString strFixtures = testSourcePath("docmodel_serializer/tests/fixtures/");
    for (const Case& c : cases) {
        ASSERT_TRUE(m_dm.initPerFileParams());
        ASSERT_TRUE(import(strFixtures + "doc/" + c.pszName + ".doc")) << c.pszName;
        const std::vector<wxString> expected = writtenWords(strFixtures + "src/" + c.pszName + ".fodt");
        // More than 1000 expected words show that the ODF text was found, so an empty comparison
        // cannot pass.
        ASSERT_GT(expected.size(), 1000u) << c.pszName;
        EXPECT_EQ(words(), expected) << c.pszName;
        // Splitting on newlines drops empty lines; each listed line must appear as a whole line of
        // the rendering.
        const wxArrayString arrLines = wxStringTokenize(renderedText(), "\n");
        for (const char* pszLine : c.lines) {
            EXPECT_NE(arrLines.Index(wxString::FromUTF8(pszLine)), wxNOT_FOUND) << c.pszName << ": " << pszLine;
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, AFieldReadsAsItsResultAndSeparatorsSeparateWords)
{
    struct Case {
        const char* pszWhat;
        std::string strText;
        const char* pszRendered;
    };
    // As the case names show, \x13, \x14 and \x15 begin a field, separate its instruction from its
    // result and end it. \r, \x07, \x0b and \x0c are paragraph, cell, line-break and page-break
    // marks.
    const Case cases[] = {
        {"a link", "Read the \x13 HYPERLINK \"https://example.org/guide\"\x01\x14online guide\x15 today",
         "Read the online guide today"},
        {"a page number", "Page \x13 PAGE \x14" "1\x15 of the text", "Page 1 of the text"},
        {"a field without a separator gives nothing", "term\x13 XE \"term\" \x15 next", "term next"},
        {"a field inside an instruction", "x \x13 IF \x13 PAGE \x14" "3\x15 = 3 \"yes\" \x14yes\x15 y", "x yes y"},
        {"fields inside a result that spans paragraphs",
         "\x13 TOC \\o \x14\x13 HYPERLINK \\l \"a\" \x14Intro\t1\x15\r\x13 HYPERLINK \\l \"b\" \x14"
         "End\t2\x15\r\x15" "After",
         "Intro 1\nEnd 2\nAfter"},
        {"separators and ends without a field", "one\x15 two\x14 three", "one two three"},
        {"a begin never ended skips to its paragraph's end", "keep \x13 PAGE lost\rnext paragraph",
         "keep\nnext paragraph"},
        {"an inner begin never ended, then the outer end", "\x13 A \x14res \x13 B lost\rafter\x15 tail",
         "res\nafter tail"},
        {"a begin never ended stops at a cell mark", "\x13 A lost\x07" "cell\x07\x07", "cell\n"},
        {"a begin never ended stops at a page break", "\x13 A lost\x0cpage", "\npage"},
        {"tabs, line and page breaks", "Alpha\tBeta\tGamma\x0bone\x0cLine", "Alpha Beta Gamma\none\nLine"},
        {"a table's cells and rows, then a paragraph",
         "City\x07Nights\x07\x07K\xf6ln\x07three\x07\x07That is all\r",
         "City Nights\nK\u00f6ln three\nThat is all\n"},
        {"other control characters vanish", "foot\x02note pic\x01ture soft\x1fhyphen", "footnote picture softhyphen"},
    };
    for (const Case& c : cases) {
        // Each case is read from the byte range, from one 8-bit piece and from one UTF-16 piece.
        for (EStored eStored : {EStored::kByteRange, EStored::kEightBitPiece, EStored::kUtf16Piece}) {
            ASSERT_TRUE(m_dm.initPerFileParams());
            // EXPECT rather than ASSERT, so a failed import still shows its rendered text.
            EXPECT_TRUE(import(storedFile(c.strText, eStored))) << c.pszWhat;
            EXPECT_EQ(renderedText(), wxString::FromUTF8(c.pszRendered)) << c.pszWhat << ", " << storedName(eStored);
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, FieldsAndSeparatorsCarryAcrossChunksAndPieces)
{
    // Each text is cut between its two halves by a chunk's edge of 4096
    // bytes (one 8-bit piece or the byte range: 4096 characters; one
    // UTF-16 piece: 2048) or by a piece's edge; blank-separated filler
    // words before it put the cut there.
    struct Case {
        const char* pszWhat;
        std::string strBefore;
        std::string strAfter;
        const char* pszRendered;
    };
    const Case cases[] = {
        {"an instruction across the edge", "Read the \x13 HYPER", "LINK \"x\" \x14guide\x15 today",
         "Read the guide today"},
        {"a separator at the edge", "Read the \x13 HYPERLINK \"x\" ", "\x14guide\x15 today", "Read the guide today"},
        {"a result across the edge", "Page \x13 PAGE \x14" "12", "34\x15 of", "Page 1234 of"},
        {"a field ended after the edge", "Page \x13 PAGE \x14" "9", "\x15th", "Page 9th"},
        {"nested fields across the edge", "x \x13 IF \x13 PA", "GE \x14" "3\x15 \x14yes\x15 y", "x yes y"},
        {"an unended begin before, its paragraph's end after", "keep \x13 PAGE lo", "st\rnext", "keep\nnext"},
        {"a row's two cell marks", "Euro\x07", "\x07" "K\xf6ln", "Euro\nK\u00f6ln"},
        {"a tab", "Alpha", "\tBeta", "Alpha Beta"},
        {"a line break", "one\x0b", "Line", "one\nLine"},
    };
    for (const Case& c : cases) {
        for (EStored eStored : kEveryStorage) {
            ASSERT_TRUE(m_dm.initPerFileParams());
            const bool bUtf16First = eStored == EStored::kUtf16Piece || eStored == EStored::kUtf16ThenEightBit;
            // kChunkSize counts bytes, so a chunk holds half as many characters when the first
            // piece is UTF-16.
            const size_t nChunk = bUtf16First ? CDOCFileParser::kChunkSize / 2 : CDOCFileParser::kChunkSize;
            // Example for "a tab" in the byte range: 4096 - 5 = 4091 is odd, so one blank plus
            // 2045 "f " give 4090 + 1 + 5 = 4096 bytes, and the tab is the first character after
            // them.
            const size_t nFiller = (nChunk - c.strBefore.size()) / 2;
            std::string strBefore = c.strBefore;
            // Filler of "f " words, and one blank more where the count is odd.
            strBefore.insert(0, (nChunk - c.strBefore.size()) % 2 ? " " : "");
            for (size_t n = 0; n < nFiller; ++n)
                strBefore.insert(0, "f ");
            ASSERT_EQ(strBefore.size(), nChunk);
            // In the two-piece kinds the pieces' edge also lies at nChunk characters: 4096 8-bit
            // characters or 2048 UTF-16 ones are 4096 bytes, so the chunk's edge and the piece's
            // edge meet between the halves.
            EXPECT_TRUE(import(storedFile(strBefore + c.strAfter, eStored, nChunk))) << c.pszWhat;
            wxString strExpected;
            for (size_t n = 0; n < nFiller; ++n)
                strExpected += "f ";
            // The extra blank and the filler's last blank read as one space, so the expected text
            // is the filler words followed by the case's rendering.
            EXPECT_EQ(renderedText(), strExpected + wxString::FromUTF8(c.pszRendered))
                << c.pszWhat << ", " << storedName(eStored);
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CDOCFileParserTest, PiecesAreReadInTheirOrderEachByItsOwnEncodingUpToTheMainTextsEnd)
{
    // In the stream: 8-bit text, then two UTF-16 texts; in the document
    // the first UTF-16 text comes first, and the second is two pieces cut
    // inside a surrogate pair. The main text ends before "FOOTNOTE".
    const std::string strEightBit = "CIAZIONE \x93x\x94 Uro";
    const std::string strFirst = utf16("L\u2019ASSO");
    const std::string strLast = utf16("\u0161evi\u0107\rclef \U0001D11Ex\rFOOTNOTE");
    const unsigned long ulSplit = 12;  // units, up to the pair's first half
    const unsigned long ulFirstAt = kPieceTextStart + strEightBit.size();
    const unsigned long ulLastAt = ulFirstAt + strFirst.size();
    // Document order: the first UTF-16 text (6 units), then the 8-bit text, then the second UTF-16
    // text in two pieces, although the 8-bit bytes come first in the stream.
    const std::vector<unsigned long> cps = {0, 6, 6 + strEightBit.size(), 6 + strEightBit.size() + ulSplit,
                                            6 + strEightBit.size() + strLast.size() / 2};
    const std::string strClx =
        clx(cps, {ulFirstAt, kCompressed | (kPieceTextStart * 2), ulLastAt, ulLastAt + 2 * ulSplit});
    // Eight fewer than all characters, so "FOOTNOTE" lies past the main text and is not read.
    const unsigned long ulCcpText = cps.back() - 8;
    ASSERT_TRUE(import(compoundFile(CStreams{
        {"WordDocument", pieceStream(strEightBit + strFirst + strLast, ulCcpText, strClx.size())},
        {"1Table", strClx}})));
    EXPECT_EQ(renderedText(), wxString::FromUTF8("L\u2019ASSOCIAZIONE \u201Cx\u201D Uro\u0161evi\u0107\n"
                                                 "clef \U0001D11Ex\n"));
    EXPECT_TRUE(m_messages.empty());

    // A pair across the edge of the first 4096 bytes of a piece, and the
    // "0Table" that the FIB's flag names when it is clear.
    ASSERT_TRUE(m_dm.initPerFileParams());
    // The 2047 "a"s fill 4094 bytes, so the pair's high unit sits at bytes 4094 and 4095 and its
    // low unit at 4096 and 4097.
    const std::string strLong = utf16((std::string(2047, 'a') + "\U0001D11Eb").c_str());
    const std::string strLongClx = clx({0, strLong.size() / 2}, {kPieceTextStart});
    ASSERT_TRUE(import(compoundFile(
        CStreams{{"WordDocument", pieceStream(strLong, strLong.size() / 2, strLongClx.size(), 0x00)},
                 {"0Table", strLongClx}})));
    // The pair and its neighbours read as a single word.
    EXPECT_EQ(words(), std::vector<wxString>{wxString::FromUTF8((std::string(2047, 'a') + "\U0001D11Eb").c_str())});
}

TEST_F(CDOCFileParserTest, APieceTableThatCannotBeTrustedLeavesTheByteRangeReading)
{
    const std::string strText = utf16("piece words\r");
    const std::string strGood = clx({0, 12}, {kPieceTextStart});
    struct Case {
        const char* pszWhat;
        std::string stream;
        std::string table;
        const char* pszTableName;
    };
    // "An older FIB" is the good stream with the 16-bit value at 32 lowered from 14 to 13.
    std::string strOlderFib = pieceStream(strText, 12, strGood.size());
    putUint16(strOlderFib, 32, 13);
    std::string strPrcPastEnd = strGood;
    // Raises the modifier's length from 3 to 127, past the CLX's end.
    strPrcPastEnd[1] = '\x7f';
    // Each case spoils one part of an otherwise good file, and the import must still succeed by
    // reading the fallback range. In "an absurd piece count", the piece table's 32-bit length is
    // replaced by a huge value.
    const Case cases[] = {
        {"the table stream the FIB does not name", pieceStream(strText, 12, strGood.size()), strGood, "0Table"},
        {"an older FIB", strOlderFib, strGood, "1Table"},
        {"an encrypted file", pieceStream(strText, 12, strGood.size(), 0x03), strGood, "1Table"},
        {"a negative main text length", pieceStream(strText, 0x80000000, strGood.size()), strGood, "1Table"},
        {"a CLX past the table stream", pieceStream(strText, 12, strGood.size(), 0x02, 4), strGood, "1Table"},
        {"an absurd piece count", pieceStream(strText, 12, strGood.size()),
         strGood.substr(0, 6) + std::string("\x02\xf0\xff\xff\x7f", 5) + strGood.substr(11), "1Table"},
        {"a property modifier past the CLX", pieceStream(strText, 12, strGood.size()), strPrcPastEnd, "1Table"},
        {"no piece table in the CLX", pieceStream(strText, 12, 6), strGood.substr(0, 6), "1Table"},
        {"a piece past the stream's end", pieceStream(strText, 12, strGood.size()),
         clx({0, 12}, {kPieceTextStart + 10}), "1Table"},
        {"overlapping pieces", pieceStream(strText, 12, clx({0, 8, 4, 12}, {0, 0, 0}).size()),
         clx({0, 8, 4, 12}, {kPieceTextStart, kPieceTextStart, kPieceTextStart}), "1Table"},
        {"pieces that do not start the text", pieceStream(strText, 12, clx({2, 12}, {0}).size()),
         clx({2, 12}, {kPieceTextStart}), "1Table"},
        {"pieces too few for the main text", pieceStream(strText, 13, strGood.size()), strGood, "1Table"},
        {"pieces naming more text than the stream holds",
         pieceStream(strText, 3000, clx({0, 1000, 2000, 3000}, {0, 0, 0}).size()),
         clx({0, 1000, 2000, 3000}, {kCompressed, kCompressed, kCompressed}), "1Table"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_dm.initPerFileParams());
        EXPECT_TRUE(import(compoundFile(CStreams{{"WordDocument", c.stream}, {c.pszTableName, c.table}}))) << c.pszWhat;
        EXPECT_EQ(renderedText(), "fallback text") << c.pszWhat;
    }
    EXPECT_TRUE(m_messages.empty());

    // The same table, whole and named, is read.
    ASSERT_TRUE(m_dm.initPerFileParams());
    // The same table under the named stream gives the piece text, with its paragraph mark read as
    // a line end.
    ASSERT_TRUE(import(compoundFile(CStreams{{"WordDocument", pieceStream(strText, 12, strGood.size())},
                                             {"1Table", strGood}})));
    EXPECT_EQ(renderedText(), "piece words\n");
}

TEST_F(CDOCFileParserTest, ManyPiecesOfOneLongParagraphTakeLinearTime)
{
    // Pieces of three characters, 8-bit and UTF-16 in turn, all one
    // paragraph: no piece or chunk makes the text read so far be searched
    // or copied again.
    const auto pieceFile = [&](size_t nPieces) {
        // Even pieces are 8-bit and odd ones UTF-16, each holding "ab " of three characters; there
        // is no paragraph mark, so the whole text is one paragraph.
        std::string strBytes;
        std::vector<unsigned long> cps = {0};
        std::vector<unsigned long> fcs;
        for (size_t n = 0; n < nPieces; ++n) {
            const unsigned long ulAt = kPieceTextStart + strBytes.size();
            fcs.push_back(n % 2 ? ulAt : kCompressed | (ulAt * 2));
            strBytes += n % 2 ? utf16("ab ") : std::string("ab ");
            cps.push_back(cps.back() + 3);
        }
        const std::string strClx = clx(cps, fcs);
        return compoundFile(
            CStreams{{"WordDocument", pieceStream(strBytes, cps.back(), strClx.size())}, {"1Table", strClx}});
    };
    EXPECT_TRUE(growsLinearly(20000, [&](size_t nPieces) {
        const wxString strPath = pieceFile(nPieces);
        CTestTempDir tmpDir;
        // A fresh model per run, so each timing covers one import alone.
        CDataManager dm(tmpDir.path());
        EXPECT_TRUE(dm.initialize("/opt/quorvel"));
        // Only the load is timed, not the writing of the file.
        return cpuSecondsOf([&] {
            CDOCFileParser parser(&dm, strPath);
            EXPECT_TRUE(parser.load());
        });
    }));
    // Checks the words themselves, at 1000 pieces.
    ASSERT_TRUE(import(pieceFile(1000)));
    EXPECT_EQ(words(), std::vector<wxString>(1000, "ab"));
}

TEST(DOCFileParser, EightBitPiecesUseWordsOwnMapping)
{
    const std::pair<unsigned char, wchar_t> cases[] = {
        {'A', L'A'}, {0x92, 0x2019}, {0x97, 0x2014}, {0x9F, 0x0178}, {0xE9, 0xE9},
        // Windows-1252's euro sign, Z and z with caron are not Word's.
        {0x80, 0x80}, {0x8E, 0x8E}, {0x9E, 0x9E}, {0x81, 0x81},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDOCFileParser::compressedCharToUnicode(c.first), c.second) << int(c.first);
}

TEST_F(CDOCFileParserTest, TextOfTheStreamByTheFileInformationBlock)
{
    struct Case {
        const char* pszWhat;
        std::string stream;
        const char* pszText;  // UTF-8
    };
    const Case cases[] = {
        {"paragraph marks, separators, other control bytes and a field without a result",
         wordStream("Hello\rWorld\tTab\x07" "end\x13x\x15.\x01\x02\x1f"), "Hello\nWorld Tab end."},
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
        // Each case uses its own model in its own folder, so no reset is needed between cases.
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        const wxString strPath = compoundFile(c.stream);
        CDOCFileParser parser(&dm, strPath);
        EXPECT_TRUE(parser.load()) << c.pszWhat;
        wxString strText;
        for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            // Page items are left out, so only the text items are compared.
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
    // strFirst is 4107 bytes, so "boundaryword" runs from 4094 to 4105, across the first edge.
    // 4080 "b"s follow, the blank lands at 8187, and the é's two bytes sit at 8191 and 8192,
    // across the second edge.
    const std::string strSecond = std::string(2 * 4096 - 5 - strFirst.size(), 'b') + " caf\xC3\xA9 end";
    ASSERT_TRUE(import(compoundFile(wordStream(strFirst + strSecond))));
    w = words();
    // Five words: the "a"s, "boundaryword", the "b"s, "café" and "end".
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[1], "boundaryword");
    EXPECT_EQ(w[3], wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(w[4], "end");
}

TEST_F(CDOCFileParserTest, AComplexFileIsRefusedWithTheExplanation)
{
    // Flag byte 0x04 at offset 10 is enough for the refusal: the load fails and the model gets no
    // data.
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
    // Plain text gives the storage error. A compound file without "WordDocument", or with a stream
    // of only 20 bytes, gives the stream error.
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
        // The error log holds only that message and its newline.
        EXPECT_EQ(errors.allErrors(), wxString(c.pszError) + "\n") << c.pszWhat;
        EXPECT_FALSE(m_dm.doesDataExist()) << c.pszWhat;
    }
}
