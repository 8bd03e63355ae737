/*
 * Builds the engine's debug dialog: a notebook whose first page edits the live timing table
 * `CTurboWordCalcs::kTimingTable` row by row through ten spin controls, and whose second page
 * shows run metrics read-only. The dialog's `initialize` and transfer calls go to the notebook,
 * which passes them to each page that was added, the timing page first. The timing page reads and
 * writes the static table directly and needs its calculator pointer only for XML load and save.
 * Every transfer from the timing page records its row in `kLastTimingTableDataIndex`, and a later
 * timing page opens on that row.
 */
#include "flashcore/TEDebugDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "flashcore/TurboManager.h"
#include "flashcore/TurboMetricsData.h"
#include "flashcore/TurboWordCalcs.h"
#include "flashcore/TurboWordCalcsSerializer.h"
#include "velmogui/CommonGuiUtils.h"

// Starts at 0, so every page opens on the first row until some page has transferred from its
// controls.
int CTETimingConstantsPanel::kLastTimingTableDataIndex = 0;

namespace {

// wx file-dialog filter in "description|pattern" form.
const char* const kXMLFilter = "XML Files (*.xml)|*.xml";

// The boxes of the timing page, their labels and the row field each spin
// control edits, in the order of the controls.
struct CSpinCtrlInfo {
    const char* m_pszLabel;
    CTimingTableData::eField m_eField;
};
struct CSpinBoxInfo {
    const char* m_pszTitle;
    int m_nFirst;
    int m_nCount;
};
// The index into this array is also the slot in `m_apSpinCtrls`. `m_eField` is the row field that
// slot shows and writes. `eSpeed` is not listed, so the page never edits a row's speed. The two
// "BaseDelay" labels are told apart only by their box titles.
const CSpinCtrlInfo kSpinCtrls[CTETimingConstantsPanel::kNumSpinCtrls] = {
    {"BaseDelay Adj. Percentage:", CTimingTableData::eWdBaseValueAdjPercentage},
    {"LWD Adj. Percentage:", CTimingTableData::eWdLongerWordAdjPercentage},
    {"AllCaps Adj. Percentage:", CTimingTableData::eWdAllCapsAdjPercentage},
    {"AllNums Adj. Percentage:", CTimingTableData::eWdAllNumsAdjPercentage},
    {"BaseDelay Adj. Percentage:", CTimingTableData::eIwdBaseValueAdjPercentage},
    {"Comma Delay Adj. Percentage:", CTimingTableData::eIwdCommaAdjPercentage},
    {"Period Delay Adj. Percentage:", CTimingTableData::eIwdPeriodAdjPercentage},
    {"Newline Delay Adj. Percentage:", CTimingTableData::eIwdNewlineAdjPercentage},
    {"RestDelay Adj. Percentage:", CTimingTableData::eRestDelayAdjPercentage},
    {"SustainDelay Adj. Percentage:", CTimingTableData::eSustainDelayAdjPercentage},
};
// Each box takes the slice `[m_nFirst, m_nFirst + m_nCount)` of `kSpinCtrls`. The slices 0–3, 4–7
// and 8–9 cover all ten slots once. A slot left out would stay null from `zeroInit`, and every
// loop over the spin controls would dereference it.
const CSpinBoxInfo kSpinBoxes[] = {
    {"Word Display Constants", 0, 4},
    {"Inter-Word Delay Constants", 4, 4},
    {"Rest/Sustain Delay Constants", 8, 2},
};

// Holds the single XML filter passed to both file browses.
wxArrayString xmlFilters()
{
    wxArrayString arrFilters;
    arrFilters.Add(kXMLFilter);
    return arrFilters;
}

}  // namespace

// ---- Timing page ---------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CTETimingConstantsPanel, wxPanel)
    EVT_BUTTON(CTETimingConstantsPanel::kNextButtonId, CTETimingConstantsPanel::onNext)
    EVT_BUTTON(CTETimingConstantsPanel::kPrevButtonId, CTETimingConstantsPanel::onPrev)
    EVT_BUTTON(CTETimingConstantsPanel::kLoadButtonId, CTETimingConstantsPanel::onLoad)
    EVT_BUTTON(CTETimingConstantsPanel::kSaveButtonId, CTETimingConstantsPanel::onSave)
wxEND_EVENT_TABLE()

int CTETimingConstantsPanel::spinCtrlMaxValue()
{
    // Both construction and `initialize` use this bound. The page cap applies unless the
    // calculator's own limit is lower.
    return std::min<int>(kSpinCtrlMaxValue, CTurboWordCalcs::kMaxTablePercentage);
}

CTETimingConstantsPanel::CTETimingConstantsPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long lStyle, const wxString& strName)
    : wxPanel(pParent, id, pos, size, lStyle, strName)
{
    zeroInit();
    createControls();
}

void CTETimingConstantsPanel::zeroInit()
{
    m_pTurboWordCalcs = NULL;
    // Clamps the shared start row into `[0, kTimingTableSize - 1]`. The variable is public and
    // writable, so a value of -3 opens row 0, and one past the end opens the last row.
    m_nTimingTableDataIndex = std::min(std::max(kLastTimingTableDataIndex, 0), CTurboWordCalcs::kTimingTableSize - 1);
    m_pSpeedLabel = NULL;
    m_pPrevButton = NULL;
    m_pNextButton = NULL;
    m_pSaveButton = NULL;
    m_pLoadButton = NULL;
    std::fill(std::begin(m_apSpinCtrls), std::end(m_apSpinCtrls), nullptr);
}

void CTETimingConstantsPanel::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pSpeedRow = new wxBoxSizer(wxHORIZONTAL);
    pSpeedRow->Add(new wxStaticText(this, wxID_ANY, "Speed:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_pSpeedLabel = new wxStaticText(this, wxID_ANY, "250");
    // Room for the widest speed the table allows.
    m_pSpeedLabel->SetMinSize(m_pSpeedLabel->GetTextExtent("10000"));
    pSpeedRow->Add(m_pSpeedLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    pSpeedRow->Add(new wxStaticText(this, wxID_ANY, "WPM"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_pPrevButton = new wxButton(this, kPrevButtonId, "<<Prev");
    pSpeedRow->Add(m_pPrevButton, 0, wxALL, kBorder);
    m_pNextButton = new wxButton(this, kNextButtonId, "Next>>");
    pSpeedRow->Add(m_pNextButton, 0, wxALL, kBorder);
    pSpeedRow->AddStretchSpacer(1);
    m_pSaveButton = new wxButton(this, kSaveButtonId, "Save Settings");
    pSpeedRow->Add(m_pSaveButton, 0, wxALL, kBorder);
    m_pLoadButton = new wxButton(this, kLoadButtonId, "Load Settings");
    pSpeedRow->Add(m_pLoadButton, 0, wxALL, kBorder);
    pTopSizer->Add(pSpeedRow, 0, wxEXPAND | wxALL, kBorder);

    for (const CSpinBoxInfo& box : kSpinBoxes) {
        // Labels and spins are made children of the box's static box, which is how
        // `wxStaticBoxSizer` expects its contents to be parented.
        wxStaticBoxSizer* pBoxSizer = new wxStaticBoxSizer(wxVERTICAL, this, box.m_pszTitle);
        // Two columns: each label sits in the same grid row as its spin control.
        wxFlexGridSizer* pGrid = new wxFlexGridSizer(2, kBorder, kBorder);
        // `i` runs over this box's global slot numbers, for example 4 to 7 for the inter-word box.
        for (int i = box.m_nFirst; i < box.m_nFirst + box.m_nCount; ++i) {
            pGrid->Add(new wxStaticText(pBoxSizer->GetStaticBox(), wxID_ANY, kSpinCtrls[i].m_pszLabel), 0,
                       wxALIGN_CENTER_VERTICAL);
            // Range 0 to `spinCtrlMaxValue()`, starting at 0 until the first transfer to the
            // window.
            wxSpinCtrl* pSpin = new wxSpinCtrl(pBoxSizer->GetStaticBox(), wxID_ANY, wxEmptyString,
                                               wxDefaultPosition, wxSize(kSpinCtrlWidth, -1), wxSP_ARROW_KEYS, 0,
                                               spinCtrlMaxValue(), 0);
            // The toolkit's spin button needs room for its arrows.
            pSpin->SetMinSize(wxSize(std::max(kSpinCtrlWidth, pSpin->GetBestSize().x), -1));
            m_apSpinCtrls[i] = pSpin;
            pGrid->Add(pSpin, 0, wxALIGN_CENTER_VERTICAL);
        }
        pBoxSizer->Add(pGrid, 0, wxALL, kBorder);
        pTopSizer->Add(pBoxSizer, 0, wxEXPAND | wxALL, kBorder);
    }

    SetSizerAndFit(pTopSizer);
}

// The calculator pointer is only stored and later handed to the serializer. The return value is
// that of `TransferDataToWindow`, which always returns true.
bool CTETimingConstantsPanel::initialize(CTurboWordCalcs* pTurboWordCalcs)
{
    m_pTurboWordCalcs = pTurboWordCalcs;
    for (wxSpinCtrl* pSpin : m_apSpinCtrls)
        pSpin->SetRange(0, spinCtrlMaxValue());
    return TransferDataToWindow();
}

void CTETimingConstantsPanel::updateRowControls()
{
    // Reads the static table directly, so this works even before `initialize` has been called.
    const CTimingTableData& row = CTurboWordCalcs::kTimingTable[m_nTimingTableDataIndex];
    m_pSpeedLabel->SetLabel(wxString::Format("%d", static_cast<int>(row.getSpeed())));
    // With index 0, Next is enabled and Prev disabled; on the last row only Prev is enabled.
    m_pNextButton->Enable(m_nTimingTableDataIndex < CTurboWordCalcs::kTimingTableSize - 1);
    m_pPrevButton->Enable(m_nTimingTableDataIndex > 0);
}

bool CTETimingConstantsPanel::TransferDataToWindow()
{
    const CTimingTableData& row = CTurboWordCalcs::kTimingTable[m_nTimingTableDataIndex];
    for (int i = 0; i < kNumSpinCtrls; ++i)
        m_apSpinCtrls[i]->SetValue(row.getField(kSpinCtrls[i].m_eField));
    updateRowControls();
    return true;
}

bool CTETimingConstantsPanel::TransferDataFromWindow()
{
    CTimingTableData& row = CTurboWordCalcs::kTimingTable[m_nTimingTableDataIndex];
    for (int i = 0; i < kNumSpinCtrls; ++i)
        row.setField(kSpinCtrls[i].m_eField, m_apSpinCtrls[i]->GetValue());
    // Remembers this row for the next timing page created.
    kLastTimingTableDataIndex = m_nTimingTableDataIndex;
    updateRowControls();
    return true;
}

wxString CTETimingConstantsPanel::getSpeedText() const
{
    return m_pSpeedLabel->GetLabel();
}

void CTETimingConstantsPanel::onNext(wxCommandEvent&)
{
    // Stores the shown row before moving; without this, edits to it would be lost when the new row
    // is displayed.
    TransferDataFromWindow();
    // Stays clamped even though the buttons are disabled at the ends, so the index always remains
    // inside the table.
    m_nTimingTableDataIndex = std::min(m_nTimingTableDataIndex + 1, CTurboWordCalcs::kTimingTableSize - 1);
    TransferDataToWindow();
}

void CTETimingConstantsPanel::onPrev(wxCommandEvent&)
{
    TransferDataFromWindow();
    m_nTimingTableDataIndex = std::max(m_nTimingTableDataIndex - 1, 0);
    TransferDataToWindow();
}

void CTETimingConstantsPanel::onLoad(wxCommandEvent&)
{
    wxString strPath;
    // A false return ends here: nothing is loaded and the page is not refreshed.
    if (!CCommonGuiUtils::BrowseForFile(true, xmlFilters(), strPath, wxEmptyString, wxEmptyString, wxFD_OPEN,
                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT))
        return;
    CTurboWordCalcsSerializer serializer(m_pTurboWordCalcs, strPath);
    if (!serializer.load()) {
        // The table stays as it was; the reader learns why the file was
        // not taken.
        wxString strReason = serializer.getErrorMsg();
        // Prefers the serializer's own message and falls back to the XML load error. If both are
        // empty, the log line ends after the path.
        if (strReason.empty())
            strReason = serializer.getXMLLoadError();
        wxLogError("Failed to load the timing table from \"%s\".%s", strPath,
                   strReason.empty() ? wxString() : "\n" + strReason);
    }
    // Runs whether or not the load succeeded. Spin values never transferred are replaced by the
    // current row's table values, and after a good load those are the loaded ones.
    TransferDataToWindow();
}

void CTETimingConstantsPanel::onSave(wxCommandEvent&)
{
    // Commits the spins first so the file holds what is shown. This happens even if the file
    // dialog is then cancelled.
    TransferDataFromWindow();
    wxString strPath;
    if (!CCommonGuiUtils::BrowseForFile(false, xmlFilters(), strPath, wxEmptyString, wxEmptyString, wxFD_OPEN,
                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT))
        return;
    CTurboWordCalcsSerializer serializer(m_pTurboWordCalcs, strPath);
    if (!serializer.store())
        wxLogError("Failed to store the data to file.");
}

// ---- Metrics page --------------------------------------------------------------------

CTEMetricsPanel::CTEMetricsPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long lStyle, const wxString& strName)
    : wxPanel(pParent, id, pos, size, lStyle, strName)
{
    zeroInit();
    createControls();
}

void CTEMetricsPanel::zeroInit()
{
    m_pTurboMetricsData = NULL;
    m_pWordsCtrl = NULL;
    m_pDurationCtrl = NULL;
    m_pSpeedCtrl = NULL;
}

void CTEMetricsPanel::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    // 10×10 spacer above the grid.
    pTopSizer->Add(10, 10, 0);
    wxFlexGridSizer* pGrid = new wxFlexGridSizer(2, 5, 5);
    // Adds a label and a read-only text control as one grid row and returns the control, which is
    // stored in the matching member.
    auto addRow = [this, pGrid](const char* pszLabel) {
        pGrid->Add(new wxStaticText(this, wxID_ANY, pszLabel), 0, wxALIGN_CENTER_VERTICAL);
        wxTextCtrl* pCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                           wxTE_READONLY);
        pGrid->Add(pCtrl, 0, wxALIGN_CENTER_VERTICAL);
        return pCtrl;
    };
    m_pWordsCtrl = addRow("# Words Displayed:");
    m_pDurationCtrl = addRow("Duration (millisecs):");
    m_pSpeedCtrl = addRow("Speed (WPM):");
    pTopSizer->Add(pGrid, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(pTopSizer);
}

bool CTEMetricsPanel::initialize(CTurboMetricsData* pTurboMetricsData)
{
    m_pTurboMetricsData = pTurboMetricsData;
    return TransferDataToWindow();
}

bool CTEMetricsPanel::TransferDataToWindow()
{
    // Before `initialize` the fields keep their empty text, and the call still reports success.
    if (!m_pTurboMetricsData)
        return true;
    // `ChangeValue` sets the text without emitting a text-change event.
    m_pWordsCtrl->ChangeValue(wxString::Format("%u", m_pTurboMetricsData->getNumWordsDisplayed()));
    m_pDurationCtrl->ChangeValue(wxString::Format("%u", m_pTurboMetricsData->getDurationInMillisecs()));
    m_pSpeedCtrl->ChangeValue(wxString::Format("%u", m_pTurboMetricsData->calcWpmSpeed()));
    return true;
}

wxString CTEMetricsPanel::getWordsText() const
{
    return m_pWordsCtrl->GetValue();
}

wxString CTEMetricsPanel::getDurationText() const
{
    return m_pDurationCtrl->GetValue();
}

wxString CTEMetricsPanel::getSpeedText() const
{
    return m_pSpeedCtrl->GetValue();
}

// ---- Notebook ------------------------------------------------------------------------

CTEDebugNotebook::CTEDebugNotebook(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long lStyle, const wxString& strName)
    : wxNotebook(pParent, id, pos, size, lStyle, strName)
{
    zeroInit();
    createControls();
}

void CTEDebugNotebook::zeroInit()
{
    m_pTimingPanel = NULL;
    m_pMetricsPanel = NULL;
}

void CTEDebugNotebook::createControls()
{
    // The timing page is added first and selected, so the dialog opens on it.
    m_pTimingPanel = new CTETimingConstantsPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    if (!AddPage(m_pTimingPanel, "Timing Calcs Info", true))
        m_pTimingPanel = NULL;
    m_pMetricsPanel = new CTEMetricsPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    if (!AddPage(m_pMetricsPanel, "Metrics Info", false))
        m_pMetricsPanel = NULL;
}

// A null manager fails at once. Otherwise each page gets the address of the manager's own object,
// and a page's false return stops before the next page.
bool CTEDebugNotebook::initialize(CTurboManager* pTurboManager)
{
    if (!pTurboManager)
        return false;
    if (m_pTimingPanel && !m_pTimingPanel->initialize(&pTurboManager->getTurboWordCalcs()))
        return false;
    if (m_pMetricsPanel && !m_pMetricsPanel->initialize(&pTurboManager->getTurboMetricsData()))
        return false;
    return true;
}

bool CTEDebugNotebook::TransferDataToWindow()
{
    // Short-circuits: a missing page counts as success, and a failing timing page means the
    // metrics page is not refreshed.
    return (!m_pTimingPanel || m_pTimingPanel->TransferDataToWindow()) &&
           (!m_pMetricsPanel || m_pMetricsPanel->TransferDataToWindow());
}

bool CTEDebugNotebook::TransferDataFromWindow()
{
    return (!m_pTimingPanel || m_pTimingPanel->TransferDataFromWindow()) &&
           (!m_pMetricsPanel || m_pMetricsPanel->TransferDataFromWindow());
}

// ---- Dialog --------------------------------------------------------------------------

CTEDebugDlg::CTEDebugDlg(wxWindow* pParent, wxWindowID id, const wxString& strTitle, const wxPoint& pos,
                         const wxSize& size, long lStyle, const wxString& strName)
    : wxDialog(pParent, id, strTitle, pos, size, lStyle, strName)
{
    zeroInit();
    createControls();
}

void CTEDebugDlg::zeroInit()
{
    m_pNotebook = NULL;
    m_pOKButton = NULL;
    m_pCancelButton = NULL;
}

void CTEDebugDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    m_pNotebook = new CTEDebugNotebook(this);
    // Proportion 1 lets the notebook take any extra height when the dialog is resized.
    pTopSizer->Add(m_pNotebook, 1, wxEXPAND | wxALL, 10);
    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    pButtonRow->AddStretchSpacer(1);
    // The standard IDs make wxDialog's default handlers work: OK validates and transfers from the
    // window before closing, and Cancel closes without a transfer. Earlier edits are already in
    // the live table, though, because navigating or saving writes them.
    m_pCancelButton = new wxButton(this, wxID_CANCEL, "&Cancel");
    pButtonRow->Add(m_pCancelButton, 0, wxALL, 10);
    m_pOKButton = new wxButton(this, wxID_OK, "&OK");
    pButtonRow->Add(m_pOKButton, 0, wxALL, 10);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);
    SetSizerAndFit(pTopSizer);
}

bool CTEDebugDlg::initialize(CTurboManager* pTurboManager)
{
    // Must be called before the metrics page shows any values.
    return m_pNotebook->initialize(pTurboManager);
}

bool CTEDebugDlg::TransferDataToWindow()
{
    return m_pNotebook->TransferDataToWindow();
}

bool CTEDebugDlg::TransferDataFromWindow()
{
    // This is what the default OK handling calls; it writes the shown timing row into the live
    // table.
    return m_pNotebook->TransferDataFromWindow();
}
