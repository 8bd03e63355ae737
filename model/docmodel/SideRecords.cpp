// The typed lists of the side records and the page manager.
#include "docmodel/LinkInfo.h"
#include "docmodel/PageManager.h"
#include "docmodel/TOCInfo.h"
#include "docmodel/TagInfo.h"

#include <wx/listimpl.cpp>

// The list bodies are defined once here, after wx/listimpl.cpp, for the lists that the record
// headers only declare.
WX_DEFINE_LIST(CLinkInfoList);
WX_DEFINE_LIST(CTagInfoList);
WX_DEFINE_LIST(CTOCInfoList);
WX_DEFINE_LIST(CPageInfoList);

bool CPageManager::initialize()
{
    // With deleting on, Clear and DeleteNode also free the CPageInfo records, so the list owns
    // every record that the append methods hand it.
    m_listPageInfo.DeleteContents(true);
    return clear();
}

bool CPageManager::clear()
{
    m_listPageInfo.Clear();
    m_uiPageCounter = 0;
    return true;
}

wxCPageInfoListNode* CPageManager::appendStartPage()
{
    if (isFull())
        return NULL;
    // Incremented before the record is made, so the first start page is 1. The isFull check above
    // keeps the 16-bit counter from wrapping from 65535 to 0.
    ++m_uiPageCounter;
    return m_listPageInfo.Append(new CPageInfo(CPageInfo::eStartPage, m_uiPageCounter));
}

wxCPageInfoListNode* CPageManager::appendEndPage()
{
    // End pages leave the counter alone, so an end page carries the number of the last start page,
    // or 0 before any.
    return m_listPageInfo.Append(new CPageInfo(CPageInfo::eEndPage, m_uiPageCounter));
}

wxCPageInfoListNode* CPageManager::appendPageInfo(CPageInfo* pPageInfo)
{
    return m_listPageInfo.Append(pPageInfo);
}

CPageInfo* CPageManager::getPageInfoAt(wxCPageInfoListNode* pNode) const
{
    return pNode ? pNode->GetData() : NULL;
}
