// The frame's documents: open, close with the save question, save, the
// exports, recent and dropped files, title and status bar, the window's
// close, help pages, the tutorial course, the update check, about, and a
// course's practice programs.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <wx/busyinfo.h>
#include <wx/config.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/MainFrameEngine.h"
#include "app/MainFrameInteraction.h"
#include "app/MainFrameMenuBar.h"
#include "app/ParaViewPanel.h"
#include "app/TOCViewPanel.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/ClipboardParser.h"
#include "docmodel_serializer/QVDFileWriter.h"
#include "flashcore/TurboManager.h"
#include "serializer/serializer.h"
#include "velmodata/AppConstantsBase.h"
#include "velmodata/UserMessage.h"
#include "docmodel_serializer/SerializerManager.h"
#include "app/AboutDlg.h"
#include "app/HighlightsViewerDlg.h"
#include "app/LoadingDlg.h"
#include "app/NotesViewerDlg.h"
#include "vetgui/QVUpdateCheckDlg.h"
#include "vetgui/VetguiUtils.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/VerifyManager.h"

namespace {

using T = CMainFrameCommandTable;

// The save dialog offers this single filter, so a document saved through Save As is always offered
// as a Q2D file; the QVD filter below serves only the mobile export.
const char* const kQ2DFilter = "Quorvel Files (*.q2d)|*.q2d";
const char* const kQVDFilter = "QVD Files (*.qvd)|*.qvd";
const char* const kQVDExtension = "qvd";

// The open dialog's document types, in order.
const char* const kOpenTypes[][2] = {
    {"Ombrel", "obl"}, {"Quorvel", "q2d"}, {"Text", "txt"}, {"PDF", "pdf"}, {"DOC", "doc"},
};

// Collects what the user would be told through the message seam while it
// lives, so a command can tell one message instead of two.
class CCollectedMessages {
public:
    // The sink installed here pushes into m_messages, and the sink it replaces is kept so that it
    // can be put back. Nested collectors therefore have to end in reverse order of creation.
    CCollectedMessages()
    {
        m_previous = CUserMessageSeam::setSink([this](const CUserMessage& message) { m_messages.push_back(message); });
    }
    // Putting back the earlier sink is all the destructor does: messages still held without a call
    // to release() are dropped, not shown.
    ~CCollectedMessages() { CUserMessageSeam::setSink(m_previous); }
    CCollectedMessages(const CCollectedMessages&) = delete;
    CCollectedMessages& operator=(const CCollectedMessages&) = delete;

    // Hands the collected messages on to the sink that was there before.
    void release()
    {
        // The earlier sink goes back before anything is shown. Otherwise show() would land in this
        // same sink and push onto m_messages while the loop below walks it.
        CUserMessageSeam::setSink(m_previous);
        for (const CUserMessage& message : m_messages)
            CUserMessageSeam::show(message.m_strText, message.m_strCaption, message.m_lStyle);
        // Cleared so that a second release() shows nothing twice. CLoadingNotice relies on this
        // when end() is called by hand and then again by its destructor.
        m_messages.clear();
    }
    // True when nothing was told since construction or the last release().
    bool empty() const { return m_messages.empty(); }

private:
    std::vector<CUserMessage> m_messages;
    CUserMessageSeam::Sink m_previous;
};

// The busy cursor and the loading notice for as long as a load runs. The
// notice stays on top of every window, so whatever the load has to tell
// the user is held back until the notice has gone (end(), or the end of
// its scope); a message shown under it would leave the user stuck.
class CLoadingNotice {
public:
    // The cursor is held through a pointer so end() can drop it before the scope ends. m_messages
    // is built before this body runs, so it already collects anything told while the dialog is
    // created.
    CLoadingNotice() : m_pBusy(std::make_unique<wxBusyCursor>())
    {
        m_pDialog = new CLoadingDlg(NULL, wxID_ANY, "Quorvel", wxDefaultPosition, wxDefaultSize,
                                    wxCAPTION | wxSTAY_ON_TOP);
        m_pDialog->CentreOnScreen();
        // Refresh and Update paint the notice at once. The parse that follows runs inside the same
        // call, without returning to the event loop, so the notice would otherwise stay undrawn.
        m_pDialog->Show();
        m_pDialog->Refresh();
        m_pDialog->Update();
    }
    // Every return path of a load thus removes the notice and shows what was held. A second end()
    // is harmless, because the dialog pointer is nulled and the message list cleared.
    ~CLoadingNotice() { end(); }
    CLoadingNotice(const CLoadingNotice&) = delete;
    CLoadingNotice& operator=(const CLoadingNotice&) = delete;

    // Takes the notice off the screen at once (its deletion waits for the
    // event loop) and the busy cursor away, then tells what was held back.
    void end()
    {
        // Hide takes effect immediately, while Destroy only queues the deletion, so the notice is
        // off screen before the held messages appear.
        if (m_pDialog) {
            m_pDialog->Hide();
            m_pDialog->Destroy();
            m_pDialog = nullptr;
        }
        m_pBusy.reset();
        // Released only now, after the dialog is hidden and the cursor gone, so every held message
        // shows above the normal windows.
        m_messages.release();
    }

private:
    std::unique_ptr<wxBusyCursor> m_pBusy;
    CCollectedMessages m_messages;
    wxDialog* m_pDialog = nullptr;
};

// A save dialog on this desktop takes a name as typed: the format's
// extension is added when the name has none.
wxString withExtension(const wxString& strPath, const char* pszExtension)
{
    // For example, "notes" typed with the Q2D extension becomes "notes.q2d", while "notes.txt" is
    // kept unchanged because it already has an extension.
    wxFileName fileName(strPath);
    if (!fileName.HasExt())
        fileName.SetExt(pszExtension);
    return fileName.GetFullPath();
}

// Whether the path is a regular executable file (not a link) directly in
// the folder.
bool isProgramInFolder(const wxString& strPath, const wxString& strFolder)
{
    const wxFileName program(strPath);
    // Only the parent folder is compared, so a program in a subfolder of strFolder, or in any
    // other folder, is refused before the file is examined.
    if (!wxFileName::DirName(program.GetPath()).SameAs(wxFileName::DirName(strFolder)))
        return false;
    struct stat info;
    const std::string path = strPath.utf8_string();
    // lstat does not follow links, so a symbolic link fails S_ISREG. access with X_OK then
    // requires execute permission as well.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// ---- Open and close -----------------------------------------------------------------------

wxArrayString CMainFrame::getOpenFilters()
{
    // The five types give the combined pattern "*.obl;*.q2d;*.txt;*.pdf;*.doc". Each type appends
    // "*.ext;", and RemoveLast drops the final semicolon.
    wxString strPatterns;
    for (const auto& type : kOpenTypes)
        strPatterns += wxString::Format("*.%s;", type[1]);
    strPatterns.RemoveLast();
    // The order is the combined filter first, then one filter per type in kOpenTypes order, then
    // all files: seven entries in all.
    wxArrayString arrFilters;
    arrFilters.Add(wxString::Format("Supported Files (%s)|%s", strPatterns, strPatterns));
    for (const auto& type : kOpenTypes)
        arrFilters.Add(wxString::Format("%s Files (*.%s)|*.%s", type[0], type[1], type[1]));
    // Every file, also one without a dot in its name.
    arrFilters.Add("All Files (*.*)|*");
    return arrFilters;
}

bool CMainFrame::browseForOpenFile(wxString& strPath)
{
    // The first argument selects the open form of the dialog; the save paths in this file pass
    // false.
    return m_pInteraction->browseForFile(true, getOpenFilters(), strPath);
}

// Returns false when there is no data manager, when the user cancels the save question, or when
// the document cannot be read. Cancelling the file dialog returns true, because nothing was
// closed.
bool CMainFrame::openFile(const wxString& strPathIn)
{
    if (!dataManager())
        return false;
    // Reading ends before any dialog of the open shows.
    stopReadingForDocumentChange();
    wxString strPath = strPathIn;
    // An empty path means the user picks the file; giving up in the dialog leaves the current
    // document untouched.
    if (strPath.empty()) {
        if (!browseForOpenFile(strPath))
            return true;
    } else {
        wxFileName fileName(strPath);
        // The path is normalized so that recent-file entries and stored reading positions, both
        // keyed by the full path, match whatever form the caller used, e.g. "~/books/../a.obl" as
        // an absolute path.
        fileName.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                           wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
        strPath = fileName.GetFullPath();
    }

    // The save question comes first: the notice stays on top of every
    // window and would hide it.
    if (!closeDocument())
        return false;
    // From here on the previous document is already closed, so any failure below leaves an empty
    // frame rather than the old document.
    CLoadingNotice notice;
    CFileParser* pParser = nullptr;
    // The notice is ended before logging, so whatever the log displays does not appear underneath
    // it.
    if (!m_managers.m_pSerializerManager || !m_managers.m_pSerializerManager->getFileParserFor(strPath, &pParser) ||
        !pParser) {
        notice.end();
        wxLogMessage(kNoParserMessage);
        return false;
    }
    const bool bLoaded = pParser->load();
    // The parser returned by the serializer manager belongs to this caller and is deleted right
    // after load(), whatever load() returns.
    delete pParser;
    if (!bLoaded) {
        // Nothing of a half-read document stays: Save could otherwise
        // write it over the original.
        resetToEmptyDocument();
        notice.end();
        wxLogMessage(kOpenFailedMessage, strPath);
        return false;
    }
    // The notice stays up while the view is laid out and goes away when this returns.
    return onDocumentLoaded(strPath);
}

// Follows the same sequence as openFile, but passes an empty path to onDocumentLoaded. A clipboard
// document therefore gets no recent-file entry, no restored position and no "Opened" status text.
bool CMainFrame::openClipboard()
{
    if (!dataManager())
        return false;
    stopReadingForDocumentChange();
    if (!closeDocument())
        return false;
    CLoadingNotice notice;
    CClipboardParser* pParser = nullptr;
    if (!m_managers.m_pSerializerManager ||
        !m_managers.m_pSerializerManager->getBestFittingClipboardParser(&pParser) || !pParser) {
        notice.end();
        wxLogMessage(kNoClipboardParserMessage);
        return false;
    }
    const bool bLoaded = pParser->load();
    delete pParser;
    if (!bLoaded) {
        resetToEmptyDocument();
        notice.end();
        wxLogMessage(kClipboardParserFailedMessage);
        return false;
    }
    return onDocumentLoaded(wxString());
}

// Like closeDocument, but it asks nothing and does not save a reading position, because the data
// being dropped was never fully read.
void CMainFrame::resetToEmptyDocument()
{
    dataManager()->initPerFileParams();
    if (CParaViewWindow* pWindow = getParaViewWindow())
        pWindow->reset();
    showLogoView();
    updateTitle();
    updateProgressInfo();
    updateStatusBar();
    updatePracticumsMenu();
}

// Returns false only without a data manager or when the user cancels the save question; in that
// case the document stays open.
bool CMainFrame::closeDocument()
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager)
        return false;
    stopReadingForDocumentChange();
    if (!promptSaveChanges())
        return false;
    // The position has to be saved before initPerFileParams, since saveReadingPosition keys it by
    // the document's file name, which that call clears.
    saveReadingPosition();
    pDataManager->initPerFileParams();
    if (CParaViewWindow* pWindow = getParaViewWindow()) {
        pWindow->reset();
        pWindow->update();
    }
    showLogoView();
    updateTitle();
    updateProgressInfo();
    updateStatusBar();
    updatePracticumsMenu();
    return true;
}

// Returns true when the caller may go on and drop the document. No question is asked when there is
// no data or nothing was modified.
bool CMainFrame::promptSaveChanges()
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager || !pDataManager->doesDataExist() || !pDataManager->getModifiedFlag())
        return true;
    const wxString strCaption = m_managers.m_pAppConstants ? m_managers.m_pAppConstants->getAppName() : GetTitle();
    if (isDocumentSaveable()) {
        switch (m_pInteraction->messageBox(kSaveChangesQuestion, strCaption, wxYES_NO | wxCANCEL, this)) {
        case wxYES:
            // Continuing depends on the save succeeding. If saveFile has to ask for a name and the
            // user cancels, the close is called off.
            return saveFile();
        case wxNO:
            return true;
        default:
            return false;
        }
    }
    // A document that cannot be saved (an .obl course) gets a question about discarding the
    // changes instead. No is the default there, and only Yes lets the close go ahead.
    return m_pInteraction->messageBox(kUnsaveableCloseQuestion, strCaption, wxYES_NO | wxCANCEL | wxNO_DEFAULT,
                                      this) == wxYES;
}

bool CMainFrame::onDocumentLoaded(const wxString& strPath)
{
    CDataManager* pDataManager = dataManager();
    CParaViewWindow* pWindow = getParaViewWindow();
    if (!pDataManager || !pWindow)
        return false;
    // Shown first, so the layout has the window's real width.
    showParaView();
    pWindow->Scroll(0, 0);
    // A failed view refresh or contents-tree update returns false, with the document already
    // loaded and shown.
    if (!m_pParaView->refreshView())
        return false;
    if (pDataManager->tocsExist() && !m_pTOCView->updateTree())
        return false;
    pWindow->SetFocus();

    if (!strPath.empty()) {
        const wxFileName fileName(strPath);
        // The document's own name: a page read as text is named with the
        // text extension, and its position is kept under that name.
        const wxString strKey =
            pDataManager->getFileName().IsOk() ? pDataManager->getFileName().GetFullPath() : fileName.GetFullPath();
        // Without settings there are no stored positions, so only the tutorial and .obl branches
        // can apply.
        CLastTurboWordIndexInfoList* pPositions =
            m_managers.m_pSettings ? m_managers.m_pSettings->getLastTurboWordIndexList() : nullptr;
        // Tested before the stored positions, so the tutorial always starts reading from its
        // beginning, even when a position was saved for it.
        if (fileName.GetFullName() == getTutorialFileName()) {
            startTurboReading(nullptr);
        } else if (pPositions && pPositions->contains(strKey)) {
            long lIndex = 0;
            if (!pPositions->getIndex(strKey, &lIndex))
                return false;
            wxCDataInfoListNode* pNode = nullptr;
            // Index 0 is treated as no position. The stored index comes from saveReadingPosition
            // under the same full path.
            if (lIndex > 0 && pDataManager->getDataInfoNodeFromIndex(wxUint32(lIndex), &pNode) && pNode) {
                pWindow->markLastTurboWord(pNode);
                pWindow->scrollToLastTurboWord();
                pWindow->selectNode(pNode);
            }
        } else if (fileName.GetExt() == kOblExtension) {
            startTurboReading(nullptr);
        }
    }
    // updateAfterStore rewrites the status bar, clearing field 0, so the "Opened" text must be set
    // after it.
    updateAfterStore(strPath);
    setStatusText(strPath, true);
    updatePracticumsMenu();
    return true;
}

// ---- Save and export --------------------------------------------------------------------

bool CMainFrame::isDocumentSaveable() const
{
    // Saving is refused for .obl courses. promptSaveChanges relies on this to choose which
    // question it asks.
    CDataManager* pDataManager = dataManager();
    return pDataManager && pDataManager->doesDataExist() && pDataManager->getFileName().GetExt() != kOblExtension;
}

bool CMainFrame::saveFile()
{
    const wxFileName fileName = dataManager() ? dataManager()->getFileName() : wxFileName();
    // Only a Q2D document is written in place. A document read from any other format, or from the
    // clipboard, asks for a new name, so its source is never overwritten as Q2D.
    if (fileName.GetExt() == kQ2DExtension)
        return saveFileAs(fileName.GetFullPath());
    return saveFileAs(wxString());
}

bool CMainFrame::saveFileAs(const wxString& strPathIn)
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager)
        return false;
    wxString strPath = strPathIn;
    // A path given by the caller is used as is. A chosen path gets the .q2d extension when it has
    // none.
    if (strPath.empty()) {
        if (!m_pInteraction->browseForFile(false, wxArrayString(1, kQ2DFilter), strPath))
            return false;
        strPath = withExtension(strPath, kQ2DExtension);
    }
    bool bStored = false;
    {
        wxBusyCursor busy;
        CFileWriter* pWriter = nullptr;
        if (!m_managers.m_pSerializerManager || !m_managers.m_pSerializerManager->getFileWriterFor(strPath, &pWriter) ||
            !pWriter) {
            wxLogMessage(kNoWriterMessage);
            return false;
        }
        bStored = pWriter->store();
        // The writer belongs to this caller and is deleted after store(). The busy cursor ends
        // with this block, before any failure message.
        delete pWriter;
    }
    if (!bStored) {
        wxLogMessage(kStoreFailedMessage);
        return false;
    }
    return onDocumentSaved(strPath);
}

// Shares updateAfterStore with loading, then shows "Saved" followed by the path.
bool CMainFrame::onDocumentSaved(const wxString& strPath)
{
    updateAfterStore(strPath);
    setStatusText(strPath, false);
    return true;
}

bool CMainFrame::updateAfterStore(const wxString& strPath)
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager)
        return false;
    // Only a normal data info list with a real path enters the recent-file list, so a clipboard or
    // other list never appears there.
    if (!strPath.empty() && pDataManager->getActiveDataInfoListType() == CDataManager::eNormalDataInfoList &&
        m_pFileHistory)
        m_pFileHistory->AddFileToHistory(strPath);
    // Both a load and a save count as an unmodified state, so no save question follows either one.
    pDataManager->setModifiedFlag(false);
    updateTitle();
    updateProgressInfo();
    updateStatusBar();
    return true;
}

bool CMainFrame::exportForMobile(const wxString& strPath)
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager)
        return false;
    // Collects what the writer tells the user, so that at most one failure report is added on top
    // of it.
    CCollectedMessages messages;
    bool bStored = false;
    {
        wxBusyCursor busy;
        CQVDFileWriter writer(pDataManager, strPath, eQVDMaskedFormat);
        bStored = writer.store();
    }
    // If the writer reported its own problem, only that is shown. If it failed silently, the
    // generic error below is the single message the user sees.
    const bool bTold = !messages.empty();
    messages.release();
    if (!bStored && !bTold)
        CUserMessageSeam::show(wxString::Format(kExportFailedMessage, strPath), wxString(), wxOK | wxICON_ERROR);
    return bStored;
}

void CMainFrame::onFileExportForMobile(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdExportForMobile))
        return;
    wxString strPath;
    if (!m_pInteraction->browseForFile(false, wxArrayString(1, kQVDFilter), strPath))
        return;
    // A typed name without an extension gets .qvd appended.
    exportForMobile(withExtension(strPath, kQVDExtension));
}

void CMainFrame::onFileSaveUserNotes(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdSaveUserNotes))
        return;
    // The viewer is built only to reuse its saveToFile and is never shown.
    CUserNotesViewerDlg viewer(dataManager(), nullptr);
    viewer.saveToFile();
}

void CMainFrame::onFileSaveHighlights(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdSaveHighlights))
        return;
    CHighlightsViewerDlg viewer(dataManager(), NULL, wxID_ANY, "Highlites Viewer");
    viewer.saveToFile();
}

// Always returns true. A position is stored only for a document with an extension other than the
// email XML one, and only when the last reading mark is a word.
bool CMainFrame::saveReadingPosition()
{
    CDataManager* pDataManager = dataManager();
    if (!pDataManager || !m_managers.m_pSettings)
        return true;
    const wxFileName fileName = pDataManager->getFileName();
    if (!fileName.HasExt() || fileName.GetExt() == kEmailXmlExtension)
        return true;
    wxCDataInfoListNode* pNode = getLastTurboWordNode();
    if (!pNode || !pNode->GetData() || pNode->GetData()->getDataInfoType() != eDITWord)
        return true;
    const auto* pWord = static_cast<const CDITWord*>(pNode->GetData());
    // Stored by full path and read back under the same key by onDocumentLoaded.
    m_managers.m_pSettings->getLastTurboWordIndexList()->setIndex(fileName.GetFullPath(), long(pWord->getWordIndex()));
    return true;
}

// ---- Title and status bar -------------------------------------------------------------------

void CMainFrame::updateTitle()
{
    // Produces, for example, "<description> - [book.obl]"; with no file name the kUntitled text
    // goes in the brackets.
    const wxString strApp =
        m_managers.m_pAppConstants ? m_managers.m_pAppConstants->getVerboseDescription(true) : wxString(kDefaultTitle);
    const wxFileName fileName = dataManager() ? dataManager()->getFileName() : wxFileName();
    const wxString strName = fileName.IsOk() && !fileName.GetFullName().empty() ? fileName.GetFullName()
                                                                                 : wxString(kUntitled);
    SetTitle(strApp + " - [" + strName + "]");
}

// Field 0 is set to "Opened <path>" or "Saved <path>". It is emptied when the path is empty or the
// active list is not the normal one.
void CMainFrame::setStatusText(const wxString& strPath, bool bOpened)
{
    if (!GetStatusBar())
        return;
    wxString strText;
    if (!strPath.empty() && dataManager() &&
        dataManager()->getActiveDataInfoListType() == CDataManager::eNormalDataInfoList)
        strText = wxString::Format("%s %s", bOpened ? "Opened" : "Saved", strPath);
    SetStatusText(strText, 0);
}

void CMainFrame::updateModeStatus()
{
    if (GetStatusBar())
        SetStatusText(isHighlightMode() ? kHighlightModeText : kNormalModeText, 1);
}

// Leaves field 0 empty, so callers that want a path shown must call setStatusText afterwards.
void CMainFrame::updateStatusBar()
{
    updateModeStatus();
    setStatusText(wxString(), true);
}

// ---- File commands ----------------------------------------------------------------------------

void CMainFrame::onFileClose(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdClose))
        closeDocument();
}

void CMainFrame::onFileOpen(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdOpen))
        openFile(wxString());
}

// Unlike the other file commands, this is gated not by isCommandEnabled but by the highlight mode
// and a fresh clipboard check.
void CMainFrame::onFileOpenClipboard(wxCommandEvent&)
{
    // Asked afresh: the key may come long after the answer was cached.
    if (!isHighlightMode() && isClipboardReadable(true))
        openClipboard();
}

void CMainFrame::onFileSave(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdSave))
        saveFile();
}

void CMainFrame::onFileSaveAs(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdSaveAs))
        saveFileAs(wxString());
}

void CMainFrame::onFileExit(wxCommandEvent&)
{
    // Closing goes through onCloseWindow, where the save question is asked.
    Close(true);
}

void CMainFrame::onFileHistory(wxCommandEvent& event)
{
    if (!m_pFileHistory || isHighlightMode())
        return;
    // For example, an event id of kFirstRecentFileId + 2 selects entry 2, the third in the list.
    // Ids beyond the list are ignored.
    const size_t nEntry = size_t(event.GetId() - T::kFirstRecentFileId);
    if (nEntry >= m_pFileHistory->GetCount())
        return;
    // Copied: opening changes the list.
    const wxString strPath = m_pFileHistory->GetHistoryFile(nEntry);
    openFile(strPath);
}

void CMainFrame::onDropFiles(wxDropFilesEvent& event)
{
    if (event.GetNumberOfFiles() < 1 || !event.GetFiles())
        return;
    // Only the first dropped file is opened; the rest are ignored.
    const wxString strPath = event.GetFiles()[0];
    openFile(strPath);
}

void CMainFrame::onCloseWindow(wxCloseEvent& event)
{
    // Set once the user agreed to close. A later close event then passes straight to the default
    // handling, without asking again.
    if (m_bClosing) {
        event.Skip();
        return;
    }
    // The question is asked in the normal window, with the engine idle.
    stopReadingForDocumentChange();
    if (!promptSaveChanges()) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Set only after the question succeeded, so a cancelled close leaves the frame exactly as it
    // was.
    m_bClosing = true;
    // The engine posts to the panels and may wait for them: its thread
    // ends before they go.
    if (m_managers.m_pTurboManager)
        m_managers.m_pTurboManager->shutdown();
    // Done after the engine stops, so the last word mark no longer moves. It also precedes saving
    // the position list, so this document's entry is written too.
    saveReadingPosition();
    if (m_managers.m_pSettings) {
        m_managers.m_pSettings->saveLastTurboWordIndexList();
        if (wxConfigBase* pConfig = m_managers.m_pSettings->getConfig()) {
            const wxString strOldPath = pConfig->GetPath();
            // wxFileHistory::Save writes relative to the config's current path, so the entries are
            // put at the root. The earlier path is restored afterwards.
            pConfig->SetPath("/");
            if (m_pFileHistory)
                m_pFileHistory->Save(*pConfig);
            pConfig->SetPath(strOldPath);
            pConfig->Flush();
        }
    }
    if (m_pFindDialog) {
        m_pFindDialog->Destroy();
        m_pFindDialog = nullptr;
    }
    // Skipping lets the default close handling destroy the frame.
    event.Skip();
}

// ---- Help, resources, update check, about ------------------------------------------------

wxString CMainFrame::getHelpFilePath(const wxString& strFileName) const
{
    if (!dataManager())
        return wxString();
    wxFileName fileName(dataManager()->getResourcesDirPath(), strFileName);
    fileName.AppendDir(kHelpDirName);
    return fileName.GetFullPath();
}

wxString CMainFrame::getTutorialFilePath() const
{
    if (!dataManager())
        return wxString();
    // The result is <resources>/<kOblFilesDirName>/<kTutorialFileName>. onDocumentLoaded
    // recognizes this name and starts reading.
    wxFileName fileName(dataManager()->getResourcesDirPath(), kTutorialFileName);
    fileName.AppendDir(kOblFilesDirName);
    return fileName.GetFullPath();
}

void CMainFrame::launchHelpPage(const char* pszFileName)
{
    const wxString strPath = getHelpFilePath(pszFileName);
    // The local page is passed to the browser as a file URL.
    if (!strPath.empty())
        m_pInteraction->launchBrowser(wxFileName::FileNameToURL(wxFileName(strPath)));
}

void CMainFrame::showHelpContents()
{
    launchHelpPage(kHelpContentsFileName);
}

void CMainFrame::onHelpContents(wxCommandEvent&)
{
    showHelpContents();
}

void CMainFrame::onHelpHowDoI(wxCommandEvent&)
{
    launchHelpPage(kHelpHowDoIFileName);
}

void CMainFrame::onHelpReadme(wxCommandEvent&)
{
    const wxString strPath = getHelpFilePath(kReadmeFileName);
    // A missing path or a failed launch logs the error with the path, which may be empty.
    if (strPath.empty() || !m_pInteraction->openWithDefaultApplication(strPath))
        wxLogError(kExecutionFailedMessage, strPath);
}

void CMainFrame::onHelpTutorial(wxCommandEvent&)
{
    openFile(getTutorialFilePath());
}

wxString CMainFrame::getResourcesSiteAddress(bool bProductSite) const
{
    // The built-in address applies unless the settings hold a usable override under
    // "<group>/<key>".
    wxString strAddress = bProductSite ? kDefaultProductSiteAddress : kDefaultLibrarySiteAddress;
    wxConfigBase* pConfig = m_managers.m_pSettings ? m_managers.m_pSettings->getConfig() : nullptr;
    if (pConfig) {
        wxString strStored;
        const wxString strKey = wxString(kResourcesGroup) + "/" +
                                wxString(bProductSite ? kProductSiteAddressKey : kLibrarySiteAddressKey);
        // Only web pages: a setting never opens a file or starts a program.
        if (pConfig->Read(strKey, &strStored)) {
            const wxString strScheme = wxURI(strStored).GetScheme().Lower();
            if (strScheme == "http" || strScheme == "https")
                strAddress = strStored;
        }
    }
    return strAddress;
}

void CMainFrame::onResourcesProductSite(wxCommandEvent&)
{
    m_pInteraction->launchBrowser(getResourcesSiteAddress(true));
}

void CMainFrame::onResourcesLibrarySite(wxCommandEvent&)
{
    m_pInteraction->launchBrowser(getResourcesSiteAddress(false));
}

void CMainFrame::onCheckForUpdate(wxCommandEvent&)
{
    CVerifyManager* pVerifyManager = m_managers.m_pVerifyManager;
    if (!pVerifyManager) {
        m_pInteraction->messageBox(kUpdateCheckUnavailableMessage, wxString(), wxOK | wxCENTRE, this);
        return;
    }
    CServerQVUpdateCheckInfo info;
    // The busy cursor covers only the server request, which fills info for the dialog.
    bool bAnswered = false;
    {
        wxBusyCursor busy;
        bAnswered = pVerifyManager->serverPerformUpdateCheck(m_managers.m_pAppConstants, &info);
    }
    // A failed request shows the connection message instead of the dialog.
    if (!bAnswered) {
        CVetguiUtils::displayInternetConnectionMsg();
        return;
    }
    CQVUpdateCheckDlg dialog(&info, pVerifyManager, this, wxID_ANY, "QV Update Check", wxDefaultPosition,
                             wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.initialize();
    dialog.Centre(wxBOTH);
    m_pInteraction->showModal(dialog);
}

void CMainFrame::onHelpAbout(wxCommandEvent&)
{
    CAboutDlg dialog(dataManager(), this, wxID_ANY, "About Quorvel", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    dialog.initialize(m_managers.m_pAppConstants);
    dialog.Centre(wxBOTH);
    m_pInteraction->showModal(dialog);
}

// ---- Practice programs --------------------------------------------------------------------

bool CMainFrame::updatePracticumsMenu()
{
    // Without a practicums menu there is nothing to do, and that counts as success.
    wxMenu* pMenu = CMainFrameMenuBar::findPracticumsMenu(GetMenuBar());
    if (!pMenu)
        return true;
    // Emptied on every call, so after a close or a non-course document the menu is left empty.
    CMainFrameMenuBar::emptyMenu(pMenu);
    CDataManager* pDataManager = dataManager();
    const wxFileName fileName = pDataManager ? pDataManager->getFileName() : wxFileName();
    // Filled only for an .obl course with practice programs. The extension is compared
    // case-insensitively here.
    if (fileName.IsOk() && fileName.GetExt().Lower() == kOblExtension && pDataManager->doPracticumsExist()) {
        wxArrayString arrPrograms;
        // On failure the menu stays empty and the refresh is skipped.
        if (!pDataManager->getPracticumNames(arrPrograms))
            return false;
        // A false result means the menu could not hold every program, which is reported in the
        // log.
        if (!CMainFrameMenuBar::fillPracticumsMenu(pMenu, arrPrograms))
            wxLogMessage(kTooManyPracticumsMessage);
    }
    GetMenuBar()->Refresh();
    return true;
}

void CMainFrame::onLaunchPracticum(wxCommandEvent& event)
{
    CDataManager* pDataManager = dataManager();
    wxMenuBar* pMenuBar = GetMenuBar();
    if (!pDataManager || !pMenuBar)
        return;
    // The clicked item is looked up by the event id; its label is then matched against the current
    // program names.
    const wxMenuItem* pItem = pMenuBar->FindItem(event.GetId());
    if (!pItem)
        return;
    // The program the reader chose is the one named on the item: the
    // folder may have changed since the menu was filled.
    wxArrayString arrPrograms;
    if (!pDataManager->getPracticumNames(arrPrograms))
        return;
    // Only programs directly in the Practicums folder beside the document may be started.
    wxFileName folder = wxFileName::DirName(pDataManager->getFileName().GetPath());
    folder.AppendDir("Practicums");
    for (const wxString& strProgram : arrPrograms) {
        if (CMainFrameMenuBar::plainMenuLabel(wxFileName(strProgram).GetFullName()) != pItem->GetItemLabel())
            continue;
        // The first name whose plain label matches decides the outcome. If it is not an executable
        // file in that folder, nothing starts and nothing is told. The program gets no arguments.
        if (isProgramInFolder(strProgram, folder.GetPath()))
            m_pInteraction->startProgram(wxArrayString(1, strProgram));
        return;
    }
}
