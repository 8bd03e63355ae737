// A table-of-contents entry. Its node is the item-list tail at the moment
// the entry was read, so the entry's text follows that node.
#pragma once

#include <wx/list.h>
#include <wx/string.h>

#include "docmodel/DataInfo.h"

class CTOCInfo {
public:
    CTOCInfo() = default;
    CTOCInfo(const wxString& strTitle, wxInt32 iLevel, wxCDataInfoListNode* pNode)
        : m_strTitle(strTitle), m_iLevel(iLevel), m_pNode(pNode) {}
    CTOCInfo(const CTOCInfo&) = default;
    CTOCInfo& operator=(const CTOCInfo&) = default;

    const wxString& getTitle() const { return m_strTitle; }
    void setTitle(const wxString& strTitle) { m_strTitle = strTitle; }
    // 1 is the top level.
    wxInt32 getLevel() const { return m_iLevel; }
    void setLevel(wxInt32 iLevel) { m_iLevel = iLevel; }
    wxCDataInfoListNode* getNode() const { return m_pNode; }
    void setNode(wxCDataInfoListNode* pNode) { m_pNode = pNode; }

private:
    wxString m_strTitle;
    wxInt32 m_iLevel = 0;
    wxCDataInfoListNode* m_pNode = NULL;
};

WX_DECLARE_LIST(CTOCInfo, CTOCInfoList);
