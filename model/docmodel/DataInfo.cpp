/*
 * Puts the model's items and list nodes in the fixed-size block pools, and holds the word item and
 * the name tables of the view-change and turbo-command items. Every CDataInfo is allocated and
 * freed through CBlockPools by the size of its own class, and CDataInfoList makes each of its
 * nodes a CPooledDataInfoListNode, so nodes come from the pools too. A word item takes its text
 * with CWordText::acquire, a copy shares it with addUser, and the destructor or setWord gives it
 * back with release. The lookups scan small static tables and fall back to a default for an
 * unknown name or type.
 */
#include "docmodel/DataInfo.h"

#include "docmodel/BlockPool.h"

wxIMPLEMENT_ABSTRACT_CLASS(CDataInfo, wxObject);
wxIMPLEMENT_ABSTRACT_CLASS(CDITSize_tRefBase, CDataInfo);

// ---- Allocation ----------------------------------------------------------

void* CDataInfo::operator new(size_t nBytes)
{
    return CBlockPools::allocate(nBytes);
}

// CBlockPools::allocate throws std::bad_alloc when no slab can be mapped or the heap fails; the
// nothrow form must return NULL instead.
void* CDataInfo::operator new(size_t nBytes, const std::nothrow_t&) noexcept
{
    try {
        return CBlockPools::allocate(nBytes);
    } catch (const std::bad_alloc&) {
        return NULL;
    }
}

// Deleted through the virtual destructor: nBytes is the size of the
// item's own class, the size it was allocated with.
void CDataInfo::operator delete(void* pBlock, size_t nBytes)
{
    CBlockPools::deallocate(pBlock, nBytes);
}

// The language calls this form only when a constructor throws after the nothrow new, so the block
// goes back to the pool of the size it came from.
void CDataInfo::operator delete(void* pBlock, size_t nBytes, const std::nothrow_t&) noexcept
{
    CBlockPools::deallocate(pBlock, nBytes);
}

namespace {

// The list's node with an allocator: adds nothing else, so it is used
// everywhere as the toolkit's node.
class CPooledDataInfoListNode final : public wxCDataInfoListNode {
public:
    CPooledDataInfoListNode(wxListBase* pList, wxCDataInfoListNode* pPrevious, wxCDataInfoListNode* pNext,
                            CDataInfo* pData, const wxListKey& key)
        : wxCDataInfoListNode(pList, pPrevious, pNext, pData, key)
    {
    }

    static void* operator new(size_t nBytes) { return CBlockPools::allocate(nBytes); }
    // When the list deletes a node through its virtual destructor, nBytes is this class's size,
    // the size allocate was asked for.
    static void operator delete(void* pBlock, size_t nBytes) { CBlockPools::deallocate(pBlock, nBytes); }
};

}  // namespace

// What the toolkit's list definition would write: a node deletes its item
// when the list deletes its contents.
void wxCDataInfoListNode::DeleteData()
{
    delete GetData();
}

wxNodeBase* CDataInfoList::CreateNode(wxNodeBase* pPrevious, wxNodeBase* pNext, void* pData,
                                      const wxListKey& key)
{
    // The list calls this for every insertion, so no node of a CDataInfoList comes from the
    // general heap.
    return new CPooledDataInfoListNode(this, static_cast<wxCDataInfoListNode*>(pPrevious),
                                       static_cast<wxCDataInfoListNode*>(pNext), static_cast<CDataInfo*>(pData),
                                       key);
}

// ---- Words -------------------------------------------------------------------

CDITWord::CDITWord(const wxString& strWord, const CStyleInfo* pStyleInfo,
                   wxCLinkInfoListNode* pBackgroundLinkInfoNode, wxCTagInfoListNode* pFontColourTagInfoNode)
    : CDataInfo(eDITWord),
      m_pText(CWordText::acquire(strWord)),
      m_pBackgroundLinkInfoNode(pBackgroundLinkInfoNode),
      m_pFontColourTagInfoNode(pFontColourTagInfoNode)
{
    if (pStyleInfo)
        m_styleInfo = *pStyleInfo;
}

CDITWord::CDITWord(const CDITWord& other)
    : CDataInfo(other),
      m_uiWordIndex(other.m_uiWordIndex),
      m_styleInfo(other.m_styleInfo),
      m_pText(CWordText::addUser(other.m_pText)),
      m_pBackgroundLinkInfoNode(other.m_pBackgroundLinkInfoNode),
      m_pFontColourTagInfoNode(other.m_pFontColourTagInfoNode)
{
}

CDITWord::~CDITWord()
{
    // Pairs with the acquire or addUser of whichever constructor made the item.
    CWordText::release(m_pText);
}

void CDITWord::setWord(const wxString& strWord)
{
    // Acquired before the old one is let go: the new text may be made from
    // the old one (setWord(getWord())).
    const CWordText* pOld = m_pText;
    m_pText = CWordText::acquire(strWord);
    CWordText::release(pOld);
}

// A NULL pszWord gives an empty word; delegating means the text is acquired only once.
CDITWord::CDITWord(const char* pszWord, const CStyleInfo* pStyleInfo,
                   wxCLinkInfoListNode* pBackgroundLinkInfoNode, wxCTagInfoListNode* pFontColourTagInfoNode)
    : CDITWord(pszWord ? wxString::FromUTF8(pszWord) : wxString(), pStyleInfo, pBackgroundLinkInfoNode,
               pFontColourTagInfoNode)
{
}

const CDITChangeView::CViewTypeInfo CDITChangeView::kArrViewTypeInfo[CDITChangeView::kNumViewTypes] = {
    {eParagraphView, "paragraph_view"},
    {eTurboView, "turbo_view"},
    {eTOCView, "toc_view"},
    {eAssessmentView, "assessment_view"},
};

// Exact, case-sensitive match: "toc_view" gives eTOCView, while "TOC_view" or an empty name gives
// eParagraphView.
CDITChangeView::eViewType CDITChangeView::GetViewType(const wxString& strViewName)
{
    for (const CViewTypeInfo& row : kArrViewTypeInfo) {
        if (strViewName == row.m_pszName)
            return row.m_eViewType;
    }
    return eParagraphView;
}

wxString CDITChangeView::GetViewName(int iViewType)
{
    for (const CViewTypeInfo& row : kArrViewTypeInfo) {
        if (row.m_eViewType == iViewType)
            return row.m_pszName;
    }
    // A type missing from the table gives an empty name, which GetViewType would read back as
    // eParagraphView.
    return wxString();
}

const CDITTurboCommand::CTurboCommandTypeInfo
    CDITTurboCommand::kArrTurboCommandTypeInfo[CDITTurboCommand::kNumTurboCommandTypes] = {
        {eStopCommand, "stop"},
        {ePauseCommand, "pause"},
        {ePlayCommand, "play"},
};

CDITTurboCommand::eTurboCommandType CDITTurboCommand::GetType(const wxString& strCommandName)
{
    for (const CTurboCommandTypeInfo& row : kArrTurboCommandTypeInfo) {
        if (strCommandName == row.m_pszName)
            return row.m_eType;
    }
    // An unknown command reads as eStopCommand, so a misspelt "Play" stops rather than plays.
    return eStopCommand;
}

wxString CDITTurboCommand::GetAction(int iType)
{
    for (const CTurboCommandTypeInfo& row : kArrTurboCommandTypeInfo) {
        if (row.m_eType == iType)
            return row.m_pszName;
    }
    // An unknown type gives an empty action, which GetType reads back as eStopCommand.
    return wxString();
}
