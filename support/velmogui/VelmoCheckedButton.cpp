/*
 * Draws a picture button from three images and turns a press and release of the left button inside
 * it into a toggle of the checked state followed by a button command event. Mouse enter and leave
 * set the hover flag that getShownImage reads. A left press sets m_bPressed and captures the
 * mouse, and the release counts as a click only while that press still stands and the pointer is
 * inside. Leaving the window or losing the capture drops the press. OnPaint clears to the parent's
 * colour and draws whichever bitmap getShownImage picks.
 */
#include "velmogui/VelmoCheckedButton.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(CVelmoCheckedButton, wxControl)
    EVT_ERASE_BACKGROUND(CVelmoCheckedButton::OnEraseBackground)
    EVT_PAINT(CVelmoCheckedButton::OnPaint)
    EVT_ENTER_WINDOW(CVelmoCheckedButton::OnEnterWindow)
    EVT_LEAVE_WINDOW(CVelmoCheckedButton::OnLeaveWindow)
    EVT_LEFT_DOWN(CVelmoCheckedButton::OnLButtonDown)
    EVT_LEFT_DCLICK(CVelmoCheckedButton::OnLButtonDown)
    EVT_LEFT_UP(CVelmoCheckedButton::OnLButtonUp)
    EVT_MOUSE_CAPTURE_LOST(CVelmoCheckedButton::OnCaptureLost)
wxEND_EVENT_TABLE()

CVelmoCheckedButton::CVelmoCheckedButton(wxWindow* pParent, wxWindowID id, wxImage normalImage, wxImage hoverImage,
                                         wxImage checkedImage, const wxString& strLabel, const wxPoint& pos,
                                         const wxSize& size, long lStyle)
{
    // Flags and images are set before the window exists, so no event handler sees them unset.
    zeroInit();
    createControl(pParent, id, strLabel, pos, size, lStyle);
    setImages(normalImage, hoverImage, checkedImage);
}

CVelmoCheckedButton::CVelmoCheckedButton(wxWindow* pParent, wxWindowID id, const wxString& strLabel,
                                         const wxPoint& pos, const wxSize& size, long lStyle)
{
    zeroInit();
    createControl(pParent, id, strLabel, pos, size, lStyle);
}

CVelmoCheckedButton::~CVelmoCheckedButton()
{
    // Releases a capture still held so that it does not outlive the window.
    if (HasCapture())
        ReleaseMouse();
}

void CVelmoCheckedButton::createControl(wxWindow* pParent, wxWindowID id, const wxString& strLabel,
                                        const wxPoint& pos, const wxSize& size, long lStyle)
{
    // Every pixel is painted in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(pParent, id, pos, size, lStyle | wxBORDER_NONE, wxDefaultValidator, "button");
    SetLabel(strLabel);
}

bool CVelmoCheckedButton::zeroInit()
{
    for (int i = 0; i < kNumImages; ++i) {
        m_arrImages[i].Destroy();
        m_arrBitmaps[i] = wxBitmap();
    }
    m_bHover = false;
    m_bHasHoverImage = false;
    m_bChecked = false;
    m_bHasCheckedImage = false;
    return true;
}

bool CVelmoCheckedButton::setImages(wxImage normalImage, wxImage hoverImage, wxImage checkedImage)
{
    m_arrImages[eNormalImage] = normalImage;
    m_arrImages[eHoverImage] = hoverImage;
    m_arrImages[eCheckedImage] = checkedImage;
    for (int i = 0; i < kNumImages; ++i)
        m_arrBitmaps[i] = m_arrImages[i].IsOk() ? wxBitmap(m_arrImages[i]) : wxBitmap();
    if (normalImage.IsOk()) {
        // The cached best size is dropped first so that it is taken again from DoGetBestSize; a 24
        // by 24 normal image gives a 24 by 24 button.
        InvalidateBestSize();
        SetInitialSize(wxSize(normalImage.GetWidth(), normalImage.GetHeight()));
    }
    if (hoverImage.IsOk())
        m_bHasHoverImage = true;
    if (checkedImage.IsOk())
        m_bHasCheckedImage = true;
    Refresh();
    return true;
}

wxSize CVelmoCheckedButton::DoGetBestSize() const
{
    if (m_arrImages[eNormalImage].IsOk())
        return wxSize(m_arrImages[eNormalImage].GetWidth(), m_arrImages[eNormalImage].GetHeight());
    return wxControl::DoGetBestSize();
}

void CVelmoCheckedButton::setChecked(bool bChecked, bool bEraseBackground)
{
    if (!m_bHasCheckedImage)
        return;
    m_bChecked = bChecked;
    Refresh(bEraseBackground);
}

CVelmoCheckedButton::eImage CVelmoCheckedButton::getShownImage() const
{
    // Checked wins over hover, and hover over normal: a checked button under the pointer still
    // shows the checked image.
    if (m_bHasCheckedImage && m_bChecked && m_arrBitmaps[eCheckedImage].IsOk())
        return eCheckedImage;
    if (m_bHasHoverImage && m_bHover && m_arrBitmaps[eHoverImage].IsOk())
        return eHoverImage;
    if (m_arrBitmaps[eNormalImage].IsOk())
        return eNormalImage;
    return kNumImages;
}

void CVelmoCheckedButton::OnEraseBackground(wxEraseEvent&)
{
    // Nothing: the whole button is painted in OnPaint.
}

void CVelmoCheckedButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // What an image leaves uncovered (a transparent part, or a button
    // larger than its picture) shows the parent's colour.
    const wxWindow* pParent = GetParent();
    dc.SetBackground(wxBrush(pParent ? pParent->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    const eImage eShown = getShownImage();
    if (eShown != kNumImages)
        dc.DrawBitmap(m_arrBitmaps[eShown], 0, 0, true);
}

void CVelmoCheckedButton::OnEnterWindow(wxMouseEvent& event)
{
    m_bHover = true;
    Refresh(false);
    event.Skip();
}

void CVelmoCheckedButton::OnLeaveWindow(wxMouseEvent& event)
{
    m_bHover = false;
    // Leaving ends the press, so releasing the button outside does not click.
    if (HasCapture())
        ReleaseMouse();
    m_bPressed = false;
    Refresh(true);
    event.Skip();
}

void CVelmoCheckedButton::OnLButtonDown(wxMouseEvent&)
{
    m_bPressed = true;
    if (!HasCapture())
        CaptureMouse();
}

void CVelmoCheckedButton::OnLButtonUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    // The position is in client coordinates, so a release after the pointer moved off the button
    // is no click even while the capture held.
    const bool bClicked = m_bPressed && GetClientRect().Contains(event.GetPosition());
    m_bPressed = false;
    if (!bClicked)
        return;
    // Without a checked image setChecked changes nothing, yet the command is still sent.
    setChecked(!m_bChecked, false);
    sendClick();
}

void CVelmoCheckedButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_bPressed = false;
}

void CVelmoCheckedButton::sendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // Handled here first, then by the parents, like a native button's.
    HandleWindowEvent(click);
}
