// The attachments of an e-mail document. An attachment reference item
// names its attachment by a 0-based index into this manager's list.
#pragma once

#include <wx/filename.h>
#include <wx/list.h>

#include "docmodel/DataInfo.h"

class CEmailItemAttachment {
public:
    CEmailItemAttachment() = default;
    CEmailItemAttachment(const wxFileName& fileName, wxCDataInfoListNode* pEmailItemNode)
        : m_fileName(fileName), m_pEmailItemNode(pEmailItemNode) {}

    // The attachment's file as the e-mail XML names it.
    const wxFileName& getFileName() const { return m_fileName; }
    void setFileName(const wxFileName& fileName) { m_fileName = fileName; }
    // The node of the e-mail item of the mail that carries the attachment.
    wxCDataInfoListNode* getEmailItemNode() const { return m_pEmailItemNode; }
    void setEmailItemNode(wxCDataInfoListNode* pNode) { m_pEmailItemNode = pNode; }

private:
    wxFileName m_fileName;
    wxCDataInfoListNode* m_pEmailItemNode = NULL;
};

WX_DECLARE_LIST(CEmailItemAttachment, CEmailItemAttachmentList);

// Records are only appended, and removed all at once, so an index stays
// valid for the document's lifetime.
class CEmailItemAttachmentManager {
public:
    CEmailItemAttachmentManager() { initialize(); }
    virtual ~CEmailItemAttachmentManager() { initialize(); }
    CEmailItemAttachmentManager(const CEmailItemAttachmentManager&) = delete;
    CEmailItemAttachmentManager& operator=(const CEmailItemAttachmentManager&) = delete;

    // Switches deleting of records on and empties the list.
    bool initialize();

    // The list takes ownership. uiIndex receives the record's 0-based
    // index; ppNode, when not NULL, its list node.
    bool appendEmailItemAttachment(CEmailItemAttachment* pAttachment, unsigned int& uiIndex,
                                   wxCEmailItemAttachmentListNode** ppNode = NULL);

    size_t getNumEmailItemAttachments() const { return m_listAttachments.GetCount(); }
    // NULL for an index outside the list.
    CEmailItemAttachment* getEmailItemAttachmentAtIndex(long lIndex) const;
    // -1 when the node is not in the list.
    int getIndexOf(wxCEmailItemAttachmentListNode* pNode) const;

    CEmailItemAttachmentList* getDataColl() { return &m_listAttachments; }
    const CEmailItemAttachmentList* getDataColl() const { return &m_listAttachments; }
    CEmailItemAttachment* getEmailItemAttachmentAt(wxCEmailItemAttachmentListNode* pNode) const;

private:
    CEmailItemAttachmentList m_listAttachments;
};
