// The engine's debug dialog: one notebook page shows and edits the live
// timing table one row at a time and saves or loads the whole table as
// XML, the other shows the run metrics of the last reading.
//
// Every edit goes straight into the process-wide table (the engine uses it
// from its next word on) and lasts until the program ends or the next
// load. The row a page shows first is the row last transferred from it.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>

class CTurboManager;
class CTurboMetricsData;
class CTurboWordCalcs;
class wxButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// The timing table page.
class CTETimingConstantsPanel : public wxPanel {
public:
    enum { kNextButtonId = 0, kPrevButtonId = 1, kLoadButtonId = 2, kSaveButtonId = 3 };
    static constexpr int kNumSpinCtrls = 10;
    static constexpr int kBorder = 5;
    static constexpr int kSpinCtrlWidth = 80;
    // The spin controls' upper bound: the table's own bound where it is
    // lower, so that what the page writes the table can also load again.
    static constexpr int kSpinCtrlMaxValue = 1500;
    static int spinCtrlMaxValue();

    // The row a page shows first; every transfer from a page's controls
    // sets it to that page's row.
    static int kLastTimingTableDataIndex;

    CTETimingConstantsPanel(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long lStyle = wxTAB_TRAVERSAL,
                            const wxString& strName = wxPanelNameStr);

    // Keeps the calculator (not owned), sets every spin control's range and
    // shows the row.
    bool initialize(CTurboWordCalcs* pTurboWordCalcs);

    // The ten percentages of the row into the spin controls, the row's
    // speed into its label, Next and Prev enabled by the row's place.
    bool TransferDataToWindow() override;
    // The ten spin values into the live row.
    bool TransferDataFromWindow() override;

    int getTimingTableDataIndex() const { return m_nTimingTableDataIndex; }
    wxSpinCtrl* getSpinCtrl(int nIndex) const { return m_apSpinCtrls[nIndex]; }
    wxString getSpeedText() const;

private:
    void zeroInit();
    void createControls();
    void updateRowControls();

    void onNext(wxCommandEvent& event);
    void onPrev(wxCommandEvent& event);
    void onLoad(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);

    CTurboWordCalcs* m_pTurboWordCalcs;
    int m_nTimingTableDataIndex;
    wxStaticText* m_pSpeedLabel;
    wxButton* m_pPrevButton;
    wxButton* m_pNextButton;
    wxButton* m_pSaveButton;
    wxButton* m_pLoadButton;
    wxSpinCtrl* m_apSpinCtrls[kNumSpinCtrls];

    wxDECLARE_EVENT_TABLE();
};

// The run metrics page.
class CTEMetricsPanel : public wxPanel {
public:
    CTEMetricsPanel(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long lStyle = wxTAB_TRAVERSAL,
                    const wxString& strName = wxPanelNameStr);

    // Keeps the metrics (not owned) and shows them.
    bool initialize(CTurboMetricsData* pTurboMetricsData);
    // Words shown, duration and speed of the last reading.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override { return true; }

    wxString getWordsText() const;
    wxString getDurationText() const;
    wxString getSpeedText() const;

private:
    void zeroInit();
    void createControls();

    CTurboMetricsData* m_pTurboMetricsData;
    wxTextCtrl* m_pWordsCtrl;
    wxTextCtrl* m_pDurationCtrl;
    wxTextCtrl* m_pSpeedCtrl;
};

class CTEDebugNotebook : public wxNotebook {
public:
    CTEDebugNotebook(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long lStyle = 0, const wxString& strName = "notebook");

    bool initialize(CTurboManager* pTurboManager);
    // The timing page's, then the metrics page's; stops at the first false.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    CTETimingConstantsPanel* getTimingPanel() const { return m_pTimingPanel; }
    CTEMetricsPanel* getMetricsPanel() const { return m_pMetricsPanel; }

private:
    void zeroInit();
    void createControls();

    CTETimingConstantsPanel* m_pTimingPanel;
    CTEMetricsPanel* m_pMetricsPanel;
};

class CTEDebugDlg : public wxDialog {
public:
    CTEDebugDlg(wxWindow* pParent = NULL, wxWindowID id = wxID_ANY, const wxString& strTitle = "FlashCore Debug",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long lStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER,
                const wxString& strName = "dialogBox");

    // Gives the pages the manager's calculator and metrics (not owned).
    bool initialize(CTurboManager* pTurboManager);
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    CTEDebugNotebook* getNotebook() const { return m_pNotebook; }

private:
    void zeroInit();
    void createControls();

    CTEDebugNotebook* m_pNotebook;
    wxButton* m_pOKButton;
    wxButton* m_pCancelButton;
};
