/*
 * Binds a viewer to its store and note kind, and shows a note dialog only once that dialog
 * initializes.
 */
#include "app/NotesViewerBase.h"

#include "app/NoteDlg.h"

CNotesViewerBase::~CNotesViewerBase() = default;

void CNotesViewerBase::initializeBase(CDataManager* pDataManager, eDataInfoType eNoteKind,
                                      CNotesManager* pNotesManager)
{
    m_pDataManager = pDataManager;
    m_eNoteKind = eNoteKind;
    m_pNotesManager = pNotesManager;
    // Without a store the array stays NULL, so fillList then adds no rows.
    m_pNoteDataArray = pNotesManager ? &pNotesManager->getDataColl() : NULL;
}

bool CNotesViewerBase::showNoteDlg(CNoteDlg& noteDlg)
{
    if (!noteDlg.initialize())
        return false;
    noteDlg.ShowModal();
    return true;
}
