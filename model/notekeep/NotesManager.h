// The four notes stores of a document: course notes, glossary notes, quick
// notes and user notes. Each store is a numbered list of notes; reference
// items in the text point to a note by its number, which is never reused
// within a store.
#pragma once

#include <cstddef>
#include <string>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/types.h>

// One note. Plain value: copying copies every field.
class CNoteData {
public:
    static constexpr const char* kDefaultAlphaSection = "A";

    CNoteData() : m_strAlphaSection(kDefaultAlphaSection) {}

    wxUint32 getNum() const { return m_nNum; }
    void setNum(wxUint32 nNum) { m_nNum = nNum; }

    // Only glossary notes carry titles.
    const wxString& getTitle() const { return m_strTitle; }
    void setTitle(const wxString& strTitle) { m_strTitle = strTitle; }

    // The note's text.
    const wxString& getData() const { return m_strData; }
    void setData(const wxString& strData) { m_strData = strData; }

    // The letter a glossary note is filed under.
    const wxString& getAlphaSection() const { return m_strAlphaSection; }
    void setAlphaSection(const wxString& strAlphaSection) { m_strAlphaSection = strAlphaSection; }

private:
    wxUint32 m_nNum = 0;  // 0 until a store stamps it
    wxString m_strTitle;
    wxString m_strData;
    wxString m_strAlphaSection;
};

// Owns its notes: Add(const CNoteData&) stores a copy, RemoveAt/Clear
// delete them.
WX_DECLARE_OBJARRAY(CNoteData, CNoteDataArray);

// Base of the four stores.
class CNotesManager {
public:
    static constexpr wxUint32 kNextNumInitialValue = 1;

    // A NULL identifier is the empty one.
    CNotesManager(const char* pszAlphaIdentifier, bool bTitlesValid, bool bAlphaSectionsValid);
    virtual ~CNotesManager();
    CNotesManager(const CNotesManager&) = delete;
    CNotesManager& operator=(const CNotesManager&) = delete;

    // The base does nothing and gives true; each kind names its own store
    // file in the folder (a NULL folder gives false).
    virtual bool initialize(const wxString* pstrFolder);
    // Writes the store as a notes XML document to the file; the file is
    // replaced only once the whole document is written. Each kind first
    // gives the file name its own extension.
    virtual bool storeDataToFile(wxFileName& fileName);

    // Deletes every note; next number 1, not modified. True.
    bool clear();
    // Stamps the next number on the note, advances the next number, adds a
    // copy and marks the store modified; true. The caller keeps its object.
    // False, with nothing changed, when the next number is already taken
    // (the numbers of the 32-bit range have run out).
    bool append(CNoteData& noteData);

    // The notes in the order they were added; callers may remove notes
    // directly.
    CNoteDataArray& getDataColl() { return m_notes; }
    const CNoteDataArray& getDataColl() const { return m_notes; }
    size_t getCount() const { return m_notes.GetCount(); }

    // The note at the 0-based position; NULL for a position past the end.
    CNoteData* getDataAtIndex(size_t nIndex);
    const CNoteData* getDataAtIndex(size_t nIndex) const;
    // The first position whose note has the number; false when none has.
    bool getArrayIndexFromNum(wxUint32 nNum, size_t& nIndex) const;
    // The note with the number; NULL when none has it.
    CNoteData* getDataAtNum(wxUint32 nNum);
    const CNoteData* getDataAtNum(wxUint32 nNum) const;

    wxUint32 getNextNum() const { return m_nNextNum; }
    // Used when a store is read back: the number the file kept.
    void setNextNum(wxUint32 nNextNum) { m_nNextNum = nNextNum; }
    // Raises the next number above the highest note number in the store
    // when it does not already lie above it, so a newly appended note
    // never shares a number with a note read from a file.
    void raiseNextNumAboveNotes();
    // The highest note number in the store; 0 for an empty store.
    wxUint32 getHighestNum() const;

    // The kind's one-letter identifier ("C", "G", "Q", "N").
    const char* getAlphaIdentifier() const { return m_strAlphaIdentifierUtf8.c_str(); }
    const wxString& getAlphaIdentifierString() const { return m_strAlphaIdentifier; }
    bool getTitlesValidFlag() const { return m_bTitlesValid; }
    bool getAlphaSectionValidFlag() const { return m_bAlphaSectionsValid; }
    bool getModifiedFlag() const { return m_bModified; }
    void setModifiedFlag(bool bModified) { m_bModified = bModified; }

    // The store's own file: empty until initialize.
    const wxFileName& getStoreFileName() const { return m_storeFileName; }
    // Reads the own store file when it exists (true when it does not).
    bool loadData();
    // Writes the own store file, keeping its "xml" extension.
    bool storeData();

protected:
    void setStoreFile(const wxString& strFolder, const char* pszFileName);
    // What every kind's initialize and storeDataToFile do with its own
    // file name and extension.
    bool initializeStoreFile(const wxString* pstrFolder, const char* pszFileName);
    bool storeDataToFileAs(wxFileName& fileName, const char* pszExtension);
    // Writes the notes XML document to the file as it is named.
    bool storeNotesXML(const wxFileName& fileName);

private:
    CNoteDataArray m_notes;
    bool m_bModified = false;
    wxUint32 m_nNextNum = kNextNumInitialValue;
    wxFileName m_storeFileName;
    wxString m_strAlphaIdentifier;
    std::string m_strAlphaIdentifierUtf8;  // fixed at construction, safe to hand out
    bool m_bTitlesValid;
    bool m_bAlphaSectionsValid;
};

class CCourseNotesManager : public CNotesManager {
public:
    static constexpr const char* kAlphaIdentifier = "C";
    static constexpr const char* kCourseNotesFileExtension = "qcn";
    static constexpr const char* kCourseNotesManagerFileName = "course_notes_manager.xml";

    CCourseNotesManager();
    bool initialize(const wxString* pstrFolder) override;
    bool storeDataToFile(wxFileName& fileName) override;
};

class CGlossaryNotesManager : public CNotesManager {
public:
    static constexpr const char* kAlphaIdentifier = "G";
    static constexpr const char* kGlossaryNotesFileExtension = "qgn";
    static constexpr const char* kGlossaryNotesManagerFileName = "glossary_notes_manager.xml";

    CGlossaryNotesManager();
    bool initialize(const wxString* pstrFolder) override;
    bool storeDataToFile(wxFileName& fileName) override;

    // Empties the array, then adds each capital letter A to Z, in order,
    // under which at least one note is filed exactly. True.
    bool getAlphaSectionsArray(wxArrayString& sections) const;
    // Appends (without emptying the array) the positions of the notes
    // filed exactly under the section, in array order. True.
    bool getNoteIndexesForSection(const wxString& strSection, wxArrayInt& indexes) const;
};

class CQuorNotesManager : public CNotesManager {
public:
    static constexpr const char* kAlphaIdentifier = "Q";
    static constexpr const char* kQuorNotesFileExtension = "qqn";
    static constexpr const char* kQuorNotesManagerFileName = "quor_notes_manager.xml";

    CQuorNotesManager();
    bool initialize(const wxString* pstrFolder) override;
    bool storeDataToFile(wxFileName& fileName) override;
};

class CUserNotesManager : public CNotesManager {
public:
    static constexpr const char* kAlphaIdentifier = "N";
    static constexpr const char* kUserNotesFileExtension = "qun";
    static constexpr const char* kUserNotesManagerFileName = "user_notes_manager.xml";

    CUserNotesManager();
    bool initialize(const wxString* pstrFolder) override;
    bool storeDataToFile(wxFileName& fileName) override;
};
