// A picture button drawn entirely from three images (normal, hover,
// checked) that toggles a checked state on each click and sends the
// toolkit's button command (wxEVT_BUTTON with its id) like any button.
// The turbo view's toolbar is made of them.
//
// It is a control of its own rather than the toolkit's native button,
// which cannot be painted by us on every platform. It never takes the
// keyboard focus: the view it sits on keeps it.
//
// User-interface thread only. Created as a child of a panel, which owns
// it.
#pragma once

#include <wx/control.h>
#include <wx/image.h>
#include <wx/bitmap.h>

class CVelmoCheckedButton : public wxControl {
public:
    enum eImage { eNormalImage = 0, eHoverImage = 1, eCheckedImage = 2, kNumImages = 3 };

    CVelmoCheckedButton(wxWindow* pParent, wxWindowID id, wxImage normalImage, wxImage hoverImage,
                        wxImage checkedImage, const wxString& strLabel = wxString(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long lStyle = 0);
    // Draws nothing of its own until setImages.
    CVelmoCheckedButton(wxWindow* pParent, wxWindowID id, const wxString& strLabel = wxString(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long lStyle = 0);
    ~CVelmoCheckedButton() override;

    // Empties the images and clears every flag; true.
    bool zeroInit();
    // Stores the images; the best size becomes the normal image's size. An
    // invalid hover or checked image leaves its flag as it was (so a button
    // without a checked image never becomes checked); true.
    bool setImages(wxImage normalImage, wxImage hoverImage, wxImage checkedImage);

    bool isChecked() const { return m_bChecked; }
    // Only with a checked image: takes the state and repaints the button.
    void setChecked(bool bChecked, bool bEraseBackground);

    bool isHover() const { return m_bHover; }
    bool hasHoverImage() const { return m_bHasHoverImage; }
    bool hasCheckedImage() const { return m_bHasCheckedImage; }
    // Which image a paint shows now; kNumImages when it shows none.
    eImage getShownImage() const;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    void createControl(wxWindow* pParent, wxWindowID id, const wxString& strLabel, const wxPoint& pos,
                       const wxSize& size, long lStyle);
    void sendClick();

    wxImage m_arrImages[kNumImages];
    // The images converted once for drawing.
    wxBitmap m_arrBitmaps[kNumImages];
    bool m_bHover;
    bool m_bHasHoverImage;
    bool m_bChecked;
    bool m_bHasCheckedImage;
    // The left button went down on this button and has not come up.
    bool m_bPressed = false;

    wxDECLARE_EVENT_TABLE();
};
