// The small picture toolbar that the turbo view shows at its bottom right
// while reading is paused: a background picture and thirteen picture
// buttons at fixed places. It owns no commands: each button sends an
// ordinary button event with its id (330 + index), which travels up to
// the turbo view. It knows only its pictures, its buttons and which of
// Pause and Continue is visible.
//
// User-interface thread only; a child of the turbo view. Neither it nor
// its buttons take the focus, which stays with the turbo view.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

class CDataManager;
class CVelmoCheckedButton;

class CTVToolBarPanel : public wxPanel {
public:
    enum eButton {
        eBackParagraph = 0,
        eBackSentence,
        eStop,
        ePause,
        eContinue,
        eForwardParagraph,
        eIncreaseSpeed,
        eDecreaseSpeed,
        eCreateUserNote,
        eCreateDogear,
        eHighlight,
        eSaveToFile,
        eHelp,
        kNumButtons
    };
    static constexpr int kWindowId = 312;
    static constexpr int kFirstButtonId = 330;
    static constexpr int kNumImages = 1 + 2 * kNumButtons;
    static const char kImagesSubDir[];

    // One row of the button table.
    struct CButtonInfo {
        const char* m_pszToolTip;
        int m_nX;
        int m_nY;
        const char* m_pszNormalImage;
        const char* m_pszHoverImage;
    };
    static const CButtonInfo kButtons[kNumButtons];
    static const char kBackgroundImageName[];

    CTVToolBarPanel(wxWindow* pParent, wxWindowID id = kWindowId);
    ~CTVToolBarPanel() override;

    // Keeps the model, loads the 27 pictures and creates the buttons in
    // the running look; false, after telling the user "Failed to load
    // <name>", at the first picture that cannot be loaded (no button is
    // made then).
    bool initialize(CDataManager* pDataManager);

    // Continue shown, Pause hidden / the other way round.
    void setPausedState();
    void setRunningState();

    static int getButtonId(int nIndex) { return kFirstButtonId + nIndex; }
    // The button of an index; NULL before initialize or for a bad index.
    CVelmoCheckedButton* getButton(int nIndex) const;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);

private:
    void zeroInit();
    bool loadImages();
    void createButtons();

    CDataManager* m_pDataManager;
    wxImage m_arrImages[kNumImages];
    wxBitmap m_backgroundBitmap;
    CVelmoCheckedButton* m_arrButtons[kNumButtons];

    wxDECLARE_EVENT_TABLE();
};
