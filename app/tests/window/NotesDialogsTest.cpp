/*
 * Exercises the note dialog of each note kind and the list viewers built on them, against a
 * six-word document loaded before every test. Notes are made by appending note data to a kind's
 * manager and inserting a reference node of the matching type after a word; user notes go through
 * insertUserNote, which hands back their number. Each test builds a dialog and calls initialize(),
 * then drives it directly or inside runModal or wxTEST_DIALOG. It checks fields, button states
 * after UI updates, stored note text, modified flags and the rendered text. The notes font is a
 * static setting, so teardown restores its default after every test.
 */
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "DialogTestSupport.h"
#include "app/ExportToTextFile.h"
#include "app/GlossaryNotesViewerDlg.h"
#include "app/NoteDlg.h"
#include "app/NotesViewerDlg.h"
#include "serializer/WriterBase.h"
#include "velmodata/VelmoColours.h"

namespace {

class NotesTest : public CDialogTest {
protected:
    // The same six words start every test, and the helpers address them by their text.
    void SetUp() override
    {
        CDialogTest::SetUp();
        loadText("alpha beta gamma delta epsilon zeta");
    }
    void TearDown() override
    {
        // setNotesFont changes a static shared by all later dialogs, so it is put back before the
        // base teardown, or the next test would start with another font.
        CNoteDlg::restoreDefaultNotesFont();
        CDialogTest::TearDown();
    }

    // User notes after the words, in order, with these texts.
    void addUserNotes(std::initializer_list<std::pair<const char*, const char*>> notes)
    {
        // insertUserNote writes the new note's number into uiNum, which then selects the note
        // whose text is set; notes count from 1 in insertion order, which later tests rely on when
        // they open note 2 or expect N001 and N003.
        for (const auto& note : notes) {
            wxUint32 uiNum = 0;
            ASSERT_TRUE(m_dm.insertUserNote(word(note.first), uiNum, NULL));
            m_dm.getUserNotesManager()->getDataAtNum(uiNum)->setData(note.second);
        }
        // Clears the flag so that each test sees only the changes it makes itself.
        m_dm.getUserNotesManager()->setModifiedFlag(false);
    }
    // A note of another kind with its reference after the word.
    void addNote(CNotesManager* pStore, CDataInfo* pRef, const char* pszAfterWord, const char* pszText,
                 const char* pszTitle = "", const char* pszSection = "A")
    {
        // The note goes into the store and its reference into the text separately; the reference
        // carries the caller's number, so tests pick it to match the note's number in the store,
        // for example setNextNum(7) followed by a reference to 7.
        CNoteData note;
        note.setData(pszText);
        note.setTitle(pszTitle);
        note.setAlphaSection(pszSection);
        ASSERT_TRUE(pStore->append(note));
        // The insert returns the new node; nullptr there means the reference never entered the
        // text.
        ASSERT_NE(m_dm.insertDataInfoAfterNode(word(pszAfterWord), pRef), nullptr);
    }
    wxString userNoteText(wxUint32 uiNum) { return m_dm.getUserNotesManager()->getDataAtNum(uiNum)->getData(); }
    // Yields null when the id names no text control, so the callers pass only ids of text fields.
    static wxTextCtrl* textCtrl(wxWindow& dlg, int nId) { return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(nId)); }
    static bool isEnabledAfterUpdate(wxWindow& dlg, int nId)
    {
        // Sends update-UI events through the dialog and all its children first, so the enabled
        // state read is the one those events set just now.
        dlg.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return dlg.FindWindow(nId)->IsEnabled();
    }
    static wxString rowText(wxListCtrl* pList, long lRow, int nColumn)
    {
        return pList->GetItemText(lRow, nColumn);
    }
    static void selectRow(wxListCtrl* pList, long lRow)
    {
        pList->SetItemState(lRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
};

// ---- Note dialogs ------------------------------------------------------------------

TEST_F(NotesTest, EachKindShowsItsNoteWithItsCaptionsAndColour)
{
    // One row per note kind: its store, how to make its reference and dialog for a number, and the
    // caption, title, background colour and screen-grab name expected.
    struct Case {
        CNotesManager* pStore;
        std::function<CDataInfo*(wxUint32)> makeRef;
        std::function<CNoteDlg*(wxUint32)> makeDlg;
        const char* pszCaption;
        const char* pszTitle;
        const wxColour* pColour;
        const char* pszGrab;
    };
    const Case cases[] = {
        {m_dm.getCourseNotesManager(), [](wxUint32 n) { return new CDITCourseNoteRef(n); },
         [this](wxUint32 n) { return new CCourseNoteDlg(&m_dm, n); }, "Course Note", "CourseNote N007",
         &CVelmoColours::kCourseNoteColour, "course_note_dialog"},
        {m_dm.getGlossaryNotesManager(), [](wxUint32 n) { return new CDITGlossaryNoteRef(n); },
         [this](wxUint32 n) { return new CGlossaryNoteDlg(&m_dm, n); }, "Glossary Note", "GlossaryNote N007",
         &CVelmoColours::kGlossaryNoteColour, "glossary_note_dialog"},
        {m_dm.getQuorNotesManager(), [](wxUint32 n) { return new CDITQuorNoteRef(n); },
         [this](wxUint32 n) { return new CQuorNoteDlg(&m_dm, n); }, "Quor Note", "QuorNote N007",
         &CVelmoColours::kQuorNoteColour, "quor_note_dialog"},
        {m_dm.getUserNotesManager(), [](wxUint32 n) { return new CDITUserNoteRef(n); },
         [this](wxUint32 n) { return new CUserNoteDlg(&m_dm, n); }, "User Note", "UserNote N007",
         &CVelmoColours::kUserNoteColour, "user_note_dialog"},
    };
    for (const Case& c : cases) {
        // Number 7 for every kind shows the padding to three digits in the id and title fields, as
        // in {N007}.
        c.pStore->setNextNum(7);
        addNote(c.pStore, c.makeRef(7), "beta", "Seven ways\nto read faster");
        std::unique_ptr<CNoteDlg> pDlg(c.makeDlg(7));
        ASSERT_TRUE(pDlg->initialize());
        EXPECT_EQ(pDlg->GetTitle(), c.pszCaption);
        EXPECT_EQ(textCtrl(*pDlg, CNoteDlg::kTitleFieldId)->GetValue(), c.pszTitle);
        EXPECT_EQ(textCtrl(*pDlg, CNoteDlg::kIdFieldId)->GetValue(), "{N007}");
        EXPECT_EQ(textCtrl(*pDlg, CNoteDlg::kNoteTextId)->GetValue(), "Seven ways\nto read faster");
        // The note text's background colour tells the kinds apart.
        EXPECT_EQ(textCtrl(*pDlg, CNoteDlg::kNoteTextId)->GetBackgroundColour(), *c.pColour);
        EXPECT_TRUE(textCtrl(*pDlg, CNoteDlg::kNoteTextId)->IsEditable());
        // The note text is editable while the generated title is not.
        EXPECT_FALSE(textCtrl(*pDlg, CNoteDlg::kTitleFieldId)->IsEditable());
        // Done ends the modal loop with wxID_OK; the caption in the failure message names the kind
        // that failed.
        EXPECT_EQ(runModal(*pDlg,
                           [&c](wxDialog& dlg) {
                               saveScreenGrab(&dlg, c.pszGrab);
                               simulateClick(dlg.FindWindow(CNoteDlg::kDoneButtonId));
                           }),
                  wxID_OK)
            << c.pszCaption;
    }
}

TEST_F(NotesTest, ANoteNumberAboveNineHundredNinetyNineShowsAllItsDigits)
{
    // A number with four digits is shown in full, with no truncation to three.
    m_dm.getUserNotesManager()->setNextNum(1000);
    addUserNotes({{"beta", "a thousand"}});
    CUserNoteDlg dlg(&m_dm, 1000);
    ASSERT_TRUE(dlg.initialize());
    EXPECT_EQ(textCtrl(dlg, CNoteDlg::kIdFieldId)->GetValue(), "{N1000}");
    EXPECT_EQ(textCtrl(dlg, CNoteDlg::kTitleFieldId)->GetValue(), "UserNote N1000");
    // The whole id fits its field.
    wxTextCtrl* pId = textCtrl(dlg, CNoteDlg::kIdFieldId);
    // The id field is at least as wide as the text {N1000} drawn in its own font.
    EXPECT_GE(pId->GetSize().x, pId->GetTextExtent("{N1000}").x);
}

TEST_F(NotesTest, StepsVisitTheReferencesOfTheKindAndDisableAtTheEnds)
{
    addUserNotes({{"alpha", "first"}, {"gamma", "second"}, {"epsilon", "third"}});
    // A course note between them is not a step of the user notes.
    addNote(m_dm.getCourseNotesManager(), new CDITCourseNoteRef(1), "delta", "course");
    CUserNoteDlg dlg(&m_dm, 2);
    ASSERT_TRUE(dlg.initialize());
    EXPECT_TRUE(isEnabledAfterUpdate(dlg, CNoteDlg::kPrevButtonId));
    EXPECT_TRUE(isEnabledAfterUpdate(dlg, CNoteDlg::kNextButtonId));
    clickButton(dlg.FindWindow(CNoteDlg::kNextButtonId));
    EXPECT_EQ(dlg.getNoteNum(), 3u);
    EXPECT_EQ(textCtrl(dlg, CNoteDlg::kNoteTextId)->GetValue(), "third");
    // Note 3 has no later user reference, so Next is disabled there.
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kNextButtonId));
    clickButton(dlg.FindWindow(CNoteDlg::kPrevButtonId));
    clickButton(dlg.FindWindow(CNoteDlg::kPrevButtonId));
    EXPECT_EQ(dlg.getNoteNum(), 1u);
    EXPECT_EQ(textCtrl(dlg, CNoteDlg::kIdFieldId)->GetValue(), "{N001}");
    // At note 1 there is no earlier user reference, so Prev is off while Done stays on.
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kPrevButtonId));
    EXPECT_TRUE(isEnabledAfterUpdate(dlg, CNoteDlg::kDoneButtonId));
}

TEST_F(NotesTest, TheOnlyReferenceOfItsKindHasNeitherStep)
{
    // A single reference of its kind has nothing on either side, so both steps are off.
    addUserNotes({{"gamma", "alone"}});
    CUserNoteDlg dlg(&m_dm, 1);
    ASSERT_TRUE(dlg.initialize());
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kPrevButtonId));
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kNextButtonId));
}

// Text typed into the note is stored when Next leaves it and again on Done, so stepping back shows
// the first edit and the last edit is what remains.
TEST_F(NotesTest, AnEditIsStoredWhenLeavingTheNoteAndOnDone)
{
    addUserNotes({{"alpha", "first"}, {"gamma", "second"}});
    CUserNoteDlg dlg(&m_dm, 1);
    ASSERT_TRUE(dlg.initialize());
    wxString strShownAgain;
    const int nResult = runModal(dlg, [&](wxDialog& d) {
        typeInto(d.FindWindow(CNoteDlg::kNoteTextId), "edited first");
        simulateClick(d.FindWindow(CNoteDlg::kNextButtonId));
        EXPECT_EQ(textCtrl(d, CNoteDlg::kNoteTextId)->GetValue(), "second");
        clickButton(d.FindWindow(CNoteDlg::kPrevButtonId));
        strShownAgain = textCtrl(d, CNoteDlg::kNoteTextId)->GetValue();
        textCtrl(d, CNoteDlg::kNoteTextId)->SetValue("edited again");
        simulateClick(d.FindWindow(CNoteDlg::kDoneButtonId));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_EQ(strShownAgain, "edited first");
    EXPECT_EQ(userNoteText(1), "edited again");
    // Only the note that was edited changes; the other keeps its text.
    EXPECT_EQ(userNoteText(2), "second");
    // A changed user note makes the document ask to be saved.
    EXPECT_TRUE(m_dm.getModifiedFlag());
}

TEST_F(NotesTest, ClosingByTheFrameOrEscapeKeepsTheStoredText)
{
    addUserNotes({{"alpha", "first"}});
    // The same note is closed both ways in turn: by the window's close and by Escape.
    for (bool bEscape : {false, true}) {
        CUserNoteDlg dlg(&m_dm, 1);
        ASSERT_TRUE(dlg.initialize());
        const int nResult = runModal(dlg, [bEscape](wxDialog& d) {
            textCtrl(d, CNoteDlg::kNoteTextId)->SetValue("not kept");
            if (bEscape) {
                // Escape goes in as a real key press through the UI simulator, and events are
                // pumped so the dialog handles it before the callback returns.
                wxUIActionSimulator simulator;
                simulator.Char(WXK_ESCAPE);
                pumpEvents();
            } else {
                d.Close();
            }
        });
        // Both ways end with wxID_CANCEL, and the typed text is dropped.
        EXPECT_EQ(nResult, wxID_CANCEL);
        EXPECT_EQ(userNoteText(1), "first");
    }
    // Neither way of closing marks the document modified.
    EXPECT_FALSE(m_dm.getModifiedFlag());
}

TEST_F(NotesTest, TheNotesFontReachesDialogsOpenedAfterTheChangeOnly)
{
    addUserNotes({{"alpha", "first"}});
    CUserNoteDlg openDlg(&m_dm, 1);
    ASSERT_TRUE(openDlg.initialize());
    const int nPointBefore = textCtrl(openDlg, CNoteDlg::kNoteTextId)->GetFont().GetPointSize();
    // The default notes size is 12 points.
    EXPECT_EQ(nPointBefore, 12);
    CNoteDlg::setNotesFont(wxFont(wxFontInfo(18).FaceName("DejaVu Serif")));
    EXPECT_EQ(CNoteDlg::getNotesFontFaceName(), "DejaVu Serif");
    // The dialog already open keeps its old font after the change.
    EXPECT_EQ(textCtrl(openDlg, CNoteDlg::kNoteTextId)->GetFont().GetPointSize(), nPointBefore);
    CUserNoteDlg laterDlg(&m_dm, 1);
    // laterDlg is read without calling initialize(), and the test expects the new size to be there
    // already.
    EXPECT_EQ(textCtrl(laterDlg, CNoteDlg::kNoteTextId)->GetFont().GetPointSize(), 18);
    // The title keeps the default face and size.
    EXPECT_EQ(textCtrl(laterDlg, CNoteDlg::kTitleFieldId)->GetFont().GetPointSize(), 12);
    CNoteDlg::restoreDefaultNotesFont();
    // Restoring brings back Arial at 12 points.
    EXPECT_EQ(CNoteDlg::getNotesFontFaceName(), "Arial");
    EXPECT_EQ(CNoteDlg::getNotesFontPointSize(), 12);
}

TEST_F(NotesTest, ANoteWithoutAReferenceIsStillShown)
{
    CNoteData orphan;
    orphan.setData("no reference");
    // Only the note is appended, with no reference put into the text.
    ASSERT_TRUE(m_dm.getUserNotesManager()->append(orphan));
    CUserNoteDlg dlg(&m_dm, 1);
    ASSERT_TRUE(dlg.initialize());
    EXPECT_EQ(dlg.getCurrentRefNode(), nullptr);
    EXPECT_EQ(textCtrl(dlg, CNoteDlg::kNoteTextId)->GetValue(), "no reference");
    // With no reference in the text there is nothing to step from, so both Prev and Next are off.
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kPrevButtonId));
    EXPECT_FALSE(isEnabledAfterUpdate(dlg, CNoteDlg::kNextButtonId));
}

// ---- List viewers ------------------------------------------------------------------

TEST_F(NotesTest, CourseViewerListsFirstLinesAndOffersNoEditing)
{
    addNote(m_dm.getCourseNotesManager(), new CDITCourseNoteRef(1), "alpha", "One line only");
    addNote(m_dm.getCourseNotesManager(), new CDITCourseNoteRef(2), "gamma", "First line\nsecond line");
    CCourseNotesViewerDlg viewer(&m_dm);
    ASSERT_TRUE(viewer.initialize());
    EXPECT_EQ(viewer.GetTitle(), "Course Notes Viewer");
    wxListCtrl* pList = viewer.getListCtrl();
    ASSERT_EQ(pList->GetItemCount(), 2);
    EXPECT_EQ(rowText(pList, 0, 0), "C001");
    EXPECT_EQ(rowText(pList, 0, 1), "One line only");
    // A row shows only the note's first line, with ... added when more lines follow; a single-line
    // note is shown as it is.
    EXPECT_EQ(rowText(pList, 1, 1), "First line...");
    // Each row's item data holds its note number.
    EXPECT_EQ(pList->GetItemData(1), 2u);
    // The course viewer hides New, Remove and Save to File, and Display and Goto stay off until a
    // row is selected.
    for (int nId : {CNotesViewerDlg::kNewButtonId, CNotesViewerDlg::kRemoveButtonId,
                    CNotesViewerDlg::kSaveToFileButtonId})
        EXPECT_FALSE(viewer.FindWindow(nId)->IsShown()) << nId;
    EXPECT_FALSE(viewer.FindWindow(CNotesViewerDlg::kDisplayButtonId)->IsEnabled());
    EXPECT_FALSE(viewer.FindWindow(CNotesViewerDlg::kGotoButtonId)->IsEnabled());

    // Display opens the note; an edit there shows in the list afterwards.
    selectRow(pList, 1);
    EXPECT_TRUE(viewer.FindWindow(CNotesViewerDlg::kDisplayButtonId)->IsEnabled());
    wxTEST_DIALOG(clickButton(viewer.FindWindow(CNotesViewerDlg::kDisplayButtonId)),
                  CExpectDialog<CCourseNoteDlg>([](CCourseNoteDlg* pDlg) {
                      EXPECT_EQ(pDlg->getNoteNum(), 2u);
                      textCtrl(*pDlg, CNoteDlg::kNoteTextId)->SetValue("Rewritten\nnote");
                      clickButton(pDlg->FindWindow(CNoteDlg::kDoneButtonId));
                      return wxID_OK;
                  }));
    // After Done in the note dialog, the row is refreshed from the stored text.
    EXPECT_EQ(rowText(pList, 1, 1), "Rewritten...");
    EXPECT_EQ(m_dm.getCourseNotesManager()->getDataAtNum(2)->getData(), "Rewritten\nnote");
}

TEST_F(NotesTest, GotoEndsWithTheReferenceOfTheChosenNote)
{
    addNote(m_dm.getQuorNotesManager(), new CDITQuorNoteRef(1), "alpha", "q one");
    addNote(m_dm.getQuorNotesManager(), new CDITQuorNoteRef(2), "delta", "q two");
    CQuorNotesViewerDlg viewer(&m_dm);
    ASSERT_TRUE(viewer.initialize());
    EXPECT_EQ(viewer.GetTitle(), "Quor Notes Viewer");
    const int nResult = runModal(viewer, [this](wxDialog& dlg) {
        wxListCtrl* pList = static_cast<CQuorNotesViewerDlg&>(dlg).getListCtrl();
        // A real click on the second row selects it.
        wxRect rowRect;
        // Clicks 20 pixels into the second row at its vertical middle, then waits up to a second
        // for the list to report that row selected.
        ASSERT_TRUE(pList->GetItemRect(1, rowRect));
        simulateClick(pList, wxPoint(rowRect.x + 20, rowRect.y + rowRect.height / 2 + pList->GetPosition().y * 0));
        pumpUntil([pList] { return pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 1; }, 1000);
        EXPECT_TRUE(dlg.FindWindow(CNotesViewerDlg::kGotoButtonId)->IsEnabled());
        saveScreenGrab(&dlg, "quor_notes_viewer");
        simulateClick(dlg.FindWindow(CNotesViewerDlg::kGotoButtonId));
    });
    EXPECT_EQ(nResult, CNotesViewerDlg::kGotoResult);
    ASSERT_NE(viewer.getGotoNode(), nullptr);
    // The goto node is the reference itself, so the node before it is the word the note was placed
    // after.
    EXPECT_EQ(viewer.getGotoNode()->GetPrevious(), word("delta"));
}

TEST_F(NotesTest, GotoANoteWithoutReferenceGivesNoNode)
{
    CNoteData orphan;
    orphan.setData("orphan");
    ASSERT_TRUE(m_dm.getQuorNotesManager()->append(orphan));
    CQuorNotesViewerDlg viewer(&m_dm);
    ASSERT_TRUE(viewer.initialize());
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        selectRow(static_cast<CQuorNotesViewerDlg&>(dlg).getListCtrl(), 0);
        clickButton(dlg.FindWindow(CNotesViewerDlg::kGotoButtonId));
    });
    // Goto still ends with kGotoResult even when the note has no reference, and leaves a null node
    // for the caller to handle.
    EXPECT_EQ(nResult, CNotesViewerDlg::kGotoResult);
    EXPECT_EQ(viewer.getGotoNode(), nullptr);
}

TEST_F(NotesTest, RemovingUserNotesTakesTheirReferencesAlong)
{
    addUserNotes({{"alpha", "one"}, {"gamma", "two"}, {"epsilon", "three"}});
    // The word given to the viewer is where a new note's reference goes, as the next test shows.
    CUserNotesViewerDlg viewer(&m_dm, word("beta"));
    ASSERT_TRUE(viewer.initialize());
    EXPECT_EQ(viewer.GetTitle(), "User Notes Viewer");
    EXPECT_TRUE(viewer.FindWindow(CNotesViewerDlg::kNewButtonId)->IsShown());
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        wxListCtrl* pList = static_cast<CUserNotesViewerDlg&>(dlg).getListCtrl();
        // Removes N002; the rows left keep their numbers and are not renumbered.
        selectRow(pList, 1);
        clickButton(dlg.FindWindow(CNotesViewerDlg::kRemoveButtonId));
        ASSERT_EQ(pList->GetItemCount(), 2);
        EXPECT_EQ(pList->GetItemText(0), "N001");
        EXPECT_EQ(pList->GetItemText(1), "N003");
        saveScreenGrab(&dlg, "user_notes_viewer");
        selectRow(pList, 1);
        clickButton(dlg.FindWindow(CNotesViewerDlg::kRemoveButtonId));
        simulateClick(dlg.FindWindow(CNotesViewerDlg::kDoneButtonId));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_TRUE(viewer.getModifiedFlag());
    // Only the reference of note 1 remains after alpha; removing a note also took its reference
    // out of the text.
    EXPECT_EQ(CDocBuilder::render(m_dm).AfterFirst('}').BeforeLast('{'), "alpha{N1} beta gamma delta epsilon zeta");
    EXPECT_EQ(viewer.getListCtrl()->GetItemCount(), 1);
}

TEST_F(NotesTest, NewNoteLeftEmptyStaysWithItsReference)
{
    addUserNotes({{"alpha", "one"}});
    CUserNotesViewerDlg viewer(&m_dm, word("delta"));
    ASSERT_TRUE(viewer.initialize());
    wxTEST_DIALOG(clickButton(viewer.FindWindow(CNotesViewerDlg::kNewButtonId)),
                  CExpectDialog<CUserNoteDlg>([](CUserNoteDlg* pDlg) {
                      // The new note takes the next free number, 2, and its reference follows a
                      // word node.
                      EXPECT_EQ(pDlg->getNoteNum(), 2u);
                      EXPECT_EQ(pDlg->getCurrentRefNode()->GetPrevious()->GetData()->getDataInfoType(), eDITWord);
                      return wxID_CANCEL;  // closed without typing
                  }));
    // Even after Cancel with nothing typed, the empty note and its reference after delta stay, and
    // the viewer counts as modified.
    EXPECT_TRUE(viewer.getModifiedFlag());
    EXPECT_EQ(viewer.getListCtrl()->GetItemCount(), 2);
    EXPECT_EQ(userNoteText(2), "");
    wxCDataInfoListNode* pRef = NULL;
    ASSERT_TRUE(m_dm.getDataInfoListNodeForNoteNum(eDITUserNoteRef, 2, &pRef));
    EXPECT_EQ(pRef->GetPrevious(), word("delta"));
}

TEST_F(NotesTest, UserNotesAreExportedToTheChosenFile)
{
    addUserNotes({{"alpha", "Milk"}, {"gamma", "Bread\nand butter"}});
    CUserNotesViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    EXPECT_TRUE(viewer.FindWindow(CNotesViewerDlg::kSaveToFileButtonId)->IsEnabled());
    const wxString strPath = m_filesDir.file("notes.txt");
    wxString strDefaultName;
    wxTEST_DIALOG(clickButton(viewer.FindWindow(CNotesViewerDlg::kSaveToFileButtonId)),
                  expectFileDialog(strPath, wxID_OK, nullptr, nullptr, &strDefaultName));
    // The user notes viewer proposes user_notes.txt as the file name.
    EXPECT_EQ(strDefaultName, "user_notes.txt");
    const std::string strFile = readTestFile(strPath);
    // The file holds a header with the notes type and the count, followed by each note's full
    // text, line breaks included.
    EXPECT_NE(strFile.find("Notes Type: User Notes"), std::string::npos);
    EXPECT_NE(strFile.find("Total Number: 2"), std::string::npos);
    EXPECT_NE(strFile.find("Bread\nand butter"), std::string::npos);
}

// A writer whose store step fails, as a full disk would make it.
class CFailingWriter : public CFileWriter {
public:
    explicit CFailingWriter(const wxString& strPath) : CFileWriter(strPath) {}
    // Every store attempt fails, so the export's failure path runs after a path has been chosen.
    bool doStore() override { return false; }
};

TEST_F(NotesTest, AnExportThatCannotBeWrittenIsReported)
{
    CLogRecorder log;
    const wxString strPath = m_filesDir.file("notes.txt");
    bool bSaved = true;
    // exportToTextFile takes a default file name and a factory that builds the writer for the
    // chosen path.
    wxTEST_DIALOG(bSaved = exportToTextFile("user_notes.txt",
                                            [](const wxString& strChosen) { return new CFailingWriter(strChosen); }),
                  expectFileDialog(strPath));
    EXPECT_FALSE(bSaved);
    // The failure is logged, false is returned, and no file is left behind.
    EXPECT_EQ(log.last(), "Failed to store the data to file.");
    EXPECT_FALSE(testFileExists(strPath));
    // Cancel writes nothing and says nothing.
    log.clear();
    addUserNotes({{"alpha", "Milk"}});
    CUserNotesViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    // Cancelling the file dialog returns false, writes nothing and logs nothing.
    wxTEST_DIALOG(bSaved = viewer.saveToFile(), expectFileDialog("", wxID_CANCEL));
    EXPECT_FALSE(bSaved);
    EXPECT_TRUE(log.messages().empty());
}

// ---- Glossary viewer ---------------------------------------------------------------

TEST_F(NotesTest, GlossaryListsNothingUntilASectionIsSelected)
{
    CGlossaryNotesManager* pStore = m_dm.getGlossaryNotesManager();
    addNote(pStore, new CDITGlossaryNoteRef(1), "alpha", "a text", "Apple", "A");
    addNote(pStore, new CDITGlossaryNoteRef(2), "beta", "c text", "Cherry", "C");
    addNote(pStore, new CDITGlossaryNoteRef(3), "gamma", "a2 text", "Avocado", "A");
    CGlossaryNotesViewerDlg viewer(&m_dm, NULL, wxID_ANY, "Glossary Notes Viewer");
    ASSERT_TRUE(viewer.initialize());
    wxListBox* pSections = viewer.getSectionsListBox();
    // Each distinct section is listed once: three notes give the two sections A and C, with A
    // first.
    ASSERT_EQ(pSections->GetCount(), 2u);
    EXPECT_EQ(pSections->GetString(0), "A");
    // The notes list stays empty and Display stays disabled until a section is chosen.
    EXPECT_EQ(viewer.getListCtrl()->GetItemCount(), 0);
    EXPECT_FALSE(viewer.FindWindow(CGlossaryNotesViewerDlg::kDisplayButtonId)->IsEnabled());

    const int nResult = runModal(viewer, [this](wxDialog& dlg) {
        auto& glossary = static_cast<CGlossaryNotesViewerDlg&>(dlg);
        // Select All shows the notes of every section, grouped by section.
        simulateClick(dlg.FindWindow(CGlossaryNotesViewerDlg::kSelectAllButtonId));
        wxListCtrl* pList = glossary.getListCtrl();
        ASSERT_EQ(pList->GetItemCount(), 3);
        // Grouped by section: both A notes, then the C note.
        EXPECT_EQ(pList->GetItemText(0), "G001");
        // Column 1 holds the title: Avocado, the second note of section A.
        EXPECT_EQ(pList->GetItemText(1, 1), "Avocado");
        EXPECT_EQ(pList->GetItemText(2), "G002");
        saveScreenGrab(&dlg, "glossary_notes_viewer");
        // Row 2 is the only note in section C.
        selectRow(pList, 2);
        EXPECT_TRUE(dlg.FindWindow(CGlossaryNotesViewerDlg::kDisplayButtonId)->IsEnabled());
        // Display opens the note dialog for the selected row, which shows the text stored for
        // Cherry.
        wxTEST_DIALOG(clickButton(dlg.FindWindow(CGlossaryNotesViewerDlg::kDisplayButtonId)),
                      CExpectDialog<CGlossaryNoteDlg>([](CGlossaryNoteDlg* pDlg) {
                          EXPECT_EQ(textCtrl(*pDlg, CNoteDlg::kNoteTextId)->GetValue(), "c text");
                          return wxID_OK;
                      }));
        // Done ends the viewer's modal loop with wxID_OK.
        clickButton(dlg.FindWindow(CGlossaryNotesViewerDlg::kDoneButtonId));
    });
    EXPECT_EQ(nResult, wxID_OK);
}

}  // namespace
