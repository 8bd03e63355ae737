// Text cleaning and reflow: the three steps every plain text goes through
// (control characters, hard-wrapped lines, runs of empty lines).
//
// Checks: no word is lost or changed by any step; the cleaned text holds
// no control character but LF; the collapsed text has trimmed lines and
// never two empty lines in a row; and, on texts short enough for it, the
// reflow gives what the line-by-line rule gives when it is followed to the
// letter with the toolkit's tokenizer.
#include <cmath>

#include <wx/tokenzr.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/TextDecoding.h"

namespace {

bool isAsciiPunct(wxChar ch)
{
    return (ch >= 33 && ch <= 47) || (ch >= 58 && ch <= 64) || (ch >= 91 && ch <= 96) || (ch >= 123 && ch <= 126);
}

// The reflow rule as written: lines from the tokenizer (LF alone, empty
// tokens kept), the RMS of their lengths, and each line either joined with
// a blank or written with its LFs, an extra LF after a line that ends in
// punctuation.
wxString referenceJoin(const wxString& strText, bool bDouble)
{
    if (strText.empty())
        return strText;
    wxArrayString lines;
    wxStringTokenizer tokenizer(strText, "\n", wxTOKEN_RET_EMPTY);
    while (tokenizer.HasMoreTokens())
        lines.Add(tokenizer.GetNextToken());
    unsigned long long ullSum = 0;
    for (const wxString& strLine : lines)
        ullSum += static_cast<unsigned long long>(strLine.length()) * strLine.length();
    const unsigned int uiRMS = lines.empty() ? 0 : static_cast<unsigned int>(std::sqrt(double(ullSum / lines.size())));
    const wxString strLF = bDouble ? "\n\n" : "\n";
    wxString strOut, strPrevious;
    for (const wxString& strLine : lines) {
        if (uiRMS <= CQVFormattingUtils::kMaxLineLength && strLine.length() >= uiRMS) {
            strOut += strLine + " ";
        } else {
            if (!strPrevious.empty() && isAsciiPunct(strPrevious.Last()))
                strOut += strLF;
            strOut += strLine + strLF;
        }
        strPrevious = strLine;
    }
    return strOut;
}

size_t countLineEnds(const wxString& strText)
{
    size_t n = 0;
    for (size_t i = 0; i < strText.length(); ++i) {
        if (strText[i] == '\n' || (strText[i] == '\r' && !(i + 1 < strText.length() && strText[i + 1] == '\n')))
            ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const bool bDouble = pData[0] & 1;
    const wxString strInput = CTextDecoding::decodeBytes(std::string(reinterpret_cast<const char*>(pData + 1), nSize - 1));
    const std::vector<wxString> inputWords = qvfuzz::splitWords(qvfuzz::blankedForWords(strInput));
    CQVFormattingUtils utils;

    wxString strClean = strInput;
    QV_FUZZ_CHECK(utils.replaceUnsupportedCharacters(strClean), qvfuzz::show(strInput));
    for (wxChar ch : strClean)
        QV_FUZZ_CHECK(!((ch >= 0 && ch < 32 && ch != '\n') || ch == 160), qvfuzz::show(strClean));
    QV_FUZZ_CHECK(countLineEnds(strInput) == countLineEnds(strClean), qvfuzz::show(strInput));
    QV_FUZZ_CHECK(qvfuzz::splitWords(strClean) == inputWords, qvfuzz::show(strInput));

    wxString strJoined = strClean;
    QV_FUZZ_CHECK(utils.joinLines(strJoined, bDouble), qvfuzz::show(strClean));
    QV_FUZZ_CHECK(qvfuzz::splitWords(strJoined) == inputWords, qvfuzz::show(strClean));
    if (strClean.length() <= 4096)
        QV_FUZZ_CHECK(strJoined == referenceJoin(strClean, bDouble),
                      qvfuzz::show(strClean) + "\ngave " + qvfuzz::show(strJoined) + "\nnot " +
                          qvfuzz::show(referenceJoin(strClean, bDouble)));

    wxString strCollapsed = strJoined;
    QV_FUZZ_CHECK(utils.removeMultipleNewlines(strCollapsed), qvfuzz::show(strJoined));
    QV_FUZZ_CHECK(qvfuzz::splitWords(strCollapsed) == inputWords, qvfuzz::show(strJoined));
    QV_FUZZ_CHECK(strCollapsed.empty() || strCollapsed.Last() == '\n', qvfuzz::show(strCollapsed));
    QV_FUZZ_CHECK(strCollapsed.find("\n\n\n") == wxString::npos, qvfuzz::show(strCollapsed));
    QV_FUZZ_CHECK(strCollapsed.find(" \n") == wxString::npos && strCollapsed.find("\n ") == wxString::npos &&
                      !strCollapsed.StartsWith(" "),
                  qvfuzz::show(strCollapsed));

    // The importer's own sequence gives the same.
    wxString strChunk = strInput;
    QV_FUZZ_CHECK(CTXTFileParser::cleanAndReflow(strChunk), qvfuzz::show(strInput));
    if (bDouble)
        QV_FUZZ_CHECK(strChunk == strCollapsed, qvfuzz::show(strInput));
    return 0;
}
