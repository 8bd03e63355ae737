// What the dog-ears viewer and the highlights viewer share: a list of
// document positions (each row's item data is its node), Goto and Done,
// and the page or e-mail number and the context words of a position.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

#include "docmodel/DataManager.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

class CMarkupViewerDlg : public wxDialog {
public:
    // Control ids both viewers share, local to the dialog.
    enum { kListCtrlId = 0, kRemoveButtonId = 1, kGotoButtonId = 2 };
    // What ShowModal gives after Goto.
    static constexpr int kGotoResult = 2;

    // Selects the row whose node is pNode: false for a NULL node, true
    // (nothing selected) when no row has it.
    bool selectRowOfNode(wxCDataInfoListNode* pNode);
    // The selected row's node; false without a selection.
    bool getSelectedNode(wxCDataInfoListNode** ppNode) const;
    // True once the viewer changed the document.
    bool getModifiedFlag() const { return m_bModified; }
    wxListCtrl* getListCtrl() const { return m_pListCtrl; }

    // The page number of the node in an ordinary document, the e-mail
    // item's number counted from 1 in an e-mail document; false when it
    // has none.
    static bool getSectionNumber(const CDataManager& dataManager, wxCDataInfoListNode* pNode, wxUint32& uiNumber);
    // Up to nCount non-empty words, each followed by a blank: backward
    // from the node (in reading order), or forward from it.
    static wxString gatherWords(const CDataManager& dataManager, wxCDataInfoListNode* pNode,
                                CDataManager::eSearchDirection eDirection, int nCount);

protected:
    CMarkupViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id, const wxString& strCaption,
                     const wxPoint& pos, const wxSize& size, long lStyle);

    virtual void updateButtons() = 0;
    long getSelectedRow() const;
    // Appends a row: its text, its node as item data, then the columns.
    bool appendRow(const wxString& strText, wxCDataInfoListNode* pNode, const wxArrayString& arrColumns);
    // "Page Number" or "Email Number" by the active list type.
    wxString sectionColumnTitle() const;

    void endWithGoto();
    void postClick(int nId);

    void onGoto(wxCommandEvent& event);
    void onDone(wxCommandEvent& event);
    void onItemSelectionChanged(wxListEvent& event);
    void onItemActivated(wxListEvent& event);

    CDataManager* m_pDataManager;
    wxListCtrl* m_pListCtrl = NULL;
    bool m_bModified = false;

    wxDECLARE_EVENT_TABLE();
};
