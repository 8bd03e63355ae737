// Lists the dog-ears of the open document with their page (or e-mail
// item) and a few words around each, and lets the reader remove one or go
// to it. The owner calls initialize (or fillList), selectRowOfNode, then
// ShowModal, and reads the result (OK, or kGotoResult with
// getSelectedNode) and the modified flag before the viewer is destroyed.
//
// User-interface thread only.
#pragma once

#include "app/MarkupViewerDlg.h"

class CDogearsViewerDlg : public CMarkupViewerDlg {
public:
    enum { kDoneButtonId = 3 };
    static constexpr int kContextWordsEachSide = 3;

    CDogearsViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id = wxID_ANY,
                      const wxString& strCaption = "Dog-ears Viewer", const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool initialize();
    // One row per dog-ear of the active list, in document order; stops,
    // false, at a dog-ear whose page cannot be had.
    virtual bool fillList();
    // Up to three words before the node and three after it.
    static wxString contextText(const CDataManager& dataManager, wxCDataInfoListNode* pNode);

protected:
    void updateButtons() override;

private:
    void createControls();
    void onRemove(wxCommandEvent& event);

    wxButton* m_pRemoveButton = NULL;
    wxButton* m_pGotoButton = NULL;
    wxButton* m_pDoneButton = NULL;

    wxDECLARE_EVENT_TABLE();
};
