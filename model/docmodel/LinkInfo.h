// A link of a course or an e-mail: media, speed, assessment or web link.
// Link reference items and words point at its node in the link list.
#pragma once

#include <wx/list.h>
#include <wx/string.h>

class CLinkInfo {
public:
    // One bit per link kind.
    enum eLinkType : wxInt32 {
        eLinkLGraphic = 1,
        eLinkBGraphic = 2,
        eLinkSound = 4,
        eLinkBackground = 8,
        eLinkSpeed = 16,
        eLinkAssessment = 32,
        eLinkVideo = 64,
        eLinkHyperlink = 128,
        eLinkMailto = 256
    };

    CLinkInfo() = default;
    CLinkInfo(const CLinkInfo&) = default;
    CLinkInfo& operator=(const CLinkInfo&) = default;

    wxInt32 getType() const { return m_iType; }
    void setType(wxInt32 iType) { m_iType = iType; }
    // The keyword as the importer read it ("lgraphic", "hyperlink", ...).
    const wxString& getKeyword() const { return m_strKeyword; }
    void setKeyword(const wxString& strKeyword) { m_strKeyword = strKeyword; }

    // The first argument is the link's file, value, short name or address;
    // the second the engine's wait; the third and fourth are only kept.
    const wxString& getArg1() const { return m_strArg1; }
    const wxString& getArg2() const { return m_strArg2; }
    const wxString& getArg3() const { return m_strArg3; }
    const wxString& getArg4() const { return m_strArg4; }
    void setArg1(const wxString& strArg) { m_strArg1 = strArg; }
    void setArg2(const wxString& strArg) { m_strArg2 = strArg; }
    void setArg3(const wxString& strArg) { m_strArg3 = strArg; }
    void setArg4(const wxString& strArg) { m_strArg4 = strArg; }

private:
    wxInt32 m_iType = eLinkLGraphic;
    wxString m_strKeyword;
    wxString m_strArg1;
    wxString m_strArg2;
    wxString m_strArg3;
    wxString m_strArg4;
};

WX_DECLARE_LIST(CLinkInfo, CLinkInfoList);
