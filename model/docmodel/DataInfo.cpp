#include "docmodel/DataInfo.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(CDataInfoList);

wxIMPLEMENT_ABSTRACT_CLASS(CDataInfo, wxObject);
wxIMPLEMENT_ABSTRACT_CLASS(CDITSize_tRefBase, CDataInfo);

CDITWord::CDITWord(const wxString& strWord, const CStyleInfo* pStyleInfo,
                   wxCLinkInfoListNode* pBackgroundLinkInfoNode, wxCTagInfoListNode* pFontColourTagInfoNode)
    : CDataInfo(eDITWord),
      m_strWord(strWord),
      m_pBackgroundLinkInfoNode(pBackgroundLinkInfoNode),
      m_pFontColourTagInfoNode(pFontColourTagInfoNode)
{
    if (pStyleInfo)
        m_styleInfo = *pStyleInfo;
}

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
    return eStopCommand;
}

wxString CDITTurboCommand::GetAction(int iType)
{
    for (const CTurboCommandTypeInfo& row : kArrTurboCommandTypeInfo) {
        if (row.m_eType == iType)
            return row.m_pszName;
    }
    return wxString();
}
