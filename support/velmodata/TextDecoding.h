// Bytes from files become text here and nowhere else: each line is read
// as UTF-8 when it is valid UTF-8, otherwise as Windows-1252. A text file
// that starts with a UTF-16 byte-order mark (as Windows editors save
// "Unicode" text) is read as UTF-16 instead.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

class CTextDecoding {
public:
    // Decodes line by line; line ends (LF, CR LF) are kept as they are.
    static wxString decodeBytes(const char* pData, size_t nLength);
    static wxString decodeBytes(const std::string& bytes) { return decodeBytes(bytes.data(), bytes.size()); }

    // UTF-16 code units, already in host order, to text; a lone surrogate
    // becomes U+FFFD.
    static wxString decodeUtf16(const char16_t* pUnits, size_t nCount);

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(const char* pData, size_t nLength);

    // The code point of one Windows-1252 byte; the five bytes that the code
    // page leaves undefined map to the C1 control of the same value.
    static wchar_t windows1252ToUnicode(unsigned char byte);
};
