/*
 * Builds the turbo-view toolbar: a background picture with picture buttons at fixed pixel
 * positions taken from the kButtons table. Each button has a normal and a hover image loaded from
 * the resource images. initialize loads every image first and then creates the buttons. The panel
 * sizes itself to the background picture and paints that picture itself instead of erasing. Pause
 * and Continue share one position, and setPausedState and setRunningState show one of the two at a
 * time.
 */
#include "app/TVToolBar.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"
#include "velmogui/VelmoCheckedButton.h"

const char CTVToolBarPanel::kImagesSubDir[] = "turboview_toolbar";
const char CTVToolBarPanel::kBackgroundImageName[] = "background.jpg";

// Pause and Continue sit at the same point (95, 9); only one of them is shown at a time.
const CTVToolBarPanel::CButtonInfo CTVToolBarPanel::kButtons[kNumButtons] = {
    {"Back Paragraph", 12, 9, "back_para_cold.jpg", "back_para_hot.jpg"},
    {"Back Sentence", 39, 9, "back_sentence_cold.jpg", "back_sentence_hot.jpg"},
    {"Stop", 66, 9, "stop_cold.jpg", "stop_hot.jpg"},
    {"Pause", 95, 9, "pause_cold.jpg", "pause_hot.jpg"},
    {"Continue", 95, 9, "continue_cold.jpg", "continue_hot.jpg"},
    {"Forward Paragraph", 126, 9, "fwd_para_cold.jpg", "fwd_para_hot.jpg"},
    {"Increase Speed", 197, 7, "speed_up_cold.jpg", "speed_up_hot.jpg"},
    {"Decrease Speed", 197, 28, "speed_down_cold.jpg", "speed_down_hot.jpg"},
    {"Create User Note", 235, 7, "user_note_cold.jpg", "user_note_hot.jpg"},
    {"Create Dog-ear", 274, 7, "dogear_cold.jpg", "dogear_hot.jpg"},
    {"Highlite", 313, 7, "highlight_cold.jpg", "highlight_hot.jpg"},
    {"Save To File", 351, 7, "save_cold.jpg", "save_hot.jpg"},
    {"Help", 390, 7, "help_cold.jpg", "help_hot.jpg"},
};

wxBEGIN_EVENT_TABLE(CTVToolBarPanel, wxPanel)
    EVT_ERASE_BACKGROUND(CTVToolBarPanel::OnEraseBackground)
    EVT_PAINT(CTVToolBarPanel::OnPaint)
wxEND_EVENT_TABLE()

CTVToolBarPanel::CTVToolBarPanel(wxWindow* pParent, wxWindowID id)
{
    // Runs before Create so the members start cleared; the destructor runs it again to drop the
    // images and the bitmap.
    zeroInit();
    // The background picture is painted whole in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxPanel::Create(pParent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "tvToolBar");
    SetBackgroundColour(CVelmoColours::kBlack);
}

CTVToolBarPanel::~CTVToolBarPanel()
{
    zeroInit();
}

void CTVToolBarPanel::zeroInit()
{
    m_pDataManager = NULL;
    for (wxImage& image : m_arrImages)
        image.Destroy();
    m_backgroundBitmap = wxBitmap();
    for (CVelmoCheckedButton*& pButton : m_arrButtons)
        pButton = NULL;  // children: the toolkit destroys them
}

bool CTVToolBarPanel::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;
    if (!loadImages())
        return false;
    createButtons();
    return true;
}

bool CTVToolBarPanel::loadImages()
{
    const wxString strDir = m_pDataManager->getResourcesImageTypeDirPath(kImagesSubDir);
    wxLogNull noToolkitMessage;  // the user is told once, below
    for (int i = 0; i < kNumImages; ++i) {
        // Index 0 is the background, then two images per button: odd indices hold the normal image
        // and even ones the hover image. For i = 5: (5 - 1) / 2 = 2 and 5 is odd, so this is
        // Stop's normal image.
        const char* pszName =
            i == 0 ? kBackgroundImageName
                   : (i % 2 ? kButtons[(i - 1) / 2].m_pszNormalImage : kButtons[(i - 1) / 2].m_pszHoverImage);
        const wxString strPath = wxFileName(strDir, pszName).GetFullPath();
        // The first missing or unreadable file shows its name and stops the loading, leaving the
        // images after it unloaded.
        if (!wxFileName::FileExists(strPath) || !m_arrImages[i].LoadFile(strPath, wxBITMAP_TYPE_ANY) ||
            !m_arrImages[i].IsOk()) {
            CUserMessageSeam::show(wxString("Failed to load ") + pszName, wxString(), wxOK | wxCENTRE);
            return false;
        }
    }
    m_backgroundBitmap = wxBitmap(m_arrImages[0]);
    return true;
}

void CTVToolBarPanel::createButtons()
{
    // Button i uses images 1 + 2i and 2 + 2i, the pair that loadImages loaded for it.
    for (int i = 0; i < kNumButtons; ++i) {
        // No checked picture: a toolbar button never stays drawn checked.
        m_arrButtons[i] = new CVelmoCheckedButton(this, getButtonId(i), m_arrImages[1 + 2 * i],
                                                  m_arrImages[2 + 2 * i], wxImage(), wxString(),
                                                  wxPoint(kButtons[i].m_nX, kButtons[i].m_nY), wxDefaultSize, 0);
        m_arrButtons[i]->SetToolTip(kButtons[i].m_pszToolTip);
    }
    // Starts in the running state: Pause is visible and Continue is hidden.
    m_arrButtons[eContinue]->Hide();
    InvalidateBestSize();
    // InvalidateBestSize drops any cached best size, so the panel takes the background picture's
    // size from DoGetBestSize.
    SetSize(GetBestSize());
}

CVelmoCheckedButton* CTVToolBarPanel::getButton(int nIndex) const
{
    // NULL for an index out of range, and for any index before createButtons has run.
    return nIndex >= 0 && nIndex < kNumButtons ? m_arrButtons[nIndex] : NULL;
}

void CTVToolBarPanel::setPausedState()
{
    // Nothing to swap before the buttons exist.
    if (!m_arrButtons[ePause])
        return;
    m_arrButtons[ePause]->Hide();
    m_arrButtons[eContinue]->Show();
}

void CTVToolBarPanel::setRunningState()
{
    if (!m_arrButtons[ePause])
        return;
    m_arrButtons[eContinue]->Hide();
    m_arrButtons[ePause]->Show();
}

wxSize CTVToolBarPanel::DoGetBestSize() const
{
    if (m_arrImages[0].IsOk())
        return wxSize(m_arrImages[0].GetWidth(), m_arrImages[0].GetHeight());
    return wxPanel::DoGetBestSize();
}

void CTVToolBarPanel::OnEraseBackground(wxEraseEvent&)
{
    // Nothing: the picture is painted in OnPaint.
}

void CTVToolBarPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    // Clearing with the background colour first fills whatever the picture does not cover; the
    // picture is then drawn with its mask, if it has one.
    dc.Clear();
    if (m_backgroundBitmap.IsOk())
        dc.DrawBitmap(m_backgroundBitmap, 0, 0, true);
}
