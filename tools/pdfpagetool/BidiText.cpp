/*
 * Turns UTF-8 text into code points, sorts its letters by direction through fribidi, and reorders
 * a line from its order on the page into reading order. letterDirections counts strong letters,
 * and readsRightToLeft uses that count to choose a line's direction. readingOrder then decodes the
 * line, has fribidi compute character types, bracket types, embedding levels and a reordering, and
 * encodes the permuted code points again. Any decoding or fribidi failure hands the input back
 * unchanged.
 */
#include "pdfpagetool/BidiText.h"

#include <vector>

#include <fribidi.h>

namespace pdfbidi {

namespace {

// Decodes strict UTF-8; false on anything else (the line is then left
// alone rather than guessed at).
bool decode(const std::string& str, std::vector<FriBidiChar>& out)
{
    out.clear();
    out.reserve(str.size());
    for (size_t n = 0; n < str.size();) {
        const unsigned char by = static_cast<unsigned char>(str[n]);
        size_t nMore;
        FriBidiChar ch;
        if (by < 0x80) {
            nMore = 0;
            ch = by;
        } else if ((by & 0xE0) == 0xC0) {
            nMore = 1;
            ch = by & 0x1F;
        } else if ((by & 0xF0) == 0xE0) {
            nMore = 2;
            ch = by & 0x0F;
        } else if ((by & 0xF8) == 0xF0) {
            nMore = 3;
            ch = by & 0x07;
        } else {
            return false;
        }
        // The continuation bytes must fit: a lone 0xC3 at n=0 in a string of size 1 gives 0+1 >=
        // 1, so it is refused.
        if (n + nMore >= str.size() && nMore > 0)
            return false;
        for (size_t k = 1; k <= nMore; ++k) {
            const unsigned char byMore = static_cast<unsigned char>(str[n + k]);
            if ((byMore & 0xC0) != 0x80)
                return false;
            // Each continuation adds six bits: 0xC3 0xA9 gives 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            ch = (ch << 6) | (byMore & 0x3F);
        }
        // Refuses overlong forms (0xC0 0x80 decodes to 0, below the 0x80 that two bytes require),
        // values above U+10FFFF and surrogates.
        static const FriBidiChar kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (ch < kSmallest[nMore] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
            return false;
        out.push_back(ch);
        n += nMore + 1;
    }
    return true;
}

// Only sees code points that decode accepted, so ch is at most 0x10FFFF and four bytes are enough.
void encode(FriBidiChar ch, std::string& out)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

bool isRightToLeftLetter(FriBidiCharType type) { return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL; }

// Text without a byte above 127 holds no right-to-left letter: the common
// case is decided without decoding.
bool isAscii(const std::string& str)
{
    for (char ch : str) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

CLetterDirections letterDirections(const std::string& strUtf8)
{
    CLetterDirections directions;
    if (isAscii(strUtf8)) {
        // Only Latin letters count as left-to-right here; digits and punctuation are neutral, and
        // m_bRightToLeft stays false.
        for (char ch : strUtf8) {
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
                ++directions.m_lBalance;
        }
        return directions;
    }
    std::vector<FriBidiChar> chars;
    // Invalid UTF-8 counts as balance 0 with no right-to-left letter, so the caller keeps the line
    // as it is.
    if (!decode(strUtf8, chars))
        return directions;
    for (FriBidiChar ch : chars) {
        const FriBidiCharType type = fribidi_get_bidi_type(ch);
        if (type == FRIBIDI_TYPE_LTR) {
            ++directions.m_lBalance;
        } else if (isRightToLeftLetter(type)) {
            --directions.m_lBalance;
            directions.m_bRightToLeft = true;
        }
    }
    return directions;
}

bool hasRightToLeft(const std::string& strUtf8) { return letterDirections(strUtf8).m_bRightToLeft; }

bool readsRightToLeft(const CLetterDirections& line, bool bRightToLeftPage)
{
    // A tie follows the page: a balance of 0 on a right-to-left page reads right to left.
    return line.m_lBalance < 0 || (line.m_lBalance == 0 && bRightToLeftPage);
}

std::string readingOrder(const std::string& strVisualUtf8, bool bRightToLeftParagraph)
{
    std::vector<FriBidiChar> chars;
    if (!decode(strVisualUtf8, chars) || chars.empty())
        return strVisualUtf8;
    const auto nLength = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    fribidi_get_bidi_types(chars.data(), nLength, types.data());
    std::vector<FriBidiBracketType> brackets(chars.size());
    fribidi_get_bracket_types(chars.data(), nLength, types.data(), brackets.data());
    // An explicit direction rather than automatic detection, so the caller's choice of line
    // direction holds.
    FriBidiParType base = bRightToLeftParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<FriBidiLevel> levels(chars.size());
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), nLength, &base, levels.data()) == 0)
        return strVisualUtf8;
    // Starts as the identity; fribidi_reorder_line permutes it so that order[k] is the source
    // index of the k-th character in reading order.
    std::vector<FriBidiStrIndex> order(chars.size());
    for (size_t n = 0; n < order.size(); ++n)
        order[n] = static_cast<FriBidiStrIndex>(n);
    // No flags: marks and mirrored brackets stay as the page has them, as
    // pdftotext keeps them.
    if (fribidi_reorder_line(0, types.data(), nLength, 0, base, levels.data(), nullptr, order.data()) == 0)
        return strVisualUtf8;
    std::string out;
    out.reserve(strVisualUtf8.size());
    for (FriBidiStrIndex nFrom : order)
        encode(chars[static_cast<size_t>(nFrom)], out);
    return out;
}

}  // namespace pdfbidi
