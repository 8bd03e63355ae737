/*
 * Keeps the email item attachments in a wxWidgets list and converts between a record's position,
 * its list node and the record itself; appending reports both the position and the node.
 */
#include "docmodel/EmailItemAttachment.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(CEmailItemAttachmentList);

bool CEmailItemAttachmentManager::initialize()
{
    // Set before Clear so the cleared records are deleted, and each record appended afterwards is
    // owned and later deleted by the list.
    m_listAttachments.DeleteContents(true);
    m_listAttachments.Clear();
    return true;
}

bool CEmailItemAttachmentManager::appendEmailItemAttachment(CEmailItemAttachment* pAttachment,
                                                            unsigned int& uiIndex,
                                                            wxCEmailItemAttachmentListNode** ppNode)
{
    wxCEmailItemAttachmentListNode* pNode = m_listAttachments.Append(pAttachment);
    // The new record's position is the count less one: the third record appended gets 2, the index
    // getEmailItemAttachmentAtIndex expects.
    uiIndex = static_cast<unsigned int>(m_listAttachments.GetCount() - 1);
    if (ppNode)
        *ppNode = pNode;
    return true;
}

CEmailItemAttachment* CEmailItemAttachmentManager::getEmailItemAttachmentAtIndex(long lIndex) const
{
    // The index comes from a reference item, that is from a document file:
    // one that lies outside the list gives no record rather than a crash.
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_listAttachments.GetCount())
        return NULL;
    return m_listAttachments.Item(static_cast<size_t>(lIndex))->GetData();
}

int CEmailItemAttachmentManager::getIndexOf(wxCEmailItemAttachmentListNode* pNode) const
{
    int iIndex = 0;
    // Walks from the head counting positions; a node not in this list, or null, ends the walk with
    // -1.
    for (wxCEmailItemAttachmentListNode* pAt = m_listAttachments.GetFirst(); pAt; pAt = pAt->GetNext(), ++iIndex) {
        if (pAt == pNode)
            return iIndex;
    }
    return -1;
}

CEmailItemAttachment* CEmailItemAttachmentManager::getEmailItemAttachmentAt(wxCEmailItemAttachmentListNode* pNode) const
{
    return pNode ? pNode->GetData() : NULL;
}
