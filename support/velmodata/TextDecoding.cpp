/*
 * Turns raw file bytes into wide text by code point arithmetic alone, with no locale or conversion
 * library. decodeBytes cuts the input at each LF and picks UTF-8 or Windows-1252 for each line on
 * its own, so one mis-encoded line never spoils its neighbours; decodeUtf16 handles UTF-16 units
 * separately.
 */
#include "velmodata/TextDecoding.h"

namespace {
// Indexed by byte minus 0x80; only bytes 0x80 to 0x9F use it, and every other byte is its own code
// point.
const wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Appends the code points of a line already known to be valid UTF-8.
void appendUtf8(std::wstring& out, const unsigned char* p, size_t n)
{
    // Relies on isValidUtf8 having passed: the lead byte alone picks the length, and continuation
    // bytes are read without bounds checks.
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if (c < 0xE0) {
            // Example: C3 A9 gives ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = U+00E9.
            out.push_back(static_cast<wchar_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
        } else if (c < 0xF0) {
            out.push_back(static_cast<wchar_t>(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
        } else {
            out.push_back(static_cast<wchar_t>(((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) |
                                               ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F)));
            i += 4;
        }
    }
}

void appendWindows1252(std::wstring& out, const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(CTextDecoding::windows1252ToUnicode(p[i]));
}
}  // namespace

wchar_t CTextDecoding::windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return byte;
}

bool CTextDecoding::isValidUtf8(const char* pData, size_t nLength)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pData);
    size_t i = 0;
    while (i < nLength) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) lo = 0xA0;        // overlong
            else if (c == 0xED) hi = 0x9F;   // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lo = 0x90;        // overlong
            else if (c == 0xF4) hi = 0x8F;   // above U+10FFFF
        } else {
            return false;
        }
        // The sequence needs need + 1 bytes from i, so a lead byte too near the end, such as a
        // lone C3 as the last byte, fails here before any read past the end.
        if (nLength - i <= need)
            return false;
        // Only the second byte gets the narrowed range set above; later bytes need only the
        // 10xxxxxx form.
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (size_t k = 2; k <= need; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += need + 1;
    }
    return true;
}

wxString CTextDecoding::decodeBytes(const char* pData, size_t nLength)
{
    std::wstring out;
    out.reserve(nLength);
    const auto* p = reinterpret_cast<const unsigned char*>(pData);
    size_t start = 0;
    while (start < nLength) {
        size_t end = start;
        bool ascii = true;
        while (end < nLength && p[end] != '\n') {
            ascii = ascii && p[end] < 0x80;
            ++end;
        }
        if (end < nLength)
            ++end;  // the LF belongs to its line
        const size_t n = end - start;
        // An all-ASCII line skips validation because ASCII is valid UTF-8; a UTF-8 line and a
        // Windows-1252 line in one file each decode correctly.
        if (ascii || isValidUtf8(pData + start, n))
            appendUtf8(out, p + start, n);
        else
            appendWindows1252(out, p + start, n);
        start = end;
    }
    return wxString(out);
}

wxString CTextDecoding::decodeUtf16(const char16_t* pUnits, size_t nCount)
{
    std::wstring out;
    out.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const char16_t unit = pUnits[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < nCount && pUnits[i + 1] >= 0xDC00 &&
            pUnits[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and i skips the
            // low unit.
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (pUnits[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return wxString(out);
}
