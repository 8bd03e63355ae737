/*
 * Tests the debug dialog's notebook. Its timing page edits rows of CTurboWordCalcs' global timing
 * table through spin controls and has Prev, Next, Save and Load buttons; its metrics page shows a
 * CTurboManager's last reading. The table and the panel's remembered row index
 * kLastTimingTableDataIndex are statics shared by every test. The fixture therefore snapshots the
 * table in SetUp, restores it in TearDown, and zeroes the index both times. Some tests drive the
 * dialog modally; others only call initialize and transfer data directly without showing it.
 */
#include <wx/button.h>
#include <wx/spinctrl.h>

#include "DialogTestSupport.h"
#include "flashcore/TEDebugDlg.h"
#include "flashcore/TurboManager.h"
#include "flashcore/TurboWordCalcs.h"

namespace {

class TEDebugDlgTest : public CDialogTest {
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        // The snapshot is taken before any test edits; TearDown applies it back and fails the test
        // if it is refused.
        CTurboWordCalcs::copyTimingTable(m_savedTable);
        // Resets the index so every test opens at row 0, whatever row an earlier test left behind.
        CTETimingConstantsPanel::kLastTimingTableDataIndex = 0;
    }
    void TearDown() override
    {
        ASSERT_TRUE(CTurboWordCalcs::applyTimingTable(m_savedTable));
        CTETimingConstantsPanel::kLastTimingTableDataIndex = 0;
        CDialogTest::TearDown();
    }
    static CTETimingConstantsPanel* timingPage(wxDialog& dlg)
    {
        return static_cast<CTEDebugDlg&>(dlg).getNotebook()->getTimingPanel();
    }
    static int liveField(int nRow, CTimingTableData::eField eField)
    {
        // Reads the live global table, not the controls, so tests see only what the dialog has
        // actually transferred.
        return CTurboWordCalcs::kTimingTable[nRow].getField(eField);
    }

    CTurboWordCalcs::CTimingTable m_savedTable;
    // Default manager passed to initialize by the tests that need no metrics of their own.
    CTurboManager m_turboManager;
};

TEST_F(TEDebugDlgTest, TheNextShowingOpensAtTheRowLastTransferred)
{
    {
        CTEDebugDlg dlg(NULL, wxID_ANY, "FlashCore Debug");
        ASSERT_TRUE(dlg.initialize(&m_turboManager));
        EXPECT_EQ(dlg.GetName(), "dialogBox");
        dlg.CentreOnScreen();
        const int nResult = runModal(dlg, [](wxDialog& d) {
            CTETimingConstantsPanel* pPage = timingPage(d);
            // Row 0 holds speed 25, so Prev starts disabled; five Next clicks reach 950, the last
            // row, where Next is disabled.
            EXPECT_EQ(pPage->getSpeedText(), "25");
            EXPECT_FALSE(d.FindWindow(CTETimingConstantsPanel::kPrevButtonId)->IsEnabled());
            saveScreenGrab(&d, "flashcore_debug_dialog");
            for (int i = 0; i < 5; ++i)
                clickButton(pPage->FindWindow(CTETimingConstantsPanel::kNextButtonId));
            EXPECT_EQ(pPage->getSpeedText(), "950");
            EXPECT_FALSE(pPage->FindWindow(CTETimingConstantsPanel::kNextButtonId)->IsEnabled());
            simulateClick(d.FindWindow(wxID_OK));
        });
        EXPECT_EQ(nResult, wxID_OK);
    }
    // Default-constructed and never shown: initialize alone must restore row 5 from the remembered
    // index.
    CTEDebugDlg again;
    ASSERT_TRUE(again.initialize(&m_turboManager));
    EXPECT_EQ(again.getNotebook()->getTimingPanel()->getTimingTableDataIndex(), 5);
    EXPECT_EQ(again.getNotebook()->getTimingPanel()->getSpeedText(), "950");
    EXPECT_FALSE(again.getNotebook()->getTimingPanel()->FindWindow(CTETimingConstantsPanel::kNextButtonId)->IsEnabled());
    EXPECT_EQ(again.getNotebook()->GetPageText(0), "Timing Calcs Info");
    EXPECT_EQ(again.getNotebook()->GetPageText(1), "Metrics Info");
}

TEST_F(TEDebugDlgTest, EverySpinControlShowsItsFieldOverTheWholeRange)
{
    CTEDebugDlg dlg;
    ASSERT_TRUE(dlg.initialize(&m_turboManager));
    CTETimingConstantsPanel* pPage = dlg.getNotebook()->getTimingPanel();
    // The order here must match the spin controls' index order; the loop pairs control i with
    // fields[i] and so expects ten controls.
    const CTimingTableData::eField fields[] = {
        CTimingTableData::eWdBaseValueAdjPercentage,  CTimingTableData::eWdLongerWordAdjPercentage,
        CTimingTableData::eWdAllCapsAdjPercentage,    CTimingTableData::eWdAllNumsAdjPercentage,
        CTimingTableData::eIwdBaseValueAdjPercentage, CTimingTableData::eIwdCommaAdjPercentage,
        CTimingTableData::eIwdPeriodAdjPercentage,    CTimingTableData::eIwdNewlineAdjPercentage,
        CTimingTableData::eRestDelayAdjPercentage,    CTimingTableData::eSustainDelayAdjPercentage,
    };
    for (int i = 0; i < CTETimingConstantsPanel::kNumSpinCtrls; ++i) {
        wxSpinCtrl* pSpin = pPage->getSpinCtrl(i);
        EXPECT_EQ(pSpin->GetMin(), 0);
        EXPECT_EQ(pSpin->GetMax(), CTETimingConstantsPanel::spinCtrlMaxValue());
        EXPECT_EQ(pSpin->GetValue(), liveField(0, fields[i])) << i;
        // Each control writes its own field.
        pSpin->SetValue(500 + i);
    }
    ASSERT_TRUE(dlg.TransferDataFromWindow());
    for (int i = 0; i < CTETimingConstantsPanel::kNumSpinCtrls; ++i)
        EXPECT_EQ(liveField(0, fields[i]), 500 + i) << i;
    // The speed is shown, never edited.
    EXPECT_EQ(liveField(0, CTimingTableData::eSpeed), 25);
}

// Next transfers row 0 before moving, so 333 survives the Cancel, while row 1's 444 is never
// transferred and is dropped.
TEST_F(TEDebugDlgTest, CancelDropsOnlyTheEditsOfTheRowInView)
{
    CTEDebugDlg dlg;
    ASSERT_TRUE(dlg.initialize(&m_turboManager));
    const int nRow1Before = liveField(1, CTimingTableData::eWdBaseValueAdjPercentage);
    const int nResult = runModal(dlg, [](wxDialog& d) {
        CTETimingConstantsPanel* pPage = timingPage(d);
        pPage->getSpinCtrl(0)->SetValue(333);
        clickButton(pPage->FindWindow(CTETimingConstantsPanel::kNextButtonId));
        pPage->getSpinCtrl(0)->SetValue(444);
        simulateClick(d.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(nResult, wxID_CANCEL);
    EXPECT_EQ(liveField(0, CTimingTableData::eWdBaseValueAdjPercentage), 333);
    EXPECT_EQ(liveField(1, CTimingTableData::eWdBaseValueAdjPercentage), nRow1Before);
}

TEST_F(TEDebugDlgTest, LoadingTheSavedFileRestoresAChangedValue)
{
    CTEDebugDlg dlg;
    ASSERT_TRUE(dlg.initialize(&m_turboManager));
    CTETimingConstantsPanel* pPage = dlg.getNotebook()->getTimingPanel();
    const wxString strPath = m_filesDir.file("table.xml");
    pPage->getSpinCtrl(9)->SetValue(123);  // saving transfers first
    wxString strWildcard;
    long lStyle = 0;
    // The file dialog is answered with strPath and OK; the wildcard and style it was opened with
    // are captured for the checks below.
    wxTEST_DIALOG(clickButton(pPage->FindWindow(CTETimingConstantsPanel::kSaveButtonId)),
                  expectFileDialog(strPath, wxID_OK, &strWildcard, &lStyle));
    EXPECT_EQ(strWildcard, "XML Files (*.xml)|*.xml");
    EXPECT_TRUE(lStyle & wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(testFileExists(strPath));
    EXPECT_NE(readTestFile(strPath).find("<sustain_delay_adj_percentage>123</sustain_delay_adj_percentage>"),
              std::string::npos);

    pPage->getSpinCtrl(9)->SetValue(777);
    // 777 is transferred so that the live table differs from the file, which makes a real restore
    // visible.
    ASSERT_TRUE(pPage->TransferDataFromWindow());
    EXPECT_EQ(liveField(0, CTimingTableData::eSustainDelayAdjPercentage), 777);
    wxTEST_DIALOG(clickButton(pPage->FindWindow(CTETimingConstantsPanel::kLoadButtonId)),
                  expectFileDialog(strPath, wxID_OK, nullptr, &lStyle));
    EXPECT_TRUE(lStyle & wxFD_OPEN);
    EXPECT_EQ(liveField(0, CTimingTableData::eSustainDelayAdjPercentage), 123);
    EXPECT_EQ(pPage->getSpinCtrl(9)->GetValue(), 123);
}

TEST_F(TEDebugDlgTest, AFileThatIsNoTimingTableIsRefusedAndSaid)
{
    CTEDebugDlg dlg;
    ASSERT_TRUE(dlg.initialize(&m_turboManager));
    CTETimingConstantsPanel* pPage = dlg.getNotebook()->getTimingPanel();
    const wxString strPath = m_filesDir.file("other.xml");
    // A valid root and version but no rows; loading must leave the table untouched and log a
    // failure.
    ASSERT_TRUE(writeTestFile(strPath, "<turbo_word_calc><version>01.00</version></turbo_word_calc>"));
    const int nBefore = liveField(0, CTimingTableData::eWdBaseValueAdjPercentage);
    CLogRecorder log;
    wxTEST_DIALOG(clickButton(pPage->FindWindow(CTETimingConstantsPanel::kLoadButtonId)), expectFileDialog(strPath));
    EXPECT_EQ(liveField(0, CTimingTableData::eWdBaseValueAdjPercentage), nBefore);
    ASSERT_FALSE(log.messages().empty());
    EXPECT_TRUE(log.last().StartsWith("Failed to load the timing table from")) << log.last().utf8_string();
}

TEST_F(TEDebugDlgTest, TheMetricsPageShowsTheLastReading)
{
    auto pTimer = std::make_unique<CFakeTurboTimer>();
    CFakeTurboTimer* pClock = pTimer.get();
    // The manager takes ownership of the fake timer, so pClock is kept to advance it. 120 words
    // over 30000 ms is 120 per half minute, which shows as 240 words per minute.
    CTurboManager manager(std::move(pTimer));
    CTurboMetricsData& metrics = manager.getTurboMetricsData();
    metrics.start();
    for (int i = 0; i < 120; ++i)
        metrics.incrementWordCount();
    pClock->advance(std::chrono::milliseconds(30000));
    metrics.stop();
    CTEDebugDlg dlg;
    ASSERT_TRUE(dlg.initialize(&manager));
    CTEMetricsPanel* pPage = dlg.getNotebook()->getMetricsPanel();
    EXPECT_EQ(pPage->getWordsText(), "120");
    EXPECT_EQ(pPage->getDurationText(), "30000");
    EXPECT_EQ(pPage->getSpeedText(), "240");
    // Page 1 is selected before showing so that the screen grab captures the metrics page.
    dlg.getNotebook()->SetSelection(1);
    runModal(dlg, [](wxDialog& d) {
        saveScreenGrab(&d, "flashcore_debug_metrics");
        clickButton(d.FindWindow(wxID_OK));
    });
}

}  // namespace
