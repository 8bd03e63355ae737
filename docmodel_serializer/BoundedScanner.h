// Reads the fields of one line the way the C scanning functions read a
// format, for the course formats' fixed layouts ("tag %[...]=%d,%d,%d" and
// the like), but every field is bounded by its width and every character
// set is written out in full: no field reads without limit, and nothing
// depends on how a platform's scanner reads a hyphen inside a set ("9-_"
// is a range to glibc). Characters are counted, not bytes, and white space
// is ASCII white space, as in the "C" locale.
//
// Each step either takes its field and moves on, or takes nothing and
// gives false; like a scanner, a caller stops at the first false.
#pragma once

#include <cstddef>
#include <wx/string.h>

class CBoundedScanner {
public:
    // Character sets of the course formats, written out in full.
    static const char* const kLetters;  // a-z and A-Z
    static const char* const kLettersAndDigits;

    explicit CBoundedScanner(const wxString& strText) : m_strText(strText) {}
    CBoundedScanner(const CBoundedScanner&) = delete;
    CBoundedScanner& operator=(const CBoundedScanner&) = delete;

    // A blank in a format: any run of white space, none included.
    void skipSpace();
    // The exact text, taken only when it comes next.
    bool literal(const char* pszText);
    // "%d": white space, an optional sign, at least one digit. A number
    // beyond the int range gives the nearest limit.
    bool readInt(int& nValue);
    // "%<width>[<set>]": one to nWidth characters of the set (no white
    // space is skipped first). The set holds ASCII characters only.
    bool readSet(const char* pszSet, size_t nWidth, wxString& strValue);
    // "%c": the next character, whatever it is.
    bool readChar(wxUniChar& ch);
    // "%<width>s": white space, then one to nWidth characters other than
    // white space. A longer run is read up to nWidth characters and sets
    // bTooLong; the rest of it is left for the next step.
    bool readToken(size_t nWidth, wxString& strValue, bool& bTooLong);

    size_t getPosition() const { return m_nPos; }
    bool atEnd() const { return m_nPos >= m_strText.length(); }

    static bool isSpace(wxUniChar ch);

private:
    const wxString& m_strText;
    size_t m_nPos = 0;
};
