// The turbo view: construction, children, layout and everything the
// engine sends (the reading controls are in TurboViewReading.cpp).
#include "app/TurboView.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/mediactrl.h>

#include "app/TVToolBar.h"
#include "app/TurboViewFont.h"
#include "app/TurboViewSound.h"
#include "app/TurboWordCtrl.h"
#include "flashcore/TurboManager.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"
#include "velmogui/VelmoStaticCtrl.h"

// Subdirectory name passed to getResourcesImageTypeDirPath in loadImages; the default background
// and the five marker pictures are all looked up in it.
const char CTurboViewPanel::kImagesSubDir[] = "jpg";
const char CTurboViewPanel::kDefaultBackgroundName[] = "turbobackground.jpg";
// Indexed by eMarkerKind, so the order must stay course, glossary, quor, user, dog-ear: loadImages
// reads the pictures in this order and createControls gives button i the picture i.
const char* const CTurboViewPanel::kMarkerImageNames[kNumMarkerKinds] = {
    "course_note_2.jpg", "glossary_note_2.jpg", "quor_note_2.jpg", "user_note_2.jpg", "dogear_graphic.jpg"};
// One tooltip per marker kind, in the same eMarkerKind order as the picture names above;
// createControls sets tooltip i on button i.
const char* const CTurboViewPanel::kMarkerToolTips[kNumMarkerKinds] = {"Course Note", "Glossary Note", "Quor Note",
                                                                        "User Note", "Dog-ear"};
// Set at each start by prepareForStart through setPrompt. createControls sizes the prompt label to
// the paused prompt, the longer text, before switching the label to this one.
const char CTurboViewPanel::kRunningPrompt[] = "Click to Pause (Spacebar for Paragraph View)";
const char CTurboViewPanel::kPausedPrompt[] = "Paused. Click to Continue (Spacebar for Paragraph View)";

namespace {

// Face used for all labels through CTurboViewFont::make. fitLabelTo covers desktops that render it
// wider than the fixed sizes allow.
const char kLabelFaceName[] = "Arial";

// Any kind that is not one of the four note kinds falls to the default branch, so eDogear and
// every unexpected value get the dog-ear colour.
const wxColour& markerColour(CTurboViewPanel::eMarkerKind eKind)
{
    switch (eKind) {
    case CTurboViewPanel::eCourseNote:
        return CVelmoColours::kCourseNoteColour;
    case CTurboViewPanel::eGlossaryNote:
        return CVelmoColours::kGlossaryNoteColour;
    case CTurboViewPanel::eQuorNote:
        return CVelmoColours::kQuorNoteColour;
    case CTurboViewPanel::eUserNote:
        return CVelmoColours::kUserNoteColour;
    default:
        return CVelmoColours::kDogearColour;
    }
}

// A marker button that does not take the focus from the view.
class CMarkerButton : public wxBitmapButton {
public:
    // wxBU_AUTODRAW with no border draws just the marker picture.
    CMarkerButton(wxWindow* pParent, wxWindowID id, const wxBitmap& bitmap)
        : wxBitmapButton(pParent, id, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW | wxBORDER_NONE)
    {
    }
    // Both overrides keep the keyboard focus on the panel, where the reading keys are handled,
    // even after a marker button is clicked.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

// The label grows (never shrinks) to hold the sample in its font with a
// small margin: a desktop without the named face measures wider than it.
void fitLabelTo(CVelmoStaticCtrl* pLabel, const wxString& strSample)
{
    // Example: a 100x25 label with a sample measuring 90x18 stays at max(100, 98) by max(25, 22),
    // that is 100x25. A sample 120 wide gives a width of 128.
    wxClientDC dc(pLabel);
    dc.SetFont(pLabel->GetFont());
    const wxSize text = dc.GetTextExtent(strSample);
    const wxSize size = pLabel->GetSize();
    pLabel->SetSize(std::max(size.GetWidth(), text.GetWidth() + 8), std::max(size.GetHeight(), text.GetHeight() + 4));
}

}  // namespace

// Pause and video messages share the continue handler, and done shares the stop handler. Only the
// four note markers have button entries of their own: the dog-ear marker and the toolbar buttons
// (ids from 330) land in OnToolBarButton through the wxID_ANY entry. Timer events of every id go
// to OnTimer, which tells them apart by id.
wxBEGIN_EVENT_TABLE(CTurboViewPanel, wxPanel)
    EVT_ERASE_BACKGROUND(CTurboViewPanel::OnEraseBackground)
    EVT_PAINT(CTurboViewPanel::OnPaint)
    EVT_SIZE(CTurboViewPanel::OnSize)
    EVT_KEY_DOWN(CTurboViewPanel::OnKeyDown)
    EVT_KEY_UP(CTurboViewPanel::OnKeyUp)
    EVT_CHAR(CTurboViewPanel::OnChar)
    EVT_LEFT_DOWN(CTurboViewPanel::onLeftDown)
    EVT_LEFT_DCLICK(CTurboViewPanel::OnLeftDoubleClick)
    EVT_MOTION(CTurboViewPanel::onMouseMotion)
    EVT_TIMER(wxID_ANY, CTurboViewPanel::OnTimer)
    EVT_BUTTON(CTurboViewPanel::eFirstMarkerButtonId + CTurboViewPanel::eCourseNote, CTurboViewPanel::OnMarkerButton)
    EVT_BUTTON(CTurboViewPanel::eFirstMarkerButtonId + CTurboViewPanel::eGlossaryNote, CTurboViewPanel::OnMarkerButton)
    EVT_BUTTON(CTurboViewPanel::eFirstMarkerButtonId + CTurboViewPanel::eQuorNote, CTurboViewPanel::OnMarkerButton)
    EVT_BUTTON(CTurboViewPanel::eFirstMarkerButtonId + CTurboViewPanel::eUserNote, CTurboViewPanel::OnMarkerButton)
    EVT_MENU(CTurboViewPanel::eSpeedIncreaseId, CTurboViewPanel::onSpeedIncrease)
    EVT_MENU(CTurboViewPanel::eSpeedDecreaseId, CTurboViewPanel::onSpeedDecrease)
    EVT_MENU(CTurboViewPanel::eReturnToPreviousAppId, CTurboViewPanel::onReturnToPreviousApp)
    EVT_MENU(CTurboViewPanel::eNextEmailItemId, CTurboViewPanel::onNextEmailItem)
    EVT_MENU(CTurboViewPanel::eNextEmailItemAttachmentId, CTurboViewPanel::onNextEmailItemAttachment)
    EVT_BUTTON(wxID_ANY, CTurboViewPanel::OnToolBarButton)
    EVT_MEDIA_FINISHED(CTurboViewPanel::eMediaCtrlId, CTurboViewPanel::OnMediaIgnored)
    EVT_MEDIA_STOP(CTurboViewPanel::eMediaCtrlId, CTurboViewPanel::OnMediaIgnored)
    EVT_MEDIA_LOADED(CTurboViewPanel::eMediaCtrlId, CTurboViewPanel::OnMediaLoaded)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_START_MSG, CTurboViewPanel::onTurboCommandStart)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_CONTINUE_MSG, CTurboViewPanel::onTurboCommandContinue)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_PAUSE_MSG, CTurboViewPanel::onTurboCommandContinue)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_VIDEO_MSG, CTurboViewPanel::onTurboCommandContinue)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STOP_MSG, CTurboViewPanel::onTurboCommandStop)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_DONE_MSG, CTurboViewPanel::onTurboCommandStop)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, CTurboViewPanel::onTurboCommandDefaultBackground)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_BACKGROUND_MSG, CTurboViewPanel::onTurboCommandBackground)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_TEXT_COLOUR_MSG, CTurboViewPanel::onTurboCommandTextColour)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, CTurboViewPanel::onTurboCommandResetTextColour)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_WORD_MSG, CTurboViewPanel::onTurboCommandWord)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_SOUND_MSG, CTurboViewPanel::onTurboCommandSound)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_BGRAPHIC_MSG, CTurboViewPanel::onTurboCommandBGraphic)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, CTurboViewPanel::onTurboCommandCourseNote)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, CTurboViewPanel::onTurboCommandGlossaryNote)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_QUOR_NOTE_MSG, CTurboViewPanel::onTurboCommandQuorNote)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_USER_NOTE_MSG, CTurboViewPanel::onTurboCommandUserNote)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_DOGEAR_MSG, CTurboViewPanel::onTurboCommandDogear)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_PAGE_NUM_MSG, CTurboViewPanel::onTurboCommandPageNum)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_SPEED_MSG, CTurboViewPanel::onTurboCommandSpeed)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, CTurboViewPanel::onTurboCommandStyleBold)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, CTurboViewPanel::onTurboCommandStyleHighlight)
wxEND_EVENT_TABLE()

// ---- Construction ------------------------------------------------------------

CTurboViewPanel::CTurboViewPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size, long lStyle)
    : m_renderedFallbackTimer(this, eRenderedFallbackTimerId)
{
    // Runs before Create, so every pointer is NULL before the first event can arrive.
    // layoutControls returns at once while the word control pointer is NULL, which matters because
    // Create can already send a size event.
    zeroInit();
    // The background is painted whole in OnPaint. Every key comes to the
    // panel as a character, arrows included.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Removing wxTAB_TRAVERSAL keeps Tab from being used to move the focus among the children.
    wxPanel::Create(pParent, id, pos, size, (lStyle & ~wxTAB_TRAVERSAL) | wxWANTS_CHARS, "turboViewPanel");
    SetBackgroundColour(CVelmoColours::kBlack);
    // Each timer sends its own id, eFirstMarkerTimerId + i. OnTimer uses that id to tell the
    // timers apart, and startTimer, stopTimer and isTimerRunning subtract the same base to find
    // the array slot.
    for (int i = 0; i < kNumTimers; ++i)
        m_arrTimers[i].SetOwner(this, eFirstMarkerTimerId + i);
}

// The timers are stopped first, so none of them can fire into a panel that is being destroyed.
CTurboViewPanel::~CTurboViewPanel()
{
    for (wxTimer& timer : m_arrTimers)
        timer.Stop();
    m_renderedFallbackTimer.Stop();
    // An engine that still waits for a paint is let go.
    answerPending(false);
    // The observer lambda captures this, so it is cleared before the panel goes away.
    if (m_pTurboWordCtrl)
        m_pTurboWordCtrl->setPaintObserver(nullptr);
}

void CTurboViewPanel::zeroInit()
{
    // Vertical word positions as percent of the client height, picked by m_nWordLocation. The
    // default index 1 places the word's centre at 20% of the height.
    const unsigned int arrLocations[kNumWordLocations] = {10, 20, 30, 40};
    std::copy(arrLocations, arrLocations + kNumWordLocations, m_arrLocations);
    m_pDataManager = NULL;
    m_pTurboManager = NULL;
    m_pTurboWordCtrl = NULL;
    // Destroyed images report !IsOk, which is what rescaleBackground checks before it builds a
    // bitmap.
    m_defaultBackground.Destroy();
    m_workingBackground.Destroy();
    m_backgroundBitmap = wxBitmap();
    for (wxImage& image : m_arrMarkerImages)
        image.Destroy();
    m_nWordLocation = 1;
    m_pMediaCtrl = NULL;
    m_pSpeedLabel = NULL;
    m_pPromptLabel = NULL;
    m_pPageLabel = NULL;
    m_pProgressGauge = NULL;
    for (int i = 0; i < kNumMarkerKinds; ++i) {
        m_arrMarkerButtons[i] = NULL;
        m_arrMarkerNodes[i] = NULL;
    }
    m_pMarkerLabel = NULL;
    m_pToolBar = NULL;
    // The blank cursor hides the pointer while reading; the cursor timer returns to it after mouse
    // motion.
    m_blankCursor = wxCursor(wxCURSOR_BLANK);
    m_bAlwaysShowInfoCtrls = false;
    m_bSpeedDoubled = false;
    m_bMotionGuard = false;
    m_pNavigationAnchor = NULL;
    m_pCurrentNode = NULL;
    m_strLastWord.clear();
}

// Order matters here. The marker buttons are built from the marker pictures, so loadImages must
// succeed before createControls runs. The size is taken from the parent before the single layout
// pass, so the first layout uses the real client area.
bool CTurboViewPanel::initialize(CDataManager* pDataManager, CTurboManager* pTurboManager)
{
    m_pDataManager = pDataManager;
    m_pTurboManager = pTurboManager;
    if (!loadImages())
        return false;
    if (!createControls())
        return false;
    if (GetParent())
        SetSize(GetParent()->GetClientSize());
    layoutControls();
    return true;
}

// arrTargets and arrNames are parallel arrays: entry i is loaded from name i. The loop stops at
// the first failure and leaves the images after it unloaded.
bool CTurboViewPanel::loadImages()
{
    const wxString strDir = m_pDataManager->getResourcesImageTypeDirPath(kImagesSubDir);
    wxImage* const arrTargets[] = {&m_defaultBackground,          &m_arrMarkerImages[eCourseNote],
                                   &m_arrMarkerImages[eGlossaryNote], &m_arrMarkerImages[eQuorNote],
                                   &m_arrMarkerImages[eUserNote],     &m_arrMarkerImages[eDogear]};
    const char* const arrNames[] = {kDefaultBackgroundName, kMarkerImageNames[0], kMarkerImageNames[1],
                                    kMarkerImageNames[2],   kMarkerImageNames[3], kMarkerImageNames[4]};
    // wxLogNull silences the toolkit's own messages only while it is in scope, that is for the
    // whole loop.
    wxLogNull noToolkitMessage;  // the user is told once, below
    for (size_t i = 0; i < std::size(arrNames); ++i) {
        const wxString strPath = wxFileName(strDir, arrNames[i]).GetFullPath();
        if (!wxFileName::FileExists(strPath) || !arrTargets[i]->LoadFile(strPath, wxBITMAP_TYPE_ANY) ||
            !arrTargets[i]->IsOk()) {
            CUserMessageSeam::show(wxString("Failed to load ") + arrNames[i], wxString(), wxOK | wxCENTRE);
            return false;
        }
    }
    // A deep copy, so a later change to the working background never touches the default. The
    // default-background command copies it again for the same reason.
    m_workingBackground = m_defaultBackground.Copy();
    return true;
}

// Only the word control's initialize result decides the return value; a missing media back end or
// toolbar pictures do not fail the view. Every control starts hidden and is shown by the reading
// code.
bool CTurboViewPanel::createControls()
{
    const wxFont labelFont = CTurboViewFont::make(kLabelFaceName, 12, wxFONTWEIGHT_NORMAL, wxFONTFAMILY_SWISS);
    const long lCentred = wxALIGN_CENTRE | wxALIGN_CENTRE_VERTICAL;

    m_pTurboWordCtrl = new CTurboWordCtrl(this, eWordCtrlId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_pTurboWordCtrl->SetLabel("Icons");
    // The observer feeds onWordCtrlPainted, which answers an engine event that is waiting on a
    // word-control paint.
    m_pTurboWordCtrl->setPaintObserver([this](const wxString&) { onWordCtrlPainted(); });
    // Kept until the end, so the other controls are created even when the word control fails.
    const bool bWordCtrlReady = m_pTurboWordCtrl->initialize(m_pDataManager);

    // Sound only: a media control that is never shown. A desktop without
    // a media back end reads on without sound.
    if (CTurboViewSound::canPlay()) {
        wxLogNull noBackendMessage;
        // Two-step creation, so a failed Create can be undone with delete. Every later sound path
        // checks m_pMediaCtrl for NULL.
        m_pMediaCtrl = new wxMediaCtrl();
        if (!m_pMediaCtrl->Create(this, eMediaCtrlId, wxString(), wxDefaultPosition, wxSize(1, 1), 0, wxString(),
                                  wxDefaultValidator, "mediaCtrl")) {
            delete m_pMediaCtrl;
            m_pMediaCtrl = NULL;
        } else {
            m_pMediaCtrl->Hide();
        }
    }

    m_pSpeedLabel = new CVelmoStaticCtrl(this, eSpeedLabelId, "XXX WPM", wxDefaultPosition, wxSize(100, 25), lCentred);
    m_pSpeedLabel->setDrawBackgroundFlag(true);
    m_pSpeedLabel->SetForegroundColour(CVelmoColours::kWhite);
    m_pSpeedLabel->SetBackgroundColour(CVelmoColours::kDarkGray);
    m_pSpeedLabel->SetFont(labelFont);
    // The label is sized for the sample text, not the placeholder. updateSpeedLabel then puts in
    // the real speed if the turbo manager is already set.
    fitLabelTo(m_pSpeedLabel, "950 WPM");
    m_pSpeedLabel->Hide();
    updateSpeedLabel();

    // Sized twice. First to the text extent of the paused prompt plus 10, then fitLabelTo, which
    // only grows. Example: a 400-pixel text gives 410, and fitLabelTo keeps max(410, 408) = 410.
    m_pPromptLabel = new CVelmoStaticCtrl(this, ePromptLabelId, kPausedPrompt, wxDefaultPosition, wxSize(10, 25),
                                          lCentred);
    m_pPromptLabel->SetForegroundColour(CVelmoColours::kTurboWordTextColorYellow);
    m_pPromptLabel->SetFont(labelFont);
    {
        wxClientDC dc(m_pPromptLabel);
        dc.SetFont(labelFont);
        m_pPromptLabel->SetSize(dc.GetTextExtent(kPausedPrompt).GetWidth() + 10, 25);
    }
    fitLabelTo(m_pPromptLabel, kPausedPrompt);
    m_pPromptLabel->SetLabel(kRunningPrompt);
    m_pPromptLabel->Hide();

    m_pPageLabel = new CVelmoStaticCtrl(this, ePageLabelId, "Pg. 5", wxDefaultPosition, wxSize(75, 25), lCentred);
    m_pPageLabel->setDrawBackgroundFlag(true);
    m_pPageLabel->SetForegroundColour(CVelmoColours::kWhite);
    m_pPageLabel->SetBackgroundColour(CVelmoColours::kDarkGray);
    m_pPageLabel->SetFont(labelFont);
    // The largest page number the label can show, because onTurboCommandPageNum cuts the value to
    // 16 bits.
    fitLabelTo(m_pPageLabel, "Pg. 65535");
    m_pPageLabel->Hide();

    // Range 0 to 100 matches updateProgress, which clamps the percent to 100.
    m_pProgressGauge = new wxGauge(this, eGaugeId, 100, wxDefaultPosition, wxSize(75, 25),
                                   wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_pProgressGauge->SetValue(50);
    m_pProgressGauge->SetBackgroundColour(CVelmoColours::kDarkGray);
    m_pProgressGauge->Hide();

    m_pMarkerLabel = new CVelmoStaticCtrl(this, eMarkerLabelId, "{Dog005}", wxDefaultPosition, wxSize(60, 20),
                                          lCentred);
    m_pMarkerLabel->setDrawBackgroundFlag(true);
    m_pMarkerLabel->SetForegroundColour(CVelmoColours::kBlack);
    m_pMarkerLabel->SetFont(CTurboViewFont::make(kLabelFaceName, 10, wxFONTWEIGHT_BOLD, wxFONTFAMILY_SWISS));
    // Sized for a four-digit dog-ear; formatMarker pads to at least three digits, so larger
    // numbers show wider.
    fitLabelTo(m_pMarkerLabel, "{Dog0000}");
    m_pMarkerLabel->Hide();

    // One button per marker kind, in enum order. Each button's picture comes from the marker
    // images, which initialize has already loaded.
    for (int i = 0; i < kNumMarkerKinds; ++i) {
        m_arrMarkerButtons[i] = new CMarkerButton(this, eFirstMarkerButtonId + i, wxBitmap(m_arrMarkerImages[i]));
        m_arrMarkerButtons[i]->SetToolTip(kMarkerToolTips[i]);
        m_arrMarkerButtons[i]->Hide();
    }

    // A toolbar without its pictures has no buttons; the view goes on
    // without them.
    m_pToolBar = new CTVToolBarPanel(this, eToolBarId);
    // The result is ignored, as the comment above allows: the toolbar is still created, positioned
    // and hidden.
    m_pToolBar->initialize(m_pDataManager);
    m_pToolBar->Hide();

    // Builds the first background bitmap at the current client size; an empty client area leaves
    // it empty.
    rescaleBackground();
    return bWordCtrlReady;
}

void CTurboViewPanel::setWordLocation(int nWordLocation)
{
    // An index outside 0 to kNumWordLocations - 1 is ignored. A valid one takes effect at the next
    // layoutControls.
    if (nWordLocation >= 0 && nWordLocation < kNumWordLocations)
        m_nWordLocation = nWordLocation;
}

wxString CTurboViewPanel::formatMarker(eMarkerKind eKind, long lNumber)
{
    // Example: eUserNote with 7 gives "{N007}". eDogear with 1234 gives "{Dog1234}", because %03ld
    // pads but does not cut.
    return wxString::Format("{%s%03ld}", eKind == eDogear ? "Dog" : "N", lNumber);
}

bool CTurboViewPanel::isTimerRunning(int nTimerId) const
{
    // The fallback timer is a separate member. Other ids map into m_arrTimers, and an id outside
    // that range reports false.
    if (nTimerId == eRenderedFallbackTimerId)
        return m_renderedFallbackTimer.IsRunning();
    const int nIndex = nTimerId - eFirstMarkerTimerId;
    return nIndex >= 0 && nIndex < kNumTimers && m_arrTimers[nIndex].IsRunning();
}

void CTurboViewPanel::startTimer(int nTimerId, int nMillisecs)
{
    // The id must be one of the kNumTimers ids starting at eFirstMarkerTimerId. StartOnce makes
    // each timer one-shot, so OnTimer never sees a repeat.
    m_arrTimers[nTimerId - eFirstMarkerTimerId].StartOnce(nMillisecs);
}

void CTurboViewPanel::stopTimer(int nTimerId)
{
    m_arrTimers[nTimerId - eFirstMarkerTimerId].Stop();
}

void CTurboViewPanel::takeFocus()
{
    // The panel itself, never one of its children. On GTK the toolkit's
    // navigation marks a panel that has focusable children as unable to
    // take the focus itself, and the reading keys would then reach no
    // window at all. A hidden panel takes nothing: a timer of the last
    // reading that fires after the stop would take the keyboard from the
    // view the user sees.
    if (!IsShownOnScreen())
        return;
    SetCanFocus(true);
    SetFocusIgnoringChildren();
}

// ---- Layout ------------------------------------------------------------------

void CTurboViewPanel::layoutControls()
{
    // Before createControls has run there is nothing to place.
    if (!m_pTurboWordCtrl)
        return;
    const wxSize client = GetClientSize();
    const int W = client.GetWidth(), H = client.GetHeight();

    // Marker column, top right.
    int m = m_pMarkerLabel->GetSize().GetWidth();
    for (wxBitmapButton* pButton : m_arrMarkerButtons)
        m = std::max(m, pButton->GetSize().GetWidth());
    int x = W - m - 20, y = 20;
    m_pMarkerLabel->Move(x, y);
    y += m_pMarkerLabel->GetSize().GetHeight() + 10;
    // The buttons are centred under the label using the user-note button's width. Example: label
    // 80 and button 40 move x right by 20.
    x += (m_pMarkerLabel->GetSize().GetWidth() - m_arrMarkerButtons[eUserNote]->GetSize().GetWidth()) / 2;
    // The buttons run top to bottom in the order user, dog-ear, course, glossary, quor, each 10
    // pixels below the one before.
    for (eMarkerKind eKind : {eUserNote, eDogear, eCourseNote, eGlossaryNote, eQuorNote}) {
        m_arrMarkerButtons[eKind]->Move(x, y);
        y += m_arrMarkerButtons[eKind]->GetSize().GetHeight() + 10;
    }

    // Word control: its fonts follow its new width before its height is
    // measured, so a wider control never clips a taller font.
    const int w = W * 75 / 100;
    // Example: W = 1000 gives w = 750. The height is kept at least 1, so the control never gets a
    // zero height while setupFonts measures it.
    const wxSize old = m_pTurboWordCtrl->GetSize();
    if (w != old.GetWidth())
        m_pTurboWordCtrl->SetSize(w, std::max(old.GetHeight(), 1));
    m_pTurboWordCtrl->setupFonts();
    // The word band is 110% of the text height. Example: text 60 high gives h = 66.
    const int h = m_pTurboWordCtrl->getTextHeight() * 110 / 100;
    const int p = static_cast<int>(m_arrLocations[m_nWordLocation]);
    // The word is centred on p percent of the height, but never starts above 40. Example: H = 800
    // and p = 20 give 160 - 33 = 127.
    const int nWordTop = std::max(p * H / 100 - h / 2, 40);
    // The word control is centred horizontally: (W - w - 40) / 2 + 20 equals (W - w) / 2. Example:
    // (1000 - 750 - 40) / 2 + 20 = 125.
    const int nWordLeft = (W - w - 40) / 2 + 20;
    m_pTurboWordCtrl->Move(nWordLeft, nWordTop);
    m_pTurboWordCtrl->SetSize(w, h);

    // Information bar, bottom.
    wxWindow* const arrInfo[] = {m_pSpeedLabel, m_pPromptLabel, m_pPageLabel, m_pProgressGauge};
    int hmax = 0, nWidths = 0;
    for (wxWindow* pWindow : arrInfo) {
        hmax = std::max(hmax, pWindow->GetSize().GetHeight());
        nWidths += pWindow->GetSize().GetWidth();
    }
    // J is the spare width split into two gaps: 70 covers the 20 margin on each side and three
    // 10-pixel gaps. Example: W = 1000 with widths 100 + 450 + 90 + 75 = 715 gives J = 107. Speed
    // then sits at 20, prompt at 237, page at 804 and gauge at 904. A client narrower than the
    // widths plus 70 makes J negative, and the controls overlap.
    const int J = (W - nWidths - 70) / 2;
    // Every item is placed at the same top, from the tallest one, 20 pixels above the bottom edge.
    const int yInfo = H - hmax - 20;
    x = 20;
    m_pSpeedLabel->Move(x, yInfo);
    x += m_pSpeedLabel->GetSize().GetWidth() + J + 10;
    m_pPromptLabel->Move(x, yInfo);
    x += m_pPromptLabel->GetSize().GetWidth() + J + 10;
    m_pPageLabel->Move(x, yInfo);
    x += m_pPageLabel->GetSize().GetWidth() + 10;
    m_pProgressGauge->Move(x, yInfo);

    // Toolbar, bottom right, above the information bar.
    const wxSize bar = m_pToolBar->GetSize();
    // The toolbar keeps its own size and sits 20 pixels from the right and 20 above the
    // information bar.
    m_pToolBar->Move(W - bar.GetWidth() - 20, yInfo - bar.GetHeight() - 20);
}

void CTurboViewPanel::OnSize(wxSizeEvent& event)
{
    // Layout runs first, so the word control already has its new width when the fitting character
    // count is read below.
    layoutControls();
    rescaleBackground();
    // Going full screen finishes after the start: the engine gets the
    // length that fits the word control's new width.
    if (m_bReadingActive && m_pTurboManager && m_pTurboWordCtrl)
        m_pTurboManager->setWordDisplayLength(m_pTurboWordCtrl->getFittingCharCount());
    // The whole panel is invalidated, because the scaled background changes everywhere.
    Refresh();
    event.Skip();
}

// ---- Background --------------------------------------------------------------

void CTurboViewPanel::rescaleBackground()
{
    // With no picture or an empty client area the bitmap is emptied, and OnPaint then clears to
    // the background colour.
    const wxSize client = GetClientSize();
    if (!m_workingBackground.IsOk() || client.GetWidth() <= 0 || client.GetHeight() <= 0) {
        m_backgroundBitmap = wxBitmap();
        return;
    }
    // Scaled to the exact client size, so the picture's aspect ratio is not kept.
    m_backgroundBitmap =
        wxBitmap(m_workingBackground.Scale(client.GetWidth(), client.GetHeight(), wxIMAGE_QUALITY_BILINEAR));
}

void CTurboViewPanel::setWorkingBackground(const wxImage& image)
{
    // Every background change goes through here, so the bitmap always matches the latest picture
    // and size.
    m_workingBackground = image;
    rescaleBackground();
}

void CTurboViewPanel::OnEraseBackground(wxEraseEvent&)
{
    // Nothing: the background is painted in OnPaint.
}

void CTurboViewPanel::OnPaint(wxPaintEvent&)
{
    {
        // The DC lives in its own block, so the paint is finished before the counter moves and the
        // engine is answered.
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        if (!m_backgroundBitmap.IsOk()) {
            dc.Clear();
        } else {
            // Only what needs it: a word's repaint also passes here for
            // the band beneath the word control.
            wxMemoryDC source(m_backgroundBitmap);
            // The bitmap has the client's size, so each update rectangle is copied from the same
            // coordinates.
            for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
                const wxRect rect = it.GetRect();
                dc.Blit(rect.x, rect.y, rect.width, rect.height, &source, rect.x, rect.y);
            }
        }
    }
    // answerAfterPaint compares this counter before and after a background change to learn whether
    // a paint happened.
    ++m_nBackgroundPaints;
    // Only a wait on the background is answered here. A wait on the word control is answered by
    // onWordCtrlPainted.
    if (m_pPendingRendered && !m_bPendingOnWordCtrl)
        answerPending(true);
}

// ---- The rendered-handshake ----------------------------------------------------

void CTurboViewPanel::answerNow(const CTurboCommandEvent& event)
{
    // Events that nobody awaits need no answer, and without a turbo manager there is no one to
    // answer. The observer sees each answer before the engine is signalled.
    if (!event.isAwaited() || !m_pTurboManager)
        return;
    if (m_renderedObserver)
        m_renderedObserver(event);
    m_pTurboManager->signalGuiThreadRendered(event);
    ++m_nRenderedSignals;
}

// The pending event is moved out before it is answered, so the member is already empty. A call
// made while answering finds nothing and returns, which means each pending event is answered once.
// The fallback timer is stopped because its job is done.
void CTurboViewPanel::answerPending(bool bPainted)
{
    if (!m_pPendingRendered)
        return;
    m_renderedFallbackTimer.Stop();
    const std::unique_ptr<CTurboCommandEvent> pPending = std::move(m_pPendingRendered);
    // Counts answers given without a paint: the fallback timer, a stale event, a newer event, or
    // destruction.
    if (!bPainted)
        ++m_nUnpaintedSignals;
    answerNow(*pPending);
}

// Callers capture the paint count before drawing. Refresh plus Update usually paints at once, so
// the count has already changed. A window not shown on screen will not paint, so it is answered at
// once too. Callers answer any earlier pending event first, so only one is ever stored.
void CTurboViewPanel::answerAfterPaint(const CTurboCommandEvent& event, uint64_t nPaintsBefore, bool bWordCtrl)
{
    if (!event.isAwaited())
        return;
    // The counter and the window must match the target: the word control's own paint count, or the
    // panel's background paints.
    const uint64_t nPaintsNow = bWordCtrl ? m_pTurboWordCtrl->getPaintCount() : m_nBackgroundPaints;
    wxWindow* pShown = bWordCtrl ? static_cast<wxWindow*>(m_pTurboWordCtrl) : this;
    if (nPaintsNow != nPaintsBefore || !pShown->IsShownOnScreen()) {
        answerNow(event);
        return;
    }
    // The paint has not come yet: the next paint answers, or at the
    // latest the fallback timer, so the engine never waits for ever.
    m_pPendingRendered = std::make_unique<CTurboCommandEvent>(event);
    m_bPendingOnWordCtrl = bWordCtrl;
    m_renderedFallbackTimer.StartOnce(kRenderedFallbackMillisecs);
}

void CTurboViewPanel::onWordCtrlPainted()
{
    // Called from the word control's paint observer. It answers only a wait that is on the word
    // control.
    if (m_pPendingRendered && m_bPendingOnWordCtrl)
        answerPending(true);
}

bool CTurboViewPanel::dropIfStale(const CTurboCommandEvent& event)
{
    // An event from the current document generation goes on to its handler. Without a data manager
    // every event counts as stale.
    if (m_pDataManager && m_pDataManager->isCurrentDocumentGeneration(event.m_nDocumentGeneration))
        return false;
    // A stale event is still answered, along with any pending one, so the engine is not left
    // waiting. The caller then does nothing else with it.
    answerPending(false);
    answerNow(event);
    return true;
}

// ---- Progress, start -------------------------------------------------------------

void CTurboViewPanel::updateProgress(const CTurboCommandEvent& event)
{
    // The done event names no node: the last one shown stays current, so
    // the paragraph view lands on the last word read.
    if (event.m_pDataInfoListNode || event.GetEventType() != EVT_TURBO_COMMAND_DONE_MSG)
        m_pCurrentNode = event.m_pDataInfoListNode;
    // Example: a reported 130 percent is clamped to 100. The gauge is written only when the value
    // changes. If the percent lookup fails, the gauge keeps its old value.
    unsigned int uiPercent = 0;
    if (m_pCurrentNode && m_pDataManager->getDataNodeAsPercent(m_pCurrentNode, uiPercent)) {
        const int nPercent = static_cast<int>(std::min(uiPercent, 100u));
        if (m_pProgressGauge->GetValue() != nPercent)
            m_pProgressGauge->SetValue(nPercent);
    }
}

void CTurboViewPanel::onTurboCommandStart(CTurboCommandEvent& event)
{
    // Both pointers come from initialize; a start before it is ignored.
    if (!m_pDataManager || !m_pTurboManager)
        return;
    // A start with generation 0 carries no generation, so it is not checked against the current
    // document.
    if (event.m_nDocumentGeneration != 0 && dropIfStale(event))
        return;
    updateProgress(event);
    // The flags are set before prepareForStart, which ends by taking the focus and showing the
    // controls for a running view.
    m_bReadingActive = true;
    m_bPauseRequested = false;
    prepareForStart();
    // The start is sent on to the turbo manager as a heap clone. An unstamped start gets the
    // current document generation first.
    CTurboCommandEvent* pStart = static_cast<CTurboCommandEvent*>(event.Clone());
    if (pStart->m_nDocumentGeneration == 0)
        pStart->m_nDocumentGeneration = m_pDataManager->getDocumentGeneration();
    m_pTurboManager->QueueEvent(pStart);
}

void CTurboViewPanel::prepareForStart()
{
    // Layout runs before the fitting character count is read, so the engine gets the length for
    // the current width. The word control stays hidden until drawWord shows it with the first
    // word.
    layoutControls();
    rescaleBackground();
    m_pTurboWordCtrl->Hide();
    m_pTurboWordCtrl->clearWord();
    m_pTurboManager->setWordDisplayLength(m_pTurboWordCtrl->getFittingCharCount());
    m_strLastWord.clear();
    m_pNavigationAnchor = NULL;
    stopTimer(eNavigationAnchorTimerId);
    for (wxCDataInfoListNode*& pNode : m_arrMarkerNodes)
        pNode = NULL;
    m_bSpeedDoubled = false;
    setPrompt(kRunningPrompt);
    m_pToolBar->setRunningState();
    m_pToolBar->Hide();
    showInfoControls(true, true);
    // The motion guard makes onMouseMotion ignore the mouse for kMotionGuardMillisecs, so the
    // cursor stays blank as reading begins. eMotionGuardTimerId clears it.
    m_bMotionGuard = true;
    startTimer(eMotionGuardTimerId, kMotionGuardMillisecs);
    showMarkerControls(false);
    // false means no cursor timer: the pointer stays blank until the mouse moves.
    setCursorWithTimer(m_blankCursor, false);
    takeFocus();
}

void CTurboViewPanel::onTurboCommandContinue(CTurboCommandEvent& event)
{
    // Continue, pause and video messages only move the progress here.
    if (dropIfStale(event))
        return;
    updateProgress(event);
}

void CTurboViewPanel::onTurboCommandStop(CTurboCommandEvent& event)
{
    // The node of a stop is recorded before reading stops. A done event without a node keeps the
    // last one, as updateProgress explains.
    if (dropIfStale(event))
        return;
    updateProgress(event);
    // A stop or done that comes after reading has already stopped (it was
    // queued before the reader's own stop) does not stop twice.
    if (m_bReadingActive)
        stopReading();
}

// ---- Words -----------------------------------------------------------------------

void CTurboViewPanel::onTurboCommandWord(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    // A word still waiting for its paint is on the screen by now or never
    // will be: let the engine go on before the next one.
    answerPending(false);
    // Captured before drawing, so answerAfterPaint can tell whether drawWord's forced update
    // already painted.
    const uint64_t nPaintsBefore = m_pTurboWordCtrl->getPaintCount();
    // A word that arrives while paused, stopped or with a pause requested is answered at once and
    // not drawn, so the engine is not held up.
    if (m_pTurboManager->getState() == CTurboManager::eStateRunning && m_bReadingActive && !m_bPauseRequested) {
        drawWord(event);
        answerAfterPaint(event, nPaintsBefore, true);
    } else {
        answerNow(event);
    }
}

void CTurboViewPanel::drawWord(const CTurboCommandEvent& event)
{
    updateProgress(event);
    if (!m_pTurboWordCtrl->IsShown()) {
        m_pTurboWordCtrl->Show();
        takeFocus();
    }
    setWordLabel(event.m_strVal);
    // An empty word is drawn but not remembered, so redrawLastWord brings back the last non-empty
    // one.
    if (!event.m_strVal.empty())
        m_strLastWord = event.m_strVal;
}

void CTurboViewPanel::setWordLabel(const wxString& strWord)
{
    m_pTurboWordCtrl->SetLabel(strWord);
    // Refresh plus Update paints the word now, not at the next idle time.
    m_pTurboWordCtrl->Refresh(true);
    m_pTurboWordCtrl->Update();
}

void CTurboViewPanel::redrawLastWord()
{
    setWordLabel(m_strLastWord);
}

bool CTurboViewPanel::showWordAt(wxCDataInfoListNode* pNode)
{
    wxCDataInfoListNode* pWordNode = NULL;
    // The search runs forward from pNode to a word node. It returns false when there is none, and
    // nothing is drawn then.
    if (!m_pDataManager->getWordNodeCommon(CDataManager::eSearchForward, pNode, true, &pWordNode) || !pWordNode)
        return false;
    CTurboCommandEvent event(EVT_TURBO_COMMAND_WORD_MSG);
    event.m_strVal = static_cast<CDITWord*>(pWordNode->GetData())->getWord();
    event.m_pDataInfoListNode = pWordNode;
    // Drawn from a local event, with no answer to the engine.
    drawWord(event);
    return true;
}

// ---- Backgrounds and graphics ------------------------------------------------------

void CTurboViewPanel::onTurboCommandDefaultBackground(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    answerPending(false);
    updateProgress(event);
    const uint64_t nPaintsBefore = m_nBackgroundPaints;
    // A copy again, so the default background itself is never replaced.
    setWorkingBackground(m_defaultBackground.Copy());
    Refresh(true);
    Update();
    answerAfterPaint(event, nPaintsBefore, false);
}

void CTurboViewPanel::onTurboCommandBackground(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    answerPending(false);
    updateProgress(event);
    showBackgroundFrom(event);
}

// The picture path comes in m_strVal. Refresh plus Update paints at once, so the paint count is
// usually ahead by the time answerAfterPaint checks it.
void CTurboViewPanel::showBackgroundFrom(const CTurboCommandEvent& event)
{
    const uint64_t nPaintsBefore = m_nBackgroundPaints;
    wxImage image;
    {
        // A picture that cannot be read leaves no background: the panel
        // shows black until the next one.
        wxLogNull noToolkitMessage;
        // A missing file and an unreadable file both leave an empty image, which gives an empty
        // bitmap.
        if (!wxFileName::FileExists(event.m_strVal) || !image.LoadFile(event.m_strVal, wxBITMAP_TYPE_ANY))
            image = wxImage();
    }
    setWorkingBackground(image);
    Refresh(true);
    Update();
    answerAfterPaint(event, nPaintsBefore, false);
}

void CTurboViewPanel::onTurboCommandBGraphic(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    answerPending(false);
    updateProgress(event);
    // The information controls and the word are hidden, so the graphic shows alone. An m_nVal of 1
    // also pauses reading.
    stopTimer(eInfoControlsTimerId);
    showInfoControls(false, false);
    m_pTurboWordCtrl->Hide();
    showBackgroundFrom(event);
    if (event.m_nVal == 1)
        pauseReading(false, true);
    takeFocus();
}

// ---- Colour and style --------------------------------------------------------------

void CTurboViewPanel::onTurboCommandTextColour(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    m_pTurboWordCtrl->SetForegroundColour(event.m_colourVal);
    // An m_nVal of 1 selects the bold font; any other value selects the normal font.
    if (event.m_nVal == 1)
        m_pTurboWordCtrl->setBoldFont();
    else
        m_pTurboWordCtrl->setNormalFont();
}

void CTurboViewPanel::onTurboCommandResetTextColour(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    // Back to the yellow and normal font that the word control gets otherwise.
    m_pTurboWordCtrl->SetForegroundColour(CVelmoColours::kTurboWordTextColorYellow);
    m_pTurboWordCtrl->setNormalFont();
}

void CTurboViewPanel::onTurboCommandStyleBold(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    if (event.m_nVal == 1)
        m_pTurboWordCtrl->setBoldFont();
    else
        m_pTurboWordCtrl->setNormalFont();
}

void CTurboViewPanel::onTurboCommandStyleHighlight(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    // Only an m_nVal of 1 turns the highlight on; any other value turns it off.
    m_pTurboWordCtrl->setHighlight(event.m_nVal == 1);
}

// ---- Information controls, markers, cursor --------------------------------------------

void CTurboViewPanel::showInfoControls(bool bShow, bool bAutoHide)
{
    for (wxWindow* pWindow : {static_cast<wxWindow*>(m_pSpeedLabel), static_cast<wxWindow*>(m_pPromptLabel),
                              static_cast<wxWindow*>(m_pPageLabel), static_cast<wxWindow*>(m_pProgressGauge)})
        pWindow->Show(bShow);
    // The auto-hide timer is stopped on every call, so each show starts a fresh period. The
    // "always show" flag turns auto-hide off.
    stopTimer(eInfoControlsTimerId);
    if (bAutoHide && !m_bAlwaysShowInfoCtrls)
        startTimer(eInfoControlsTimerId, kInfoControlsMillisecs);
}

void CTurboViewPanel::showMarkerControls(bool bShow)
{
    for (wxBitmapButton* pButton : m_arrMarkerButtons)
        pButton->Show(bShow);
    // The label and all five buttons switch together. Note events then show single buttons again.
    m_pMarkerLabel->Show(bShow);
}

void CTurboViewPanel::setCursorWithTimer(const wxCursor& cursor, bool bRestart)
{
    SetCursor(cursor);
    // Set on the word control too, since its own cursor is used over its area.
    m_pTurboWordCtrl->SetCursor(cursor);
    stopTimer(eCursorTimerId);
    // A restart makes the cursor timer blank the pointer again after kCursorMillisecs.
    if (bRestart)
        startTimer(eCursorTimerId, kCursorMillisecs);
}

void CTurboViewPanel::setPrompt(const char* pszPrompt)
{
    m_pPromptLabel->SetLabel(pszPrompt);
}

void CTurboViewPanel::onMouseMotion(wxMouseEvent& event)
{
    const wxPoint pos = event.GetPosition();
    // Only a real change of position counts, and only while running and after the start guard has
    // expired.
    if (pos != m_lastMotionPos && m_pTurboManager && isRunning() && !m_bMotionGuard) {
        setCursorWithTimer(*wxSTANDARD_CURSOR, true);
        showInfoControls(true, true);
    }
    // The position is kept even when the motion is ignored, so motion during the guard is not
    // counted later.
    m_lastMotionPos = pos;
    event.Skip();
}

void CTurboViewPanel::showMarker(eMarkerKind eKind, const CTurboCommandEvent& event)
{
    m_pMarkerLabel->Show();
    m_pMarkerLabel->SetLabel(formatMarker(eKind, event.m_nVal));
    m_pMarkerLabel->Refresh();
    // The node is kept per kind. It is cleared at each start and when that kind's timer fires
    // while reading runs.
    m_arrMarkerNodes[eKind] = event.m_pDataInfoListNode;
    // The label timer and the kind's own button timer run separately, so a newer marker restarts
    // the shared label's timer.
    startTimer(eMarkerLabelTimerId, kMarkerMillisecs);
    takeFocus();
}

void CTurboViewPanel::showNoteMarker(eMarkerKind eKind, const CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    // The shared label takes the colour of the latest marker kind.
    m_pMarkerLabel->SetBackgroundColour(markerColour(eKind));
    showMarker(eKind, event);
    m_arrMarkerButtons[eKind]->Show();
    // Each kind has its own timer, so buttons of several kinds can be visible at once and hide one
    // by one.
    startTimer(eFirstMarkerTimerId + eKind, kMarkerMillisecs);
    takeFocus();
}

void CTurboViewPanel::onTurboCommandCourseNote(CTurboCommandEvent& event)
{
    showNoteMarker(eCourseNote, event);
}

void CTurboViewPanel::onTurboCommandGlossaryNote(CTurboCommandEvent& event)
{
    showNoteMarker(eGlossaryNote, event);
}

void CTurboViewPanel::onTurboCommandQuorNote(CTurboCommandEvent& event)
{
    showNoteMarker(eQuorNote, event);
}

void CTurboViewPanel::onTurboCommandUserNote(CTurboCommandEvent& event)
{
    showNoteMarker(eUserNote, event);
}

void CTurboViewPanel::onTurboCommandDogear(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    showDogearMarker(event);
    takeFocus();
}

void CTurboViewPanel::showDogearMarker(const CTurboCommandEvent& event)
{
    m_pMarkerLabel->SetBackgroundColour(CVelmoColours::kDogearColour);
    showMarker(eDogear, event);
    m_arrMarkerButtons[eDogear]->Show();
    startTimer(eFirstMarkerTimerId + eDogear, kMarkerMillisecs);
}

void CTurboViewPanel::onTurboCommandPageNum(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    // Only the low 16 bits are shown. Example: an m_nVal of 70000 shows "Pg. 4464".
    m_pPageLabel->SetLabel(wxString::Format("Pg. %u", static_cast<unsigned int>(static_cast<wxUint16>(event.m_nVal))));
    m_pPageLabel->Refresh();
}

void CTurboViewPanel::onTurboCommandSpeed(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    updateSpeedLabel();
}

void CTurboViewPanel::updateSpeedLabel()
{
    if (!m_pSpeedLabel || !m_pTurboManager)
        return;
    // The speed is read from the manager's target, not from the event, so any speed message just
    // refreshes the label.
    m_pSpeedLabel->SetLabel(wxString::Format("%d WPM", m_pTurboManager->getTargetSpeed()));
    m_pSpeedLabel->Refresh();
}

// ---- Sound -----------------------------------------------------------------------

void CTurboViewPanel::onTurboCommandSound(CTurboCommandEvent& event)
{
    if (dropIfStale(event))
        return;
    updateProgress(event);
    if (m_pMediaCtrl) {
        wxLogNull noBackendMessage;
        // Load only starts loading; playback begins in OnMediaLoaded. Without a media back end the
        // sound is skipped.
        m_pMediaCtrl->Load(event.m_strVal);
    }
}

void CTurboViewPanel::OnMediaLoaded(wxMediaEvent&)
{
    if (m_pMediaCtrl)
        m_pMediaCtrl->Play();
}

// Finished and stop events need no action.
void CTurboViewPanel::OnMediaIgnored(wxMediaEvent&)
{
}

// ---- Timers ----------------------------------------------------------------------

void CTurboViewPanel::OnTimer(wxTimerEvent& event)
{
    const int nId = event.GetId();
    // The fallback runs whether or not reading is active, so a waiting engine is always released.
    if (nId == eRenderedFallbackTimerId) {
        answerPending(false);
        return;
    }
    const bool bRunning = m_pTurboManager && isRunning();
    // Marker ids run from eFirstMarkerTimerId, one per kind. While paused, the buttons and nodes
    // stay put, so a paused view keeps its markers.
    if (nId >= eFirstMarkerTimerId && nId < eFirstMarkerTimerId + kNumMarkerKinds) {
        const int nKind = nId - eFirstMarkerTimerId;
        if (bRunning) {
            m_arrMarkerButtons[nKind]->Hide();
            m_arrMarkerNodes[nKind] = NULL;
        }
        // Each timer that can hide controls gives the focus back to the panel. takeFocus does
        // nothing while the panel is hidden.
        takeFocus();
        return;
    }
    switch (nId) {
    case eMarkerLabelTimerId:
        if (bRunning) {
            m_pMarkerLabel->SetLabel(wxString());
            m_pMarkerLabel->Hide();
        }
        takeFocus();
        break;
    case eInfoControlsTimerId:
        if (bRunning)
            showInfoControls(false, false);
        takeFocus();
        break;
    case eCursorTimerId:
        // The pointer is blanked even while paused.
        SetCursor(m_blankCursor);
        m_pTurboWordCtrl->SetCursor(m_blankCursor);
        break;
    case eMotionGuardTimerId:
        m_bMotionGuard = false;
        break;
    case eNavigationAnchorTimerId:
        // Clears the navigation anchor once its time is up; prepareForStart also clears it and
        // stops this timer.
        m_pNavigationAnchor = NULL;
        break;
    default:
        break;
    }
}
