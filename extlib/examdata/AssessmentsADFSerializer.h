// The assessment data file: the raw bytes of the members (the pictures of
// the assessments' pages) one after the other. Where each member lies is
// kept in the definition file, not here.
#pragma once

#include <vector>
#include <wx/string.h>

#include "velmodata/DataFileLocationInfo.h"

class wxOutputStream;

// One member to be written: its name inside the data file and its bytes.
struct CAssessmentDataMember {
    wxString m_strName;
    std::vector<unsigned char> m_bytes;
};
using CAssessmentDataMemberArray = std::vector<CAssessmentDataMember>;

class CAssessmentsADFSerializer {
public:
    // Extension of the data file: "<title>.adf".
    static constexpr const char* kExt = "adf";

    // Places the members one after the other, in order, from offset 0.
    // False when a name is not one plain name or is repeated, or when the
    // file would outgrow what an int offset can address.
    static bool layOutMembers(const CAssessmentDataMemberArray& members, CDataFileLocationInfoArray& arrLocations,
                              wxString& strError);

    static bool writeMembers(wxOutputStream& out, const CAssessmentDataMemberArray& members);

    // The size of an existing regular file.
    static bool getDataFileSize(const wxString& strPath, long long& llSize, wxString& strError);
};
