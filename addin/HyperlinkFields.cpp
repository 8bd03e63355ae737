#include "addin/HyperlinkFields.h"

#include <vector>

namespace {
const std::wstring kField = L"HYPERLINK";
const std::wstring kMailto = L"mailto:";
const std::wstring kMailtoBracket = L"<mailto:";

bool isAsciiSpace(wchar_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// next[i]: the first position >= i holding c, or the text's length.
std::vector<size_t> nextPositions(const std::wstring& str, wchar_t c)
{
    std::vector<size_t> next(str.size() + 1, str.size());
    for (size_t i = str.size(); i-- > 0;)
        next[i] = str[i] == c ? i : next[i + 1];
    return next;
}

bool startsAt(const std::wstring& str, size_t nPos, const std::wstring& strPart)
{
    return str.compare(nPos, strPart.size(), strPart) == 0;
}

// A whole field at nPos: HYPERLINK, one or more blanks, and a target of
// at least one character in double quotes. Gives the target's range.
bool fieldAt(const std::wstring& str, size_t nPos, const std::vector<size_t>& nextQuote, size_t* pnTarget,
             size_t* pnTargetEnd)
{
    if (!startsAt(str, nPos, kField))
        return false;
    size_t i = nPos + kField.size();
    const size_t nBlanks = i;
    while (i < str.size() && isAsciiSpace(str[i]))
        ++i;
    if (i == nBlanks || i >= str.size() || str[i] != '"')
        return false;
    *pnTarget = i + 1;
    *pnTargetEnd = nextQuote[i + 1];
    return *pnTargetEnd < str.size() && *pnTargetEnd > *pnTarget;
}
}  // namespace

std::wstring CHyperlinkFields::rewriteMailFields(const std::wstring& str)
{
    const std::vector<size_t> nextQuote = nextPositions(str, '"');
    std::wstring out;
    out.reserve(str.size());
    size_t i = 0;
    while (i < str.size()) {
        size_t nTarget, nTargetEnd;
        // At least one character after "mailto:".
        if (fieldAt(str, i, nextQuote, &nTarget, &nTargetEnd) && startsAt(str, nTarget, kMailto) &&
            nTargetEnd > nTarget + kMailto.size()) {
            out += '<';
            out.append(str, nTarget, nTargetEnd - nTarget);
            out += '>';
            i = nTargetEnd + 1;
            continue;
        }
        out += str[i++];
    }
    return out;
}

std::wstring CHyperlinkFields::dropRepeatedMailAddresses(const std::wstring& str)
{
    const std::vector<size_t> nextBracket = nextPositions(str, '>');
    std::wstring out;
    out.reserve(str.size());
    size_t i = 0;
    while (i < str.size()) {
        if (startsAt(str, i, kMailtoBracket)) {
            const size_t nAddress = i + kMailtoBracket.size();
            const size_t nClose = nextBracket[nAddress];
            // The repeat must be "<" + address + ">" right after; the
            // address holds no '>', so the repeat ends at the first '>'
            // after its '<': only one length can match, and it is checked
            // once per closing bracket.
            if (nClose < str.size() && nClose > nAddress && nClose + 1 < str.size() && str[nClose + 1] == '<') {
                const size_t nLength = nClose - nAddress;
                const size_t nRepeatEnd = nextBracket[nClose + 2];
                if (nRepeatEnd - (nClose + 2) == nLength && nRepeatEnd < str.size() &&
                    str.compare(nClose + 2, nLength, str, nAddress, nLength) == 0) {
                    out.append(str, i, nClose + 1 - i);
                    i = nRepeatEnd + 1;
                    continue;
                }
            }
        }
        out += str[i++];
    }
    return out;
}

std::wstring CHyperlinkFields::rewriteOtherFields(const std::wstring& str)
{
    const std::vector<size_t> nextQuote = nextPositions(str, '"');
    std::wstring out;
    out.reserve(str.size());
    size_t i = 0;
    while (i < str.size()) {
        size_t nTarget, nTargetEnd;
        if (!fieldAt(str, i, nextQuote, &nTarget, &nTargetEnd)) {
            out += str[i++];
            continue;
        }
        const size_t nLength = nTargetEnd - nTarget;
        out += '<';
        out.append(str, nTarget, nLength);
        out += '>';
        i = nTargetEnd + 1;
        // A copy of the target in angle brackets right after goes with the
        // field. Comparing costs at most the target's length, and the
        // target is consumed: linear still.
        if (i + nLength + 1 < str.size() && str[i] == '<' && str.compare(i + 1, nLength, str, nTarget, nLength) == 0 &&
            str[i + 1 + nLength] == '>')
            i += nLength + 2;
    }
    return out;
}

wxString CHyperlinkFields::rewrite(const wxString& strBody)
{
    const std::wstring str = strBody.ToStdWstring();
    return wxString(rewriteOtherFields(dropRepeatedMailAddresses(rewriteMailFields(str))));
}
