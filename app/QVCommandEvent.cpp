/*
 * Defines the command-line event type and its copy, which passes every string through
 * CThreadCopy::of.
 */
#include "app/QVCommandEvent.h"

#include "velmodata/ThreadCopy.h"

wxDEFINE_EVENT(EVT_QV_COMMAND, CQVCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CQVCommandEvent, wxCommandEvent);

CQVCommandEvent::CQVCommandEvent(const CQVCommandEvent& other)
    : wxCommandEvent(other), m_strText(CThreadCopy::of(other.m_strText))
{
    for (const wxString& strArg : other.m_arrArgs)
        m_arrArgs.Add(CThreadCopy::of(strArg));
}

void CQVCommandEvent::reset()
{
    m_arrArgs.Clear();
    m_strText.clear();
}
