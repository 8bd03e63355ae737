// Page records and the page manager that numbers them. A page is a
// start-page reference before its first item and an end-page reference
// after its last one, both pointing at records of the page list.
#pragma once

#include <wx/list.h>

class CPageInfo {
public:
    enum ePageInfoType : wxInt32 { eStartPage = 1, eEndPage = 2 };
    static constexpr wxUint32 kNoPageNum = 0xFFFFFFFFu;

    CPageInfo() = default;
    CPageInfo(wxInt32 iType, wxUint32 uiPageNum) : m_iType(iType), m_uiPageNum(uiPageNum) {}
    CPageInfo(const CPageInfo&) = default;
    CPageInfo& operator=(const CPageInfo&) = default;

    wxInt32 getType() const { return m_iType; }
    void setType(wxInt32 iType) { m_iType = iType; }
    bool isStartPage() const { return m_iType == eStartPage; }
    // From 1.
    wxUint32 getPageNum() const { return m_uiPageNum; }
    void setPageNum(wxUint32 uiPageNum) { m_uiPageNum = uiPageNum; }

private:
    wxInt32 m_iType = eStartPage;
    wxUint32 m_uiPageNum = kNoPageNum;
};

WX_DECLARE_LIST(CPageInfo, CPageInfoList);

class CPageManager {
public:
    // The page counter holds 16 bits: the last start page a document can
    // have. Past it start pages are refused rather than numbered from 1
    // again.
    static constexpr wxUint16 kMaxPageNum = 0xFFFF;

    CPageManager() = default;
    virtual ~CPageManager() = default;
    CPageManager(const CPageManager&) = delete;
    CPageManager& operator=(const CPageManager&) = delete;

    // Switches deleting of records on and clears.
    bool initialize();
    // No records, counter 0.
    bool clear();

    // A start page numbered with the incremented counter; NULL (nothing
    // made) once kMaxPageNum pages exist.
    wxCPageInfoListNode* appendStartPage();
    bool isFull() const { return m_uiPageCounter == kMaxPageNum; }
    // An end page carrying the current counter.
    wxCPageInfoListNode* appendEndPage();
    // Appends the record unchanged; the list takes ownership.
    wxCPageInfoListNode* appendPageInfo(CPageInfo* pPageInfo);

    // The number of the last start page made, at most kMaxPageNum.
    wxUint16 getNumPages() const { return m_uiPageCounter; }

    CPageInfoList* getDataColl() { return &m_listPageInfo; }
    const CPageInfoList* getDataColl() const { return &m_listPageInfo; }
    CPageInfoList* getPageInfo() { return &m_listPageInfo; }
    CPageInfo* getPageInfoAt(wxCPageInfoListNode* pNode) const;

private:
    CPageInfoList m_listPageInfo;
    wxUint16 m_uiPageCounter = 0;
};
