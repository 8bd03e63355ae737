// The list dialog of the course, quick and user notes: one row per note of
// the store, a note dialog for the chosen one, and the reference to go to.
// The user-notes viewer also creates, removes and exports user notes.
//
// The owner calls initialize, then ShowModal, and reads the result (OK,
// or kGotoResult with getGotoNode) and the modified flag before the
// viewer is destroyed.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

#include "app/NotesViewerBase.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

class CNotesViewerDlg : public wxDialog, public CNotesViewerBase {
public:
    enum {
        kListCtrlId = 0,
        kDisplayButtonId = 1,
        kGotoButtonId = 2,
        kNewButtonId = 3,
        kRemoveButtonId = 4,
        kSaveToFileButtonId = 5,
        kDoneButtonId = 6
    };
    // What ShowModal gives after Goto.
    static constexpr int kGotoResult = 2;

    CNotesViewerDlg(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                    const wxSize& size, long lStyle);

    // Fills the list and brings the buttons up to date.
    virtual bool initialize();
    virtual bool newNote();
    virtual bool saveToFile();
    // Clears the list and adds a row per note of the store, in store order;
    // false at the first row that cannot be added.
    virtual bool fillList();
    virtual bool removeNote(long lRow);
    // The goto node becomes the first reference of the viewer's kind with
    // that number (NULL when none) and the dialog ends with kGotoResult.
    virtual bool gotoNote(wxUint32 uiNoteNum);
    virtual bool addListRow(const CNoteData& noteData, long lRow) = 0;

    wxCDataInfoListNode* getGotoNode() const { return m_pGotoNode; }
    wxListCtrl* getListCtrl() const { return m_pListCtrl; }
    // The note number of the selected row; false without a selection.
    bool getSelectedNoteNum(wxUint32& uiNoteNum) const;
    long getSelectedRow() const;
    void updateButtons();

protected:
    // The row's number column, item data and the note's first line.
    bool addNoteRow(const CNoteData& noteData, long lRow, const char* pszRowFormat);
    // Sets the caption and hides the buttons a kind does not offer.
    void setKindLayout(const wxString& strCaption, bool bUserNotes);

private:
    void createControls();

    void onDisplay(wxCommandEvent& event);
    void onGoto(wxCommandEvent& event);
    void onNew(wxCommandEvent& event);
    void onRemove(wxCommandEvent& event);
    void onSaveToFile(wxCommandEvent& event);
    void onDone(wxCommandEvent& event);
    void onItemSelectionChanged(wxListEvent& event);
    void onItemActivated(wxListEvent& event);

    wxCDataInfoListNode* m_pGotoNode = NULL;
    wxListCtrl* m_pListCtrl = NULL;
    wxButton* m_pDisplayButton = NULL;
    wxButton* m_pGotoButton = NULL;
    wxButton* m_pNewButton = NULL;
    wxButton* m_pRemoveButton = NULL;
    wxButton* m_pSaveToFileButton = NULL;
    wxButton* m_pDoneButton = NULL;

    wxDECLARE_EVENT_TABLE();
};

class CCourseNotesViewerDlg : public CNotesViewerDlg {
public:
    explicit CCourseNotesViewerDlg(CDataManager* pDataManager);
    bool initialize() override;
    void displayNote(wxUint32 uiNoteNum) override;
    bool addListRow(const CNoteData& noteData, long lRow) override;
};

class CQuorNotesViewerDlg : public CNotesViewerDlg {
public:
    explicit CQuorNotesViewerDlg(CDataManager* pDataManager);
    bool initialize() override;
    void displayNote(wxUint32 uiNoteNum) override;
    bool addListRow(const CNoteData& noteData, long lRow) override;
};

class CUserNotesViewerDlg : public CNotesViewerDlg {
public:
    static constexpr const char* kDefaultExportFileName = "user_notes.txt";

    // New inserts its user note after the insertion node (may be NULL:
    // then New fails).
    CUserNotesViewerDlg(CDataManager* pDataManager, wxCDataInfoListNode* pInsertionNode);
    bool initialize() override;
    void displayNote(wxUint32 uiNoteNum) override;
    bool addListRow(const CNoteData& noteData, long lRow) override;

    // Inserts a user note after the insertion node and opens its dialog.
    bool newNote() override;
    // Removes the note of the row (rows are in store order) and its
    // reference.
    bool removeNote(long lRow) override;
    // Asks for a file and writes the user notes to it as text.
    bool saveToFile() override;

private:
    wxCDataInfoListNode* m_pInsertionNode;
};
