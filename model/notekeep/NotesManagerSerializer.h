// The XML form of a notes store, one serializer per element level:
//
//   notes_manager
//     version        "01.00"
//     next_num       the store's next number
//     note_data_coll
//       version      "01.00"
//       note_data    one per note, in array order
//         version, num, title, data, alpha_section
//
// Every value is element content. Readers match element names exactly,
// accept children in any order, read a repeated child again (the last one
// wins) and ignore children of other names. The version read is kept,
// never compared.
//
// A serializer built with a NULL path serves only on elements inside
// another document (loadFromXML, storeAsXML).
#pragma once

#include <wx/string.h>
#include <wx/types.h>

#include "notekeep/NotesManager.h"
#include "serializer/Serializers.h"

class wxXmlNode;

class CNotesManagerSerializer : public CXMLSerializer {
public:
    static constexpr const char* kNotesManagerElementName = "notes_manager";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kNextNumElementName = "next_num";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;
    static constexpr const char* kFileExt = "xml";

    // The store is not owned.
    CNotesManagerSerializer(CNotesManager* pNotesManager, const char* pszPath);
    CNotesManagerSerializer(CNotesManager* pNotesManager, const wxString& strPath);

    // A new "notes_manager" element, or NULL when none could be built.
    wxXmlNode* createDataAsXML() override;
    // Adds the notes of the element to the store (without clearing it,
    // stamping numbers or marking it modified) and takes the element's next
    // number, raised above the highest number then in the store. False for
    // an element of another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    // Writes the store to the serializer's file; the file is replaced only
    // when the whole document was written.
    bool storeToFile() { return static_cast<CXMLWriter&>(*this).store(); }
    // Reads the serializer's file into the store.
    bool loadFromFile() { return static_cast<CXMLParser&>(*this).load(); }

    const wxString& getVersion() const { return m_strVersion; }

private:
    CNotesManager* m_pNotesManager;
    wxString m_strVersion;
};

class CNoteDataCollSerializer : public CXMLSerializer {
public:
    static constexpr const char* kNoteDataCollElementName = "note_data_coll";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;
    static constexpr const char* kFileExt = "xml";

    // The array is not owned.
    CNoteDataCollSerializer(CNoteDataArray* pNoteDataArray, const char* pszPath);
    CNoteDataCollSerializer(CNoteDataArray* pNoteDataArray, const wxString& strPath);

    // A new "note_data_coll" element with one "note_data" per note, or NULL
    // when one of them could not be built.
    wxXmlNode* createDataAsXML() override;
    // Adds a copy of each "note_data" child to the array. False for an
    // element of another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    const wxString& getVersion() const { return m_strVersion; }

private:
    CNoteDataArray* m_pNoteDataArray;
    wxString m_strVersion;
};

class CNoteDataSerializer : public CXMLSerializer {
public:
    static constexpr const char* kNoteDataElementName = "note_data";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kNumElementName = "num";
    static constexpr const char* kTitleElementName = "title";
    static constexpr const char* kDataElementName = "data";
    static constexpr const char* kAlphaSectionElementName = "alpha_section";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // The note is not owned.
    CNoteDataSerializer(CNoteData* pNoteData, const char* pszPath);
    CNoteDataSerializer(CNoteData* pNoteData, const wxString& strPath);

    // A new "note_data" element.
    wxXmlNode* createDataAsXML() override;
    // Reads the children into the note; missing ones, and empty texts,
    // leave the note's values as they were. A number beyond 32 bits reads
    // as the largest number. False for an element of another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    const wxString& getVersion() const { return m_strVersion; }

private:
    CNoteData* m_pNoteData;
    wxString m_strVersion;
};
