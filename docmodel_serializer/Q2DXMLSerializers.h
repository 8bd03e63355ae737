// The two XML documents inside a saved document (Q2D) file: the short
// header and the body, each read from and written to a temporary file of
// its own, which the file serializer encrypts and decrypts.
//
//   q2d_header
//     version                       "01.00"
//     contents_encryption_version   read if present, never written
//
//   q2d_body
//     version          "01.00"
//     user_notes       one "notes_manager": the user notes
//     dogear_manager   the next dog-ear number
//     data_info_list   the text and its marks
//
// Readers take the body's children in any order; versions are kept,
// never compared. Loading restores notes, numbers and highlights without
// marking the document modified.
#pragma once

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/Serializers.h"

class wxXmlNode;

class CQ2DHeaderXMLSerializer : public CXMLSerializer, public CDataManagerSerializerBase {
public:
    static constexpr const char* kQ2DHeaderElementName = "q2d_header";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kContentsEncryptionVersionElementName = "contents_encryption_version";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    CQ2DHeaderXMLSerializer(CDataManager* pDataManager, const wxString& strPath);

    bool zeroInit();
    wxXmlNode* createDataAsXML() override;
    // False for a root of another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    wxString getVersion() const { return m_strVersion; }
    wxString getContentsEncryptionVersion() const { return m_strContentsEncryptionVersion; }

private:
    wxString m_strVersion;
    wxString m_strContentsEncryptionVersion;
};

class CQ2DBodyXMLSerializer : public CXMLSerializer, public CDataManagerSerializerBase {
public:
    static constexpr const char* kQ2DBodyElementName = "q2d_body";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kUserNotesElementName = "user_notes";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    CQ2DBodyXMLSerializer(CDataManager* pDataManager, const wxString& strPath);

    // NULL when a piece cannot be built.
    wxXmlNode* createDataAsXML() override;
    // False for a root of another name or when a part fails.
    bool loadFromXML(wxXmlNode* pNode) override;

    wxString getVersion() const { return m_strVersion; }

private:
    bool loadUserNotes(const wxXmlNode* pNode);
    // A damaged file may keep a next dog-ear number that a dog-ear of its
    // list already has; a new dog-ear must not share it.
    void raiseNextDogearNumAboveDogears();

    wxString m_strVersion;
};
