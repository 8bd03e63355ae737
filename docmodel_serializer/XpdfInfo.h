// What the PDF info tool reports of a document, and the parser of its
// output lines ("Key: value", one property a line).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "serializer/ParserBase.h"

class CXpdfInfo {
public:
    static constexpr const char* kTitleKey = "Title";
    static constexpr const char* kSubjectKey = "Subject";
    static constexpr const char* kAuthorKey = "Author";
    static constexpr const char* kPagesKey = "Pages";
    static constexpr const char* kTaggedKey = "Tagged";
    static constexpr const char* kEncryptedKey = "Encrypted";
    static constexpr const char* kFileSizeKey = "File size";
    static constexpr const char* kPDFVersionKey = "PDF version";

    CXpdfInfo() { zeroInit(); }

    // Empties the texts, zeroes the numbers, clears the flags.
    void zeroInit();

    // Sets the field that the key names from its value; other keys are
    // ignored. Numbers are read from their leading decimal digits (0
    // without any) and saturate at the 32-bit limit; a flag is true only
    // for exactly "yes".
    void setProperty(const wxString& strKey, const wxString& strValue);

    wxString m_strTitle;
    wxString m_strSubject;
    wxString m_strAuthor;
    wxUint32 m_uiPageCount;
    bool m_bTagged;
    bool m_bEncrypted;
    wxUint32 m_uiFileSize;
    wxString m_strPDFVersion;
};

// Reads the info tool's lines into a CXpdfInfo, which it empties first.
// Each non-empty line must read: a key of letters, digits, '_' and
// blanks, a colon, at least one blank and a value (which ends before any
// '$'); key and value lose their trailing blanks. A line that does not
// fails the load. Later lines override earlier ones of the same key.
class CXpdfInfoParser : public CParserBase {
public:
    // The info is not owned and must outlive the parser.
    CXpdfInfoParser(const wxArrayString& arrLines, CXpdfInfo* pInfo) : m_arrLines(arrLines), m_pInfo(pInfo) {}

    bool doLoad() override;

    // Splits one line; false when it has not the form above.
    static bool parseLine(const wxString& strLine, wxString& strKey, wxString& strValue);

private:
    wxArrayString m_arrLines;
    CXpdfInfo* m_pInfo;
};
