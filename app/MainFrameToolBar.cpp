/*
 * Builds the main frame's toolbar from a fixed table of tools and keeps its progress gauge and
 * labels up to date. After initialize stores the data manager and the toolbar, create loads every
 * tool's cold image, adds the first seven tools, then the gauge and the three labels, then the
 * remaining tools, and realizes the toolbar. Any image that fails to load stops create before a
 * single tool is added. The setters later change only the controls kept by addControls, and each
 * label is touched only when its text differs.
 */
#include "app/MainFrameToolBar.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "docmodel/DataManager.h"
#include "velmodata/UserMessage.h"

namespace {

using T = CMainFrameCommandTable;

// Each label is as wide as the widest text it shows, so no number is ever
// cut: the percent up to 100, a page number of five digits, the fastest
// speed.
const char* const kPercentWidestText = " 100 % ";
const char* const kPageWidestText = "Pg: 88888";
const char* const kSpeedWidestText = "WPM: 950";

// The progress is set on every repaint of the paragraph view and every
// idle time without a document: a label is touched only when its text
// changes.
void setLabelText(wxStaticText* pLabel, const wxString& strText)
{
    // A null label, as before addControls has run, is skipped.
    if (pLabel && pLabel->GetLabel() != strText)
        pLabel->SetLabel(strText);
}

}  // namespace

// Table order is toolbar order, and an entry's position is also its row in m_images. Only the
// highlights tool is a check tool.
const CMainFrameToolBar::CToolInfo CMainFrameToolBar::kTools[kNumTools] = {
    {T::eCmdBackSection, "Back Section", "back_page", false},
    {T::eCmdBackParagraph, "Back Paragraph", "back_para", false},
    {T::eCmdBackSentence, "Back Sentence", "back_sentence", false},
    {T::eCmdQuorReadFromSelection, "QuorRead From Selection", "play", false},
    {T::eCmdForwardSentence, "Forward Sentence", "fwd_sentence", false},
    {T::eCmdForwardParagraph, "Forward Paragraph", "fwd_para", false},
    {T::eCmdForwardSection, "Forward Section", "fwd_page", false},
    {T::eCmdSpeed, "Adjust Speed", "speed", false},
    {T::eCmdCreateUserNote, "Create User Note", "user_note", false},
    {T::eCmdCreateDogear, "Create Dog-Ear", "dogear", false},
    {T::eCmdAddHighlights, "Add Highlites", "highlight", true},
    {T::eCmdSave, "Save To File", "save", false},
    {T::eCmdReturnToPreviousApp, "Return To Previous App", "return_to_previous_app", false},
    {T::eCmdHelpContents, "Display Help Contents Page", "help", false},
};

wxString CMainFrameToolBar::coldImageFileName(const CToolInfo& tool)
{
    // For example, the stem "play" gives "play_cold.png".
    return wxString(tool.m_pszImageStem) + "_cold.png";
}

bool CMainFrameToolBar::initialize(CDataManager* pDataManager, wxToolBar* pToolBar)
{
    m_pDataManager = pDataManager;
    m_pToolBar = pToolBar;
    return true;
}

wxString CMainFrameToolBar::getImageDirPath() const
{
    // Without a data manager the path is empty, and loadImages then fails on the first tool.
    return m_pDataManager ? m_pDataManager->getResourcesImageTypeDirPath(kImageTypeDir) : wxString();
}

bool CMainFrameToolBar::create()
{
    // Images load first, so a missing file leaves the toolbar empty. Realize runs only after every
    // image loaded and every tool was added.
    if (!m_pToolBar || !loadImages() || !buildToolBar())
        return false;
    return m_pToolBar->Realize();
}

bool CMainFrameToolBar::loadImages()
{
    const wxString strDir = getImageDirPath();
    for (int nTool = 0; nTool < kNumTools; ++nTool) {
        const wxString strName = coldImageFileName(kTools[nTool]);
        const wxString strPath = wxFileName(strDir, strName).GetFullPath();
        wxImage& image = m_images[nTool][eCold];
        bool bLoaded = false;
        // An empty folder or an absent file is never opened. wxLogNull keeps the toolkit's own
        // error log quiet, so only the message below reaches the user.
        if (!strDir.empty() && wxFileName::FileExists(strPath)) {
            wxLogNull noLog;
            bLoaded = image.LoadFile(strPath, wxBITMAP_TYPE_ANY) && image.IsOk();
        }
        if (!bLoaded) {
            // Stops at the first failure. Images loaded before it stay in m_images.
            CUserMessageSeam::show("Failed to load " + strName, wxString(), wxOK | wxCENTRE);
            return false;
        }
    }
    return true;
}

bool CMainFrameToolBar::buildToolBar()
{
    // The bitmap size must be set before the first tool is added.
    m_pToolBar->SetToolBitmapSize(wxSize(kToolBitmapSize, kToolBitmapSize));
    for (int nTool = 0; nTool < kToolsBeforeControls; ++nTool)
        addTool(kTools[nTool], nTool);
    addControls();
    for (int nTool = kToolsBeforeControls; nTool < kNumTools; ++nTool)
        addTool(kTools[nTool], nTool);
    return true;
}

void CMainFrameToolBar::addTool(const CToolInfo& tool, int nTool)
{
    // The tool gets the menu command's id, no label and no disabled bitmap (wxNullBitmap).
    m_pToolBar->AddTool(T::getMenuCommandId(tool.m_nIndex), wxString(), wxBitmap(m_images[nTool][eCold]),
                        wxNullBitmap, tool.m_bCheck ? wxITEM_CHECK : wxITEM_NORMAL, tool.m_pszTooltip, wxString());
}

void CMainFrameToolBar::addControls()
{
    auto addSpacer = [this](const char* pszText) {
        m_pToolBar->AddControl(new wxStaticText(m_pToolBar, wxID_ANY, pszText));
    };
    auto makeLabel = [this](int nIndex, const char* pszWidest) {
        // Each label is created showing its widest text. wxST_NO_AUTORESIZE stops it from
        // shrinking when shorter text replaces that text.
        auto* pLabel = new wxStaticText(m_pToolBar, T::getToolBarControlId(nIndex), pszWidest, wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        // The best size is measured while the widest text is shown, so this minimum fits every
        // later value.
        pLabel->SetMinSize(pLabel->GetBestSize());
        return pLabel;
    };

    addSpacer("  ");
    // The gauge runs from 0 to kGaugeRange, at a fixed 85 by 20.
    m_pGauge = new wxGauge(m_pToolBar, T::getToolBarControlId(T::eCtrlGauge), kGaugeRange, wxDefaultPosition,
                           wxSize(85, 20), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_pToolBar->AddControl(m_pGauge);
    addSpacer("  ");
    m_pPercentLabel = makeLabel(T::eCtrlPercentLabel, kPercentWidestText);
    m_pToolBar->AddControl(m_pPercentLabel);
    addSpacer("    ");
    m_pPageLabel = makeLabel(T::eCtrlPageLabel, kPageWidestText);
    m_pToolBar->AddControl(m_pPageLabel);
    addSpacer("    ");
    m_pSpeedLabel = makeLabel(T::eCtrlSpeedLabel, kSpeedWidestText);
    m_pToolBar->AddControl(m_pSpeedLabel);
    addSpacer("  ");
    // What the labels show before the first document.
    m_pPercentLabel->SetLabel(" 50 %");
    m_pPageLabel->SetLabel("Pg: 100");
    m_pSpeedLabel->SetLabel("WPM: 800");
}

void CMainFrameToolBar::setPercent(int nPercent)
{
    if (!m_pGauge)
        return;
    // The gauge value is clamped, but the label keeps the raw number. For example, 130 puts the
    // gauge at 100 and shows " 130 % ", and -5 gives 0 and " -5 % ".
    const int nValue = nPercent < 0 ? 0 : nPercent > kGaugeRange ? kGaugeRange : nPercent;
    if (m_pGauge->GetValue() != nValue)
        m_pGauge->SetValue(nValue);
    setLabelText(m_pPercentLabel, wxString::Format(" %d %% ", nPercent));
}

void CMainFrameToolBar::setPageNum(int nPageNum)
{
    if (m_pPageLabel)
        setLabelText(m_pPageLabel, wxString::Format("Pg: %d", nPageNum));
}

void CMainFrameToolBar::setSpeed(int nSpeed)
{
    if (m_pSpeedLabel)
        setLabelText(m_pSpeedLabel, wxString::Format("WPM: %d", nSpeed));
}

void CMainFrameToolBar::resetInfo()
{
    // Shows " 0 % ", "Pg: 0" and "WPM: 0", with the gauge empty.
    setPercent(0);
    setPageNum(0);
    setSpeed(0);
}
