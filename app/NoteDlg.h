// The note dialog: one note of one of the four notes stores, its text
// editable, with steps to the previous and next reference to a note of the
// same kind in the document. CNoteDlg holds the layout and the behaviour;
// CCourseNoteDlg, CGlossaryNoteDlg, CQuorNoteDlg and CUserNoteDlg bind it
// to one kind (store, reference item type, colour, captions).
//
// The dialog changes only the texts of notes; it adds and removes no notes
// and no reference items. A changed text marks its store modified (for
// user notes that makes the document ask to be saved).
//
// CNoteDlg also keeps the notes font that every note dialog opened from
// then on uses.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "docmodel/DataManager.h"

class CDataManager;
class CNotesManager;
class wxButton;
class wxFont;
class wxTextCtrl;
class wxKeyEvent;
class wxUpdateUIEvent;

class CNoteDlg : public wxDialog {
public:
    // Control ids, local to the dialog.
    enum {
        kTitleFieldId = 0,
        kIdFieldId = 1,
        kNoteTextId = 2,
        kPrevButtonId = 3,
        kNextButtonId = 4,
        kDoneButtonId = 5
    };

    static constexpr const char* kDefaultNotesFontFaceName = "Arial";
    static constexpr int kDefaultNotesFontPointSize = 12;
    static constexpr int kNoteIdFontPointSize = 10;

    // What binds the dialog to one kind of note.
    struct CNoteKind {
        eDataInfoType m_eRefType;
        CNotesManager* (*m_pfnStore)(CDataManager&);
        const wxColour* m_pColour;
        const char* m_pszCaption;
        const char* m_pszTitleFormat;
    };

    // Builds the layout; the kind constructors bind the kind.
    CNoteDlg(CDataManager* pDataManager, eDataInfoType eNoteKind, wxWindow* pParent, wxWindowID id,
             const wxString& strCaption, const wxPoint& pos, const wxSize& size, long lStyle);

    // Colours and caption of the kind, the note text editable, then the
    // note into the controls and the caret at its start. Once, before
    // ShowModal.
    virtual bool initialize();
    // The note of the current reference (or, without one, of the number
    // the dialog was opened for) into the controls.
    virtual bool transferNoteToControls();
    // The edited text back into the note shown.
    virtual bool transferControlsToNote();
    virtual bool focusNoteText();

    // The notes font of the dialogs opened from now on.
    static void setNotesFont(const wxFont& font);
    static void setNotesFontInfo(int nPointSize, const wxString& strFaceName);
    static void restoreDefaultNotesFont();
    static wxString getNotesFontFaceName() { return ms_strNotesFontFaceName; }
    static int getNotesFontPointSize() { return ms_nNotesFontPointSize; }

    eDataInfoType getNoteKind() const { return m_eNoteKind; }
    // The reference item whose note is shown; NULL when the document has
    // no reference to it.
    wxCDataInfoListNode* getCurrentRefNode() const { return m_pCurrentRefNode; }
    // The number of the note shown.
    wxUint32 getNoteNum() const { return m_uiNoteNum; }
    // Whether an earlier / a later reference of the same kind exists.
    bool hasPreviousReference() const;
    bool hasNextReference() const;

protected:
    // The kind constructors: the kind's store and the first reference of
    // the kind carrying uiNoteNum (none: NULL).
    void bindKind(const CNoteKind& kind, wxUint32 uiNoteNum);

private:
    void createControls();
    wxCDataInfoListNode* findReference(CDataManager::eSearchDirection eDirection) const;
    void stepTo(wxCDataInfoListNode* pRefNode);

    void onPrev(wxCommandEvent& event);
    void onNext(wxCommandEvent& event);
    void onDone(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onUpdatePrev(wxUpdateUIEvent& event);
    void onUpdateNext(wxUpdateUIEvent& event);

    static wxString ms_strNotesFontFaceName;
    static int ms_nNotesFontPointSize;

    CDataManager* m_pDataManager;
    eDataInfoType m_eNoteKind;
    wxCDataInfoListNode* m_pCurrentRefNode = NULL;
    wxTextCtrl* m_pTitleField = NULL;
    wxTextCtrl* m_pIdField = NULL;
    wxTextCtrl* m_pNoteText = NULL;
    wxButton* m_pPrevButton = NULL;
    wxButton* m_pNextButton = NULL;
    wxButton* m_pDoneButton = NULL;
    wxString m_strTitle;
    wxString m_strId;
    wxString m_strText;
    CNotesManager* m_pNotesManager = NULL;
    const CNoteKind* m_pKind = NULL;
    wxUint32 m_uiNoteNum = 0;

    wxDECLARE_EVENT_TABLE();
};

class CCourseNoteDlg : public CNoteDlg {
public:
    CCourseNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum);
};

class CGlossaryNoteDlg : public CNoteDlg {
public:
    CGlossaryNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum);
};

class CQuorNoteDlg : public CNoteDlg {
public:
    CQuorNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum);
};

class CUserNoteDlg : public CNoteDlg {
public:
    CUserNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum);
};
