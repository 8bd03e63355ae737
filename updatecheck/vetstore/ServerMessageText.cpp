#include "vetstore/ServerMessageText.h"

#include <vector>

namespace {

bool isLineBreak(wxUint32 nCode)
{
    return nCode == '\n' || nCode == '\r' || nCode == 0x85 || nCode == 0x2028 || nCode == 0x2029;
}

// Splits into lines at every kind of line break (CR LF counts once) and
// keeps only the characters that are shown.
std::vector<wxString> cleanLines(const wxString& strMessage)
{
    std::vector<wxString> lines(1);
    bool bAfterCR = false;
    for (wxString::const_iterator it = strMessage.begin(); it != strMessage.end(); ++it) {
        const wxUniChar ch = *it;
        const wxUint32 nCode = ch.GetValue();
        if (isLineBreak(nCode)) {
            if (!(bAfterCR && nCode == '\n'))
                lines.emplace_back();
            bAfterCR = nCode == '\r';
            continue;
        }
        bAfterCR = false;
        if (nCode == '\t')
            lines.back() += ' ';
        else if (CServerMessageText::isShownChar(ch))
            lines.back() += ch;
    }
    return lines;
}

// Wraps one line (no break inside) at the column, on blanks where it can,
// and stops once more lines than can be shown are out. Each character is
// looked at a bounded number of times, however long the line.
void wrapLine(const wxString& strLine, std::vector<wxString>& out)
{
    const size_t nColumn = CServerMessageText::kWrapColumn;
    const size_t nLength = strLine.length();
    size_t nStart = 0;
    while (out.size() <= CServerMessageText::kMaxLines) {
        if (nLength - nStart <= nColumn) {
            out.push_back(strLine.substr(nStart));
            return;
        }
        // The last blank within the column, else a cut in the word.
        size_t nCut = nStart + nColumn;
        while (nCut > nStart && strLine[nCut] != ' ')
            --nCut;
        size_t nNext = nCut + 1;
        if (nCut == nStart) {
            nCut = nStart + nColumn;
            nNext = nCut;
        }
        wxString strHead = strLine.substr(nStart, nCut - nStart);
        strHead.Trim(true);
        out.push_back(strHead);
        nStart = nNext;
        while (nStart < nLength && strLine[nStart] == ' ')
            ++nStart;
        if (nStart == nLength)
            return;
    }
}

}  // namespace

bool CServerMessageText::isShownChar(wxUniChar ch)
{
    const wxUint32 nCode = ch.GetValue();
    if (nCode < 0x20 || (nCode >= 0x7F && nCode <= 0x9F))
        return false;
    if (nCode == 0x061C || nCode == 0x200E || nCode == 0x200F || (nCode >= 0x202A && nCode <= 0x202E) ||
        (nCode >= 0x2066 && nCode <= 0x2069) || nCode == 0xFEFF)
        return false;
    if (nCode >= 0xD800 && nCode <= 0xDFFF)
        return false;  // a lone surrogate is no character
    return nCode <= 0x10FFFF;
}

wxString CServerMessageText::toPlainText(const wxString& strMessage)
{
    std::vector<wxString> wrapped;
    bool bBlankPending = false;
    for (wxString strLine : cleanLines(strMessage)) {
        strLine.Trim(true).Trim(false);
        if (strLine.empty()) {
            bBlankPending = !wrapped.empty();
            continue;
        }
        if (bBlankPending)
            wrapped.emplace_back();
        bBlankPending = false;
        wrapLine(strLine, wrapped);
        if (wrapped.size() > kMaxLines)
            break;  // the rest is dropped anyway
    }

    const bool bCut = wrapped.size() > kMaxLines;
    if (bCut) {
        wrapped.resize(kMaxLines);
        wxString& strLast = wrapped.back();
        const size_t nRoom = kWrapColumn - wxString(kEllipsis).length();
        if (strLast.length() > nRoom)
            strLast.Truncate(nRoom);
        strLast.Trim(true);
        strLast += kEllipsis;
    }

    wxString strText;
    for (size_t i = 0; i < wrapped.size(); ++i) {
        if (i)
            strText += '\n';
        strText += wrapped[i];
    }
    return strText;
}
