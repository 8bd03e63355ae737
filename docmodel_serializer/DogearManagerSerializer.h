// The dog-ears' next number as one "dogear_manager" element of a saved
// document's body:
//
//   dogear_manager
//     version    "01.00"
//     next_num   the next dog-ear number
#pragma once

#include <wx/string.h>

#include "docmodel/DogearManager.h"
#include "serializer/Serializers.h"

class wxXmlNode;

class CDogearManagerSerializer : public CXMLSerializer {
public:
    static constexpr const char* kDogearManagerElementName = "dogear_manager";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kNextNumElementName = "next_num";
    static constexpr const char* kFileExt = "xml";
    static constexpr const char* kVersion_01_00 = "01.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // The manager is not owned; pszPath is NULL inside a document's body.
    CDogearManagerSerializer(CDogearManager* pDogearManager, const char* pszPath);

    wxXmlNode* createDataAsXML() override;
    // Takes the low 16 bits of "next_num" (0 when it has no text) as the
    // next number; the modified flag is left alone. False for an element
    // of another name.
    bool loadFromXML(wxXmlNode* pNode) override;

    const wxString& getVersion() const { return m_strVersion; }

private:
    CDogearManager* m_pDogearManager;
    wxString m_strVersion;
};
