// The XML form of the update server's reply:
//
//   qv_update_check_info
//     version               "01.00"; kept, never compared
//     return_code           unsigned decimal
//     error_identifier_str  text
//     error_msg_str         text
//
// Reading matches the names exactly (a root of other letter case is not a
// reply), takes the children in any order, lets the last of two equal
// children win and skips children of other names. A return_code without
// a number reads as 0, an error outcome. The file is read through the
// program's one XML loader (CXMLParser), so hostile XML never becomes a
// tree. Writing gives the four children in the order above; the program
// itself never writes a reply (tests and tools do).
#pragma once

#include <wx/string.h>

#include "serializer/Serializers.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"

class wxXmlNode;

class CServerQVUpdateCheckInfoXMLSerializer : public CXMLSerializer {
public:
    static constexpr const char* kServerQVUpdateCheckInfoElementName = "qv_update_check_info";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kReturnCodeElementName = "return_code";
    static constexpr const char* kErrorIdentifierStrElementName = "error_identifier_str";
    static constexpr const char* kErrorMsgStrElementName = "error_msg_str";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // The record is not owned and must outlive the serializer.
    CServerQVUpdateCheckInfoXMLSerializer(CServerQVUpdateCheckInfo* pInfo, const char* pszPath);
    CServerQVUpdateCheckInfoXMLSerializer(CServerQVUpdateCheckInfo* pInfo, const wxString& strPath);
    // A copy serves the same record and path; streams are never shared.
    CServerQVUpdateCheckInfoXMLSerializer(const CServerQVUpdateCheckInfoXMLSerializer& other) = default;
    CServerQVUpdateCheckInfoXMLSerializer& operator=(const CServerQVUpdateCheckInfoXMLSerializer& other) = default;
    ~CServerQVUpdateCheckInfoXMLSerializer() override;

    // False for a root of another name (or without a record); the record
    // is then untouched.
    bool loadFromXML(wxXmlNode* pNode) override;
    // A new "qv_update_check_info" element; NULL without a record.
    wxXmlNode* createDataAsXML() override;

    CServerQVUpdateCheckInfo* getInfo() const { return m_pInfo; }
    // The format version of the last file read; empty until one held it.
    const wxString& getVersion() const { return m_strVersion; }

private:
    CServerQVUpdateCheckInfo* m_pInfo;
    wxString m_strVersion;
};
