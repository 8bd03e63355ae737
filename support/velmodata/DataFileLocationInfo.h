// One entry of a course's supplemental-data location list: where an item
// lies in the course's data file.
#pragma once

#include <wx/dynarray.h>
#include <wx/list.h>
#include <wx/string.h>

class CDataFileLocationInfo {
public:
    CDataFileLocationInfo() = default;
    CDataFileLocationInfo(const wxString& strName, int nOffset, int nLength)
        : m_strName(strName), m_nOffset(nOffset), m_nLength(nLength)
    {
    }

    wxString getName() const { return m_strName; }
    int getOffset() const { return m_nOffset; }
    int getLength() const { return m_nLength; }

    void setName(const wxString& strName) { m_strName = strName; }
    void setOffset(int nOffset) { m_nOffset = nOffset; }
    void setLength(int nLength) { m_nLength = nLength; }

private:
    wxString m_strName;
    int m_nOffset = 0;
    int m_nLength = 0;
};

// A typed list of entry pointers; it deletes its entries only after
// DeleteContents(true).
WX_DECLARE_EXPORTED_LIST(CDataFileLocationInfo, CDataFileLocationInfoList);

// An array that owns copies of its entries.
WX_DECLARE_EXPORTED_OBJARRAY(CDataFileLocationInfo, CDataFileLocationInfoArray);
