/*
 * Works out, apart from the readers under test, the lines and words a file's bytes must give.
 * expectedLines reads UTF-16 of either order when the file starts with that byte-order mark, and
 * otherwise reads bytes after any UTF-8 mark. cutLines splits the code units at line ends and
 * decodes each line on its own through CTextDecoding. expectedFileWords blanks each line and
 * splits it into words.
 */
#include "TextExpectations.h"

#include "FuzzSupport.h"
#include "velmodata/TextDecoding.h"

namespace qvfuzz {

namespace {

template <typename TUnit, typename FDecode>
std::vector<wxString> cutLines(const std::vector<TUnit>& units, FDecode decode)
{
    std::vector<wxString> lines;
    std::vector<TUnit> line;
    // bOpen is true only while units follow the last line end, so "a\n" gives one line while
    // "\n\n" gives two empty lines.
    bool bOpen = false;
    for (size_t i = 0; i < units.size(); ++i) {
        const TUnit unit = units[i];
        if (unit == TUnit('\n') || unit == TUnit('\r')) {
            lines.push_back(decode(line));
            line.clear();
            bOpen = false;
            // Skipping the LF after a CR makes CR LF one line end; "a\r\nb" gives "a" and "b", not
            // an empty line between them.
            if (unit == TUnit('\r') && i + 1 < units.size() && units[i + 1] == TUnit('\n'))
                ++i;
            continue;
        }
        line.push_back(unit);
        bOpen = true;
    }
    if (bOpen)
        lines.push_back(decode(line));
    return lines;
}

}  // namespace

std::vector<wxString> expectedLines(const std::string& bytes)
{
    const bool bLittle = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                         static_cast<unsigned char>(bytes[1]) == 0xFE;
    const bool bBig = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
                      static_cast<unsigned char>(bytes[1]) == 0xFF;
    if (bLittle || bBig) {
        std::vector<char16_t> units;
        // The bound i + 1 < size drops an odd last byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned char b0 = static_cast<unsigned char>(bytes[i]);
            const unsigned char b1 = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(bLittle ? (b0 | (b1 << 8)) : ((b0 << 8) | b1)));
        }
        return cutLines(units, [](const std::vector<char16_t>& line) {
            return CTextDecoding::decodeUtf16(line.data(), line.size());
        });
    }
    // With fewer than three bytes the compare cannot match, so nStart stays 0.
    size_t nStart = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::vector<char> units(bytes.begin() + nStart, bytes.end());
    return cutLines(units, [](const std::vector<char>& line) {
        return CTextDecoding::decodeBytes(line.data(), line.size());
    });
}

wxString blankedForWords(const wxString& strText)
{
    wxString strOut(strText);
    for (wxString::iterator it = strOut.begin(); it != strOut.end(); ++it) {
        const wxChar ch = *it;
        // Codes 0 to 31 and 160, the no-break space, become blanks so that splitWords cuts at
        // them.
        if ((ch >= 0 && ch < 32) || ch == 160)
            *it = ' ';
    }
    return strOut;
}

std::vector<wxString> expectedFileWords(const std::string& bytes)
{
    std::vector<wxString> words;
    for (const wxString& strLine : expectedLines(bytes)) {
        const std::vector<wxString> lineWords = splitWords(blankedForWords(strLine));
        words.insert(words.end(), lineWords.begin(), lineWords.end());
    }
    return words;
}

}  // namespace qvfuzz
