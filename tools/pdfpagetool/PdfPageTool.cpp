#include "pdfpagetool/PdfPageTool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include <expat.h>

#include "pdfpagetool/BidiText.h"
#include "velmodata/ProcessRunner.h"

namespace {

// Paths and numbers reach the runner as text in the file-name encoding,
// which it turns back into the same bytes.
wxString arg(const std::string& str) { return wxString(str.c_str(), *wxConvFileName); }

// The properties pdfinfo prints, in its order. A line that starts with
// one of them and a colon starts a property; any other line continues the
// value before it.
const char* const kInfoKeys[] = {
    "Title", "Subject", "Keywords", "Author", "Creator", "Producer", "CreationDate", "ModDate",
    "Custom Metadata", "Metadata Stream", "Tagged", "UserProperties", "Suspects", "Form",
    "JavaScript", "Pages", "Encrypted", "Page size", "Page rot", "File size", "Optimized", "PDF version",
};

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f'; }

std::string trimmed(const std::string& str)
{
    size_t nStart = 0;
    size_t nEnd = str.size();
    while (nStart < nEnd && isBlank(str[nStart]))
        ++nStart;
    while (nEnd > nStart && isBlank(str[nEnd - 1]))
        --nEnd;
    return str.substr(nStart, nEnd - nStart);
}

// The length of the key and its colon when the line starts with a known
// property; 0 otherwise.
size_t knownKeyPrefix(const std::string& strLine)
{
    for (const char* pszKey : kInfoKeys) {
        const size_t nKey = std::strlen(pszKey);
        if (strLine.size() > nKey && strLine.compare(0, nKey, pszKey) == 0 && strLine[nKey] == ':')
            return nKey + 1;
    }
    return 0;
}

// Control characters would end or break a line of the info output.
std::string withoutControls(const std::string& str)
{
    std::string out(str);
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            ch = ' ';
    }
    return out;
}

void appendEscaped(std::string& strOut, const std::string& strText)
{
    for (char ch : strText) {
        switch (ch) {
            case '&': strOut += "&amp;"; break;
            case '<': strOut += "&lt;"; break;
            case '>': strOut += "&gt;"; break;
            default:
                // Expat hands out only characters XML allows; tabs and
                // line ends inside a word become blanks.
                strOut += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
        }
    }
}

// One word box of poppler's layout: its text and where it lies (y grows
// downwards). A word without a readable box is always set apart by a blank.
struct CWordBox {
    std::string m_strText;
    double m_dXMin = 0, m_dYMin = 0, m_dXMax = 0, m_dYMax = 0;
    bool m_bPlaced = false;
    // What poppler's text layout says of the blank after the word, where
    // its words were read beside the layout output and agree with it.
    enum eSpace { eSpaceUnknown, eSpaceAfter, eNoSpaceAfter } m_eSpace = eSpaceUnknown;
};

// Locale-independent, finite numbers only (the tool runs in the user's
// locale, whose decimal point may be a comma).
bool parseCoordinate(const char* pszValue, double& dValue)
{
    const char* pszEnd = pszValue + std::strlen(pszValue);
    const std::from_chars_result result = std::from_chars(pszValue, pszEnd, dValue);
    return result.ec == std::errc() && result.ptr == pszEnd && std::isfinite(dValue);
}

void readWordBox(const XML_Char** ppAttributes, CWordBox& word)
{
    int nFound = 0;
    for (const XML_Char** pp = ppAttributes; pp && pp[0] && pp[1]; pp += 2) {
        const std::string strName(pp[0]);
        double* pValue = strName == "xMin"   ? &word.m_dXMin
                         : strName == "yMin" ? &word.m_dYMin
                         : strName == "xMax" ? &word.m_dXMax
                         : strName == "yMax" ? &word.m_dYMax
                                             : nullptr;
        if (!pValue)
            continue;
        if (!parseCoordinate(pp[1], *pValue))
            return;
        ++nFound;
    }
    word.m_bPlaced = nFound == 4;
}

// Which way a line reads, from its first to its last placed word: poppler
// also lays out lines turned by a quarter or a half.
enum eLineDirection { eLeftToRight, eTopToBottom, eRightToLeft, eBottomToTop };

eLineDirection lineDirection(const std::vector<CWordBox>& words)
{
    const CWordBox* pFirst = nullptr;
    const CWordBox* pLast = nullptr;
    for (const CWordBox& word : words) {
        if (!word.m_bPlaced)
            continue;
        if (!pFirst)
            pFirst = &word;
        pLast = &word;
    }
    if (!pFirst || pFirst == pLast)
        return eLeftToRight;
    const double dX = (pLast->m_dXMin + pLast->m_dXMax) - (pFirst->m_dXMin + pFirst->m_dXMax);
    const double dY = (pLast->m_dYMin + pLast->m_dYMax) - (pFirst->m_dYMin + pFirst->m_dYMax);
    if (std::fabs(dX) >= std::fabs(dY))
        return dX >= 0 ? eLeftToRight : eRightToLeft;
    return dY >= 0 ? eTopToBottom : eBottomToTop;
}

// The space between two neighbouring boxes along the line (negative where
// they overlap).
double gapBetween(const CWordBox& before, const CWordBox& after, eLineDirection eDirection)
{
    switch (eDirection) {
        case eLeftToRight: return after.m_dXMin - before.m_dXMax;
        case eRightToLeft: return before.m_dXMin - after.m_dXMax;
        case eTopToBottom: return after.m_dYMin - before.m_dYMax;
        case eBottomToTop: return before.m_dYMin - after.m_dYMax;
    }
    return 0;
}

// The box's size across the line: the font's ascent to its descent.
double sizeAcross(const CWordBox& word, eLineDirection eDirection)
{
    return eDirection == eLeftToRight || eDirection == eRightToLeft ? word.m_dYMax - word.m_dYMin
                                                                    : word.m_dXMax - word.m_dXMin;
}

// Where poppler's word list is not at hand (or does not match the layout
// output), the blank is guessed from the boxes: poppler's layout starts a
// new word box wherever the face or the size changes, also inside a word
// ("html.xml" in a code face, then "," in the body face): such boxes
// touch. Its text output writes a blank only where the gap is at least 3 %
// of the line's font size. The box is about 0.9 to 1.3 times the font
// size; on real manuals touching boxes lie within 0.1 % of the box's
// height of each other and spaced words at least 4 % apart, so 2.5 % of
// the line's first box parts them.
// pdftotext also joins a line made of single characters only wherever a
// gap is below 1.3 times the line's narrowest one (for ideographic text),
// so that a row "1 2 3" reads "123": not guessed here.
constexpr double kJoinedGapShare = 0.025;

// The line as it lies on the page, from its first word to its last, one
// blank wherever a word is followed by one.
std::string lineText(const std::vector<CWordBox>& words)
{
    std::string strText;
    if (words.empty())
        return strText;
    const eLineDirection eDirection = lineDirection(words);
    const CWordBox& first = words.front();
    const double dJoinedBelow = first.m_bPlaced ? kJoinedGapShare * sizeAcross(first, eDirection) : 0;
    for (size_t n = 0; n < words.size(); ++n) {
        if (n > 0) {
            const CWordBox& before = words[n - 1];
            bool bBlank;
            if (before.m_eSpace != CWordBox::eSpaceUnknown) {
                bBlank = before.m_eSpace == CWordBox::eSpaceAfter;
            } else {
                bBlank = !(first.m_bPlaced && before.m_bPlaced && words[n].m_bPlaced &&
                           gapBetween(before, words[n], eDirection) < dJoinedBelow);
            }
            if (bBlank)
                strText += ' ';
        }
        strText += words[n].m_strText;
    }
    return strText;
}

// Control characters are blanks in the page files (XML allows none).
std::string withControlsAsBlanks(const std::string& str)
{
    std::string out(str);
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) < 0x20)
            ch = ' ';
    }
    return out;
}

bool writePrivateFile(const std::string& strPath, const std::string& strBytes)
{
    const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFd < 0)
        return false;
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t n = ::write(nFd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(nFd);
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return ::close(nFd) == 0;
}

// pdftotext copies control characters of a PDF's text into its XHTML as
// they are (a table of checksums may hold a U+0001), which XML does not
// allow: they are read as blanks, as control characters inside words are.
// Such bytes never occur inside a UTF-8 sequence.
bool isControlOutsideXml(char ch)
{
    const unsigned char by = static_cast<unsigned char>(ch);
    return by < 0x20 && by != '\t' && by != '\n' && by != '\r';
}

// Turns poppler's XHTML into page files as it streams by.
class CBboxConverter {
public:
    // pSpacing, when given, holds poppler's words of the pages from
    // uiSpacingFirstPage on; it must outlive the converter.
    CBboxConverter(unsigned int uiFirstPage, const std::string& strOutputDir,
                   const std::vector<CPdfPageWords>* pSpacing, unsigned int uiSpacingFirstPage)
        : m_parser(XML_ParserCreate("UTF-8")), m_uiNextPage(uiFirstPage), m_uiSpacingFirstPage(uiSpacingFirstPage),
          m_strOutputDir(strOutputDir), m_pSpacing(pSpacing)
    {
        if (!m_parser)
            return;
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CBboxConverter::onStart, &CBboxConverter::onEnd);
        XML_SetCharacterDataHandler(m_parser, &CBboxConverter::onText);
        // Nothing outside the document is ever read, and poppler declares
        // no entity: any declaration is refused (no entity expansion).
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetExternalEntityRefHandler(m_parser, &CBboxConverter::onExternalEntity);
        XML_SetEntityDeclHandler(m_parser, &CBboxConverter::onEntityDecl);
    }
    ~CBboxConverter()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
    }
    CBboxConverter(const CBboxConverter&) = delete;
    CBboxConverter& operator=(const CBboxConverter&) = delete;

    bool feed(const char* pData, size_t nLength, bool bFinal)
    {
        if (!m_parser) {
            m_strError = "out of memory";
            return false;
        }
        if (std::any_of(pData, pData + nLength, isControlOutsideXml)) {
            m_strClean.assign(pData, nLength);
            std::replace_if(m_strClean.begin(), m_strClean.end(), isControlOutsideXml, ' ');
            pData = m_strClean.data();
        }
        if (XML_Parse(m_parser, pData, static_cast<int>(nLength), bFinal ? 1 : 0) == XML_STATUS_OK)
            return true;
        if (m_strError.empty()) {
            m_strError = "the layout output is not well-formed XML at line " +
                         std::to_string(XML_GetCurrentLineNumber(m_parser)) + ": " +
                         XML_ErrorString(XML_GetErrorCode(m_parser));
        }
        return false;
    }

    unsigned int pagesWritten() const { return m_uiPagesWritten; }
    const std::string& error() const { return m_strError; }

private:
    void fail(const std::string& strError)
    {
        if (m_strError.empty())
            m_strError = strError;
        XML_StopParser(m_parser, XML_FALSE);
    }

    void start(const char* pszName, const XML_Char** ppAttributes)
    {
        if (++m_nDepth > CPdfPageTool::kMaxDepth) {
            fail("the layout output is nested too deeply");
            return;
        }
        const std::string strName(pszName);
        if (strName == "page") {
            m_bInPage = true;
            m_pageParts.clear();
        } else if (!m_bInPage) {
            return;
        } else if (strName == "flow" || strName == "block") {
            m_pageParts.push_back({"<" + strName + ">", {}, false});
        } else if (strName == "line") {
            m_bInLine = true;
            m_lineWords.clear();
        } else if (strName == "word" && m_bInLine) {
            m_bInWord = true;
            m_word = CWordBox();
            readWordBox(ppAttributes, m_word);
        }
    }

    void end(const char* pszName)
    {
        --m_nDepth;
        const std::string strName(pszName);
        if (!m_bInPage)
            return;
        if (strName == "word" && m_bInWord) {
            m_bInWord = false;
            if (!m_word.m_strText.empty())
                m_lineWords.push_back(std::move(m_word));
        } else if (strName == "line" && m_bInLine) {
            m_bInLine = false;
            m_pageParts.push_back({std::string(), std::move(m_lineWords), true});
            m_lineWords.clear();
        } else if (strName == "flow" || strName == "block") {
            m_pageParts.push_back({"</" + strName + ">", {}, false});
        } else if (strName == "page") {
            m_bInPage = false;
            writePage();
        }
    }

    // poppler's words of the page being converted, when they were read.
    const CPdfPageWords* spacingOfPage() const
    {
        if (!m_pSpacing || m_uiNextPage < m_uiSpacingFirstPage)
            return nullptr;
        const size_t nIndex = m_uiNextPage - m_uiSpacingFirstPage;
        return nIndex < m_pSpacing->size() ? &(*m_pSpacing)[nIndex] : nullptr;
    }

    // Takes the blanks from poppler's words when they are the layout's
    // words, one for one; otherwise the boxes decide for the whole page.
    void applySpacing()
    {
        const CPdfPageWords* pWords = spacingOfPage();
        if (!pWords)
            return;
        size_t nNext = 0;
        for (const CPagePart& part : m_pageParts) {
            for (const CWordBox& word : part.m_words) {
                if (nNext >= pWords->size() ||
                    withControlsAsBlanks((*pWords)[nNext].m_strText) != withControlsAsBlanks(word.m_strText))
                    return;
                ++nNext;
            }
        }
        if (nNext != pWords->size())
            return;
        nNext = 0;
        for (CPagePart& part : m_pageParts) {
            for (CWordBox& word : part.m_words)
                word.m_eSpace = (*pWords)[nNext++].m_bSpaceAfter ? CWordBox::eSpaceAfter : CWordBox::eNoSpaceAfter;
        }
    }

    // The page's lines in reading order. A line without a right-to-left
    // letter stays as poppler lays it out, on any page: a date, a section
    // number or an English quotation on a Hebrew page reads as it is
    // written. A line with right-to-left letters reads in the direction of
    // most of its own letters; a tie takes the page's direction, and a page
    // with more right-to-left than left-to-right letters reads from right
    // to left, as pdftotext decides.
    std::string pageBody()
    {
        applySpacing();
        std::vector<std::string> lines;
        std::vector<pdfbidi::CLetterDirections> lineDirections;
        long lBalance = 0;
        for (const CPagePart& part : m_pageParts) {
            if (!part.m_bLine)
                continue;
            lines.push_back(lineText(part.m_words));
            lineDirections.push_back(pdfbidi::letterDirections(lines.back()));
            lBalance += lineDirections.back().m_lBalance;
        }
        const bool bRightToLeftPage = lBalance < 0;
        std::string strBody;
        size_t nLine = 0;
        for (const CPagePart& part : m_pageParts) {
            if (!part.m_bLine) {
                strBody += part.m_strTag;
                continue;
            }
            const pdfbidi::CLetterDirections& directions = lineDirections[nLine];
            const std::string& strLine = lines[nLine++];
            strBody += "<line>";
            if (directions.m_bRightToLeft) {
                const bool bRightToLeftLine = pdfbidi::readsRightToLeft(directions, bRightToLeftPage);
                appendEscaped(strBody, pdfbidi::readingOrder(strLine, bRightToLeftLine));
            } else {
                appendEscaped(strBody, strLine);
            }
            strBody += "</line>";
        }
        return strBody;
    }

    void writePage()
    {
        char szName[64];
        std::snprintf(szName, sizeof szName, CPdfPageTool::kPageFileFormat, m_uiNextPage);
        std::string strXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pages><version>";
        strXml += CPdfPageTool::kPagesVersion;
        strXml += "</version><page number=\"" + std::to_string(m_uiNextPage) + "\">";
        strXml += pageBody();
        strXml += "</page></pages>\n";
        if (!writePrivateFile(m_strOutputDir + "/" + szName, strXml)) {
            fail(std::string("cannot write ") + szName + ": " + std::strerror(errno));
            return;
        }
        ++m_uiPagesWritten;
        if (m_uiNextPage == UINT_MAX) {
            fail("too many pages");
            return;
        }
        ++m_uiNextPage;
    }

    static void XMLCALL onStart(void* pUser, const XML_Char* pszName, const XML_Char** ppAttributes)
    {
        static_cast<CBboxConverter*>(pUser)->start(pszName, ppAttributes);
    }
    static void XMLCALL onEnd(void* pUser, const XML_Char* pszName)
    {
        static_cast<CBboxConverter*>(pUser)->end(pszName);
    }
    static void XMLCALL onText(void* pUser, const XML_Char* pText, int nLength)
    {
        auto* pSelf = static_cast<CBboxConverter*>(pUser);
        if (pSelf->m_bInWord)
            pSelf->m_word.m_strText.append(pText, static_cast<size_t>(nLength));
    }
    static int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }
    static void XMLCALL onEntityDecl(void* pUser, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<CBboxConverter*>(pUser)->fail("the layout output declares an entity");
    }

    // A flow's or block's tag, or a line's words.
    struct CPagePart {
        std::string m_strTag;
        std::vector<CWordBox> m_words;
        bool m_bLine;
    };

    XML_Parser m_parser;
    unsigned int m_uiNextPage;
    unsigned int m_uiSpacingFirstPage;
    unsigned int m_uiPagesWritten = 0;
    std::string m_strOutputDir;
    const std::vector<CPdfPageWords>* m_pSpacing;
    std::string m_strError;
    int m_nDepth = 0;
    bool m_bInPage = false;
    bool m_bInLine = false;
    bool m_bInWord = false;
    std::string m_strClean;
    std::vector<CPagePart> m_pageParts;
    std::vector<CWordBox> m_lineWords;
    CWordBox m_word;
};

// A page number of the command line: decimal digits only, at least 1.
bool parsePageNumber(const std::string& str, unsigned int& uiPage)
{
    if (str.empty() || str.size() > 9 || str.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long ul = std::stoul(str);
    if (ul == 0)
        return false;
    uiPage = static_cast<unsigned int>(ul);
    return true;
}

// A path that begins with '-' would be taken as an option by the tools.
std::string asOperand(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '-' ? "./" + strPath : strPath;
}

int runInfo(const std::string& strPdf, std::string& strOut, std::string& strErr)
{
    const CProcessResult result = CProcessRunner::run({"pdfinfo", "-enc", "UTF-8", arg(asOperand(strPdf))},
                                                      CPdfPageTool::kInfoTimeoutMs, 1024 * 1024, false);
    if (!result.succeeded()) {
        strErr = result.m_bStarted ? "pdfinfo failed\n" : "pdfinfo cannot be run\n";
        return CPdfPageTool::kExitToolFailed;
    }
    strOut = CPdfPageTool::normaliseInfo(result.m_strOutput);
    return CPdfPageTool::kExitOk;
}

// One range of pages: pdftotext into a layout file, then its page files.
struct CPageRange {
    unsigned int m_uiFirst = 0;
    unsigned int m_uiLast = 0;
    int m_nStatus = CPdfPageTool::kExitOk;
    std::string m_strError;
};

// One range in this process: pdftotext writes its layout while poppler's
// words, with the blanks that the layout leaves out, are read beside it.
void convertRange(CPageRange& range, const std::string& strPdf, const std::string& strDir)
{
    const std::string strLayoutFile = strDir + "/.layout_" + std::to_string(range.m_uiFirst) + "_" +
                                      std::to_string(range.m_uiLast) + ".xhtml";
    const unsigned int uiCount = range.m_uiLast - range.m_uiFirst + 1;
    const long long llTimeout = CPdfPageTool::kPagesBaseTimeoutMs +
                                static_cast<long long>(uiCount) * CPdfPageTool::kPagesPerPageTimeoutMs;
    std::vector<CPdfPageWords> spacing;
    bool bSpacingRead = false;
    std::thread spacingReader(
        [&] { bSpacingRead = readPdfPageWords(strPdf, range.m_uiFirst, range.m_uiLast, spacing); });
    const CProcessResult result = CProcessRunner::run(
        {"pdftotext", "-q", "-f", arg(std::to_string(range.m_uiFirst)), "-l", arg(std::to_string(range.m_uiLast)),
         "-enc", "UTF-8", "-bbox-layout", arg(asOperand(strPdf)), arg(asOperand(strLayoutFile))},
        static_cast<int>(std::min<long long>(llTimeout, INT_MAX)), 64 * 1024, false);
    spacingReader.join();
    if (!result.succeeded()) {
        ::unlink(strLayoutFile.c_str());
        range.m_strError = result.m_bStarted ? "pdftotext failed\n" : "pdftotext cannot be run\n";
        range.m_nStatus = CPdfPageTool::kExitToolFailed;
        return;
    }

    // Without poppler's words the boxes decide.
    CBboxConverter converter(range.m_uiFirst, strDir, bSpacingRead ? &spacing : nullptr, range.m_uiFirst);
    std::ifstream in(strLayoutFile, std::ios::binary);
    bool bOk = static_cast<bool>(in);
    std::vector<char> buffer(256 * 1024);
    while (bOk) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const size_t nRead = static_cast<size_t>(in.gcount());
        const bool bFinal = !in;
        bOk = converter.feed(buffer.data(), nRead, bFinal);
        if (bFinal)
            break;
    }
    if (in.bad())
        bOk = false;
    in.close();
    ::unlink(strLayoutFile.c_str());
    if (!bOk) {
        range.m_strError =
            (converter.error().empty() ? std::string("the layout output cannot be read") : converter.error()) + "\n";
        range.m_nStatus = CPdfPageTool::kExitBadOutput;
    } else if (converter.pagesWritten() < uiCount) {
        range.m_strError = "only " + std::to_string(converter.pagesWritten()) + " of " + std::to_string(uiCount) +
                           " pages of " + std::to_string(range.m_uiFirst) + " to " + std::to_string(range.m_uiLast) +
                           " came out\n";
        range.m_nStatus = CPdfPageTool::kExitMissingPages;
    }
}

// The cores this process may run on (its affinity, as taskset or a
// container sets it), at least 1.
unsigned int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned int>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// A part of a long range converted by a process of its own (the tool run
// with --one-range): poppler's text layout runs no faster on several
// threads of one process.
void convertRangeApart(CPageRange& range, const std::string& strProgram, const std::string& strPdf,
                       const std::string& strDir)
{
    const unsigned int uiCount = range.m_uiLast - range.m_uiFirst + 1;
    const long long llTimeout = 2 * (CPdfPageTool::kPagesBaseTimeoutMs +
                                     static_cast<long long>(uiCount) * CPdfPageTool::kPagesPerPageTimeoutMs);
    const CProcessResult result = CProcessRunner::run(
        {arg(strProgram), "--one-range", "-f", arg(std::to_string(range.m_uiFirst)), "-l",
         arg(std::to_string(range.m_uiLast)), arg(strPdf), arg(strDir)},
        static_cast<int>(std::min<long long>(llTimeout, INT_MAX)), 64 * 1024, true);
    if (result.succeeded())
        return;
    if (result.m_bExited && result.m_nExitCode != CPdfPageTool::kExitOk && result.m_nExitCode != CPdfPageTool::kExitUsage) {
        range.m_nStatus = result.m_nExitCode;
        range.m_strError = result.m_strOutput;
    } else {
        range.m_nStatus = CPdfPageTool::kExitToolFailed;
        range.m_strError = "pages " + std::to_string(range.m_uiFirst) + " to " + std::to_string(range.m_uiLast) +
                           " could not be converted\n";
    }
}

// pdftotext and poppler's text layout work a page at a time on one core:
// a long range is cut into a few ranges converted side by side, each by a
// process of its own, when the tool knows its own program.
int runPages(unsigned int uiFirst, unsigned int uiLast, const std::string& strPdf, const std::string& strDir,
             const std::string& strProgram, std::string& strErr)
{
    const unsigned int uiCount = uiLast - uiFirst + 1;
    const unsigned int uiCores = usableCores();
    const unsigned int uiRanges =
        strProgram.empty()
            ? 1u
            : std::max(1u, std::min({uiCores, CPdfPageTool::kMaxParallelRanges,
                                     uiCount / CPdfPageTool::kMinPagesPerRange}));
    std::vector<CPageRange> ranges(uiRanges);
    unsigned int uiNext = uiFirst;
    for (unsigned int ui = 0; ui < uiRanges; ++ui) {
        const unsigned int uiSize = uiCount / uiRanges + (ui < uiCount % uiRanges ? 1 : 0);
        ranges[ui].m_uiFirst = uiNext;
        ranges[ui].m_uiLast = uiNext + uiSize - 1;
        uiNext += uiSize;
    }
    if (uiRanges == 1) {
        convertRange(ranges[0], strPdf, strDir);
    } else {
        std::vector<std::thread> threads;
        for (CPageRange& range : ranges)
            threads.emplace_back(convertRangeApart, std::ref(range), std::cref(strProgram), std::cref(strPdf),
                                 std::cref(strDir));
        for (std::thread& thread : threads)
            thread.join();
    }
    for (const CPageRange& range : ranges) {
        if (range.m_nStatus != CPdfPageTool::kExitOk) {
            strErr = range.m_strError;
            return range.m_nStatus;
        }
    }
    return CPdfPageTool::kExitOk;
}

const char* const kUsage =
    "usage: pdftoxml --info PDF\n"
    "       pdftoxml --pages -f FIRST -l LAST PDF OUTPUT_FOLDER\n"
    "       pdftoxml --one-range -f FIRST -l LAST PDF OUTPUT_FOLDER\n";

}  // namespace

std::string CPdfPageTool::normaliseInfo(const std::string& strRaw)
{
    std::vector<std::pair<std::string, std::string>> properties;
    size_t nPos = 0;
    while (nPos < strRaw.size()) {
        size_t nEnd = strRaw.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = strRaw.size();
        const std::string strLine = withoutControls(strRaw.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
        const size_t nKey = knownKeyPrefix(strLine);
        if (nKey > 0) {
            properties.emplace_back(strLine.substr(0, nKey - 1), trimmed(strLine.substr(nKey)));
        } else if (!properties.empty()) {
            const std::string strMore = trimmed(strLine);
            std::string& strValue = properties.back().second;
            if (!strMore.empty())
                strValue += strValue.empty() ? strMore : " " + strMore;
        }
    }
    std::string strOut;
    for (const auto& property : properties) {
        if (!property.second.empty())
            strOut += property.first + ": " + property.second + "\n";
    }
    return strOut;
}

bool CPdfPageTool::convertBboxLayout(const std::string& strXhtml, unsigned int uiFirstPage,
                                     const std::string& strOutputDir, unsigned int& uiPagesWritten,
                                     std::string& strError, const std::vector<CPdfPageWords>* pSpacing)
{
    CBboxConverter converter(uiFirstPage, strOutputDir, pSpacing, uiFirstPage);
    const bool bOk = converter.feed(strXhtml.data(), strXhtml.size(), true);
    uiPagesWritten = converter.pagesWritten();
    strError = converter.error();
    return bOk;
}

int CPdfPageTool::run(const std::vector<std::string>& args, std::string& strOut, std::string& strErr,
                      const std::string& strProgram)
{
    if (args.size() == 2 && args[0] == "--info")
        return runInfo(args[1], strOut, strErr);
    unsigned int uiFirst = 0;
    unsigned int uiLast = 0;
    if (args.size() == 7 && (args[0] == "--pages" || args[0] == "--one-range") && args[1] == "-f" &&
        parsePageNumber(args[2], uiFirst) && args[3] == "-l" && parsePageNumber(args[4], uiLast) &&
        uiFirst <= uiLast && !args[6].empty())
        return runPages(uiFirst, uiLast, args[5], args[6], args[0] == "--pages" ? strProgram : std::string(),
                        strErr);
    strErr = kUsage;
    return kExitUsage;
}
