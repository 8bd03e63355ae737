// The mix-in of every notes viewer: the store it lists and its kind of
// note, the modified flag its owner reads, and the note dialog of one
// note, which a marker in a view can open without showing the viewer.
//
// User-interface thread only.
#pragma once

#include "docmodel/DataInfo.h"
#include "notekeep/NotesManager.h"

class CDataManager;
class CNoteDlg;

class CNotesViewerBase {
public:
    CNotesViewerBase() = default;
    virtual ~CNotesViewerBase();
    CNotesViewerBase(const CNotesViewerBase&) = delete;
    CNotesViewerBase& operator=(const CNotesViewerBase&) = delete;

    // Opens the note dialog of the note with that number.
    virtual void displayNote(wxUint32 uiNoteNum) = 0;

    // Binds the mix-in to the data manager, the kind's reference item type
    // and its store (none owned).
    void initializeBase(CDataManager* pDataManager, eDataInfoType eNoteKind, CNotesManager* pNotesManager);

    bool getModifiedFlag() const { return m_bModified; }
    void setModifiedFlag(bool bModified) { m_bModified = bModified; }
    eDataInfoType getNoteKind() const { return m_eNoteKind; }
    CNotesManager* getNotesManager() const { return m_pNotesManager; }

protected:
    // Shows the note dialog modally; true when it could be prepared.
    static bool showNoteDlg(CNoteDlg& noteDlg);

    CDataManager* m_pDataManager = NULL;
    CNotesManager* m_pNotesManager = NULL;
    CNoteDataArray* m_pNoteDataArray = NULL;
    eDataInfoType m_eNoteKind = eDITUserNoteRef;
    bool m_bModified = false;
};
