// The glossary viewer: the alphabetic sections of the glossary on the left
// (several may be selected), the notes filed under the selected sections
// on the right, and the note dialog of the chosen note.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

#include "app/NotesViewerBase.h"

class CGlossaryNotesManager;
class wxButton;
class wxListBox;
class wxListCtrl;
class wxListEvent;

class CGlossaryNotesViewerDlg : public wxDialog, public CNotesViewerBase {
public:
    enum {
        kSectionsListBoxId = 0,
        kListCtrlId = 1,
        kSelectAllButtonId = 2,
        kDisplayButtonId = 3,
        kDoneButtonId = 4
    };

    CGlossaryNotesViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id = wxID_ANY,
                            const wxString& strCaption = "Glossary Notes Viewer",
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Fills the list (empty until a section is selected) and updates Display.
    virtual bool initialize();
    // The notes of the selected sections, section by section in list-box
    // order; false at the first row that cannot be added.
    virtual bool fillList();
    virtual bool addListRow(const CNoteData& noteData, long lRow);
    void displayNote(wxUint32 uiNoteNum) override;

    wxListBox* getSectionsListBox() const { return m_pSectionsListBox; }
    wxListCtrl* getListCtrl() const { return m_pListCtrl; }
    void updateDisplayButton();

private:
    void createControls();
    long getSelectedRow() const;
    void displaySelectedNote();

    void onSelectAll(wxCommandEvent& event);
    void onSectionsChanged(wxCommandEvent& event);
    void onDisplay(wxCommandEvent& event);
    void onDone(wxCommandEvent& event);
    void onItemSelectionChanged(wxListEvent& event);
    void onItemActivated(wxListEvent& event);

    CGlossaryNotesManager* m_pGlossaryNotesManager = NULL;
    wxListBox* m_pSectionsListBox = NULL;
    wxListCtrl* m_pListCtrl = NULL;
    wxButton* m_pSelectAllButton = NULL;
    wxButton* m_pDisplayButton = NULL;
    wxButton* m_pDoneButton = NULL;

    wxDECLARE_EVENT_TABLE();
};
