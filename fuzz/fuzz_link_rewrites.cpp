// The link rewrites of an e-mail body: bare web addresses, addresses with
// a scheme and mail addresses become link elements.
//
// Checks, on any text: every element a rewrite writes is a well-formed
// link element of its type whose target is a piece of the input; no text
// is lost (with each element read back as its target, the www rewrite
// gives the text back exactly, the scheme rewrite less only the angle
// brackets it swallows, the mailto rewrite less only brackets and the
// "mailto:" before each target); a second run changes nothing. On plain
// ASCII texts without quotes, angle brackets or NUL, where the written
// patterns and ours must agree, each rewrite gives exactly what the
// pattern gives through the toolkit's regular expressions.
#include "FuzzSupport.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/TextDecoding.h"

namespace {

struct CProjection {
    wxString m_strPlain;      // the text with every element read as its target
    size_t m_nHyperlinks = 0;
    size_t m_nMailtos = 0;
    size_t m_nOthers = 0;
};

CProjection project(const wxString& strText)
{
    CProjection out;
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    CQVFormattingUtils::CLinkElement element;
    for (size_t i = 0; i < nLength;) {
        if (p[i] == '<' && CQVFormattingUtils::matchLinkElement(p + i, nLength - i, &element)) {
            const wxString strType(p + i + element.m_nTypeStart, element.m_nTypeLength);
            if (strType == "hyperlink")
                ++out.m_nHyperlinks;
            else if (strType == "mailto")
                ++out.m_nMailtos;
            else
                ++out.m_nOthers;
            out.m_strPlain.append(p + i + element.m_nTargetStart, element.m_nTargetLength);
            i += element.m_nLength;
        } else {
            out.m_strPlain.append(1, p[i++]);
        }
    }
    return out;
}

wxString without(const wxString& strText, const wxString& strChars)
{
    wxString strOut;
    strOut.reserve(strText.length());
    for (wxChar ch : strText) {
        if (strChars.find(ch) == wxString::npos)
            strOut.append(1, ch);
    }
    return strOut;
}

bool isSubsequence(const wxString& strShort, const wxString& strLong)
{
    size_t j = 0;
    for (size_t i = 0; i < strLong.length() && j < strShort.length(); ++i) {
        if (strLong[i] == strShort[j])
            ++j;
    }
    return j == strShort.length();
}

bool isPlainAscii(const wxString& strText)
{
    for (wxChar ch : strText) {
        if (ch == 0 || ch > 127 || ch == '"' || ch == '<' || ch == '>')
            return false;
    }
    return true;
}

using FRewrite = bool (CQVFormattingUtils::*)(wxString&) const;

struct CRewrite {
    const char* m_pszName;
    FRewrite m_fRewrite;
    const char* m_pszPattern;
    const char* m_pszReplacement;
};

const CRewrite kRewrites[] = {
    {"www", &CQVFormattingUtils::replaceNonSchema_www_URLMatch, "([[:space:]]+)(www\\.[^,;[:space:]]+)",
     "\\1<link type=\"hyperlink\" target=\"\\2\"/>"},
    {"scheme", &CQVFormattingUtils::replaceSchemaURLMatch, "([[:space:]]+)<?([[:alpha:]]+://[^>,;[:space:]]+)>?",
     "\\1<link type=\"hyperlink\" target=\"\\2\"/>"},
    {"mailto", &CQVFormattingUtils::replaceMailtoMatch, "[<\\[]*mailto:([^>\\][:space:]]+)[>\\]]*",
     "<link type=\"mailto\" target=\"\\1\"/>"},
};

void checkRewrite(const CRewrite& rewrite, const wxString& strInput, wxString& strOutput)
{
    CQVFormattingUtils utils;
    strOutput = strInput;
    QV_FUZZ_CHECK((utils.*rewrite.m_fRewrite)(strOutput), rewrite.m_pszName);
    const std::string strSeen =
        std::string(rewrite.m_pszName) + ": " + qvfuzz::show(strInput) + "\ngave " + qvfuzz::show(strOutput);

    const CProjection before = project(strInput);
    const CProjection after = project(strOutput);
    QV_FUZZ_CHECK(after.m_nOthers == before.m_nOthers, strSeen);
    const wxString strType = rewrite.m_fRewrite == &CQVFormattingUtils::replaceMailtoMatch ? "mailto" : "hyperlink";
    if (strType == "mailto") {
        QV_FUZZ_CHECK(after.m_nHyperlinks == before.m_nHyperlinks && after.m_nMailtos >= before.m_nMailtos, strSeen);
        // Only brackets and the "mailto:" before each new target go.
        const wxString strBefore = without(before.m_strPlain, "<>[]");
        const wxString strAfter = without(after.m_strPlain, "<>[]");
        QV_FUZZ_CHECK(isSubsequence(strAfter, strBefore), strSeen);
        QV_FUZZ_CHECK(strBefore.length() - strAfter.length() == 7 * (after.m_nMailtos - before.m_nMailtos), strSeen);
    } else {
        QV_FUZZ_CHECK(after.m_nMailtos == before.m_nMailtos && after.m_nHyperlinks >= before.m_nHyperlinks, strSeen);
        if (rewrite.m_fRewrite == &CQVFormattingUtils::replaceNonSchema_www_URLMatch)
            QV_FUZZ_CHECK(after.m_strPlain == before.m_strPlain, strSeen);
        else
            QV_FUZZ_CHECK(without(after.m_strPlain, "<>") == without(before.m_strPlain, "<>"), strSeen);
    }

    // Nothing is left to rewrite.
    wxString strAgain = strOutput;
    (utils.*rewrite.m_fRewrite)(strAgain);
    QV_FUZZ_CHECK(strAgain == strOutput, strSeen + "\nthen " + qvfuzz::show(strAgain));

    if (isPlainAscii(strInput) && strInput.length() <= 2048) {
        wxString strByPattern = strInput;
        QV_FUZZ_CHECK(utils.replaceRegexMatchCommon(rewrite.m_pszPattern, rewrite.m_pszReplacement, strByPattern),
                      rewrite.m_pszPattern);
        QV_FUZZ_CHECK(strByPattern == strOutput, strSeen + "\nthe pattern gives " + qvfuzz::show(strByPattern));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const wxString strInput = CTextDecoding::decodeBytes(reinterpret_cast<const char*>(pData), nSize);
    // Each rewrite on the raw text, then the chain as the e-mail import
    // runs it.
    wxString strOutput;
    for (const CRewrite& rewrite : kRewrites)
        checkRewrite(rewrite, strInput, strOutput);
    wxString strText = strInput;
    for (const CRewrite& rewrite : kRewrites) {
        wxString strNext;
        checkRewrite(rewrite, strText, strNext);
        strText = strNext;
    }
    return 0;
}
