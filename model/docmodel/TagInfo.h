// A colour tag of a course: the words under it are shown in its colour,
// and in the bold font when its flag is set.
#pragma once

#include <wx/colour.h>
#include <wx/list.h>
#include <wx/string.h>

class CTagInfo {
public:
    // Empty name, the toolkit's default colour, flag false.
    CTagInfo() = default;
    CTagInfo(const wxString& strName, const wxColour& colour, bool bFlag)
        : m_strName(strName), m_colour(colour), m_bFlag(bFlag) {}
    CTagInfo(const CTagInfo&) = default;
    CTagInfo& operator=(const CTagInfo&) = default;

    const wxString& getName() const { return m_strName; }
    void setName(const wxString& strName) { m_strName = strName; }
    const wxColour& getColour() const { return m_colour; }
    void setColour(const wxColour& colour) { m_colour = colour; }
    bool getFlag() const { return m_bFlag; }
    void setFlag(bool bFlag) { m_bFlag = bFlag; }

private:
    wxString m_strName;
    wxColour m_colour;
    bool m_bFlag = false;
};

WX_DECLARE_LIST(CTagInfo, CTagInfoList);
