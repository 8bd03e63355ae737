// Lists the highlighted passages of the open document with their page (or
// e-mail item) and their first words, and lets the reader remove a
// highlight, go to it, or export all highlights as text. The main frame
// also uses an unshown viewer for its command that saves the highlights
// (saveToFile alone).
//
// A passage is a run of highlighted words; items that are not words
// neither belong to it nor end it, a word without the highlight ends it.
//
// User-interface thread only.
#pragma once

#include "app/MarkupViewerDlg.h"

class CHighlightsViewerDlg : public CMarkupViewerDlg {
public:
    enum { kSaveToFileButtonId = 3, kDoneButtonId = 4 };
    static constexpr int kContextWords = 6;
    static constexpr const char* kDefaultExportFileName = "highlites.txt";

    CHighlightsViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id = wxID_ANY,
                         const wxString& strCaption = "Highlites Viewer", const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize,
                         long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool initialize();
    // One row per passage, in document order; stops, false, at a passage
    // whose page or context cannot be had.
    virtual bool fillList();
    // Asks for a file and writes the highlighted passages to it; false
    // also when the reader cancels.
    bool saveToFile();

protected:
    void updateButtons() override;

private:
    void createControls();
    bool addPassageRow(wxCDataInfoListNode* pFirstWord);

    void onRemove(wxCommandEvent& event);
    void onSaveToFile(wxCommandEvent& event);

    wxButton* m_pRemoveButton = NULL;
    wxButton* m_pGotoButton = NULL;
    wxButton* m_pSaveToFileButton = NULL;
    wxButton* m_pDoneButton = NULL;

    wxDECLARE_EVENT_TABLE();
};
