// The main frame's toolbar: fourteen tools that carry the command ids of
// the command table (so a click runs the command and the command's enable
// rule enables, disables and ticks the tool) and, between them, the
// progress controls: a gauge and the percent, page and speed labels.
//
// The tools' pictures are the cold images of "qv_mainframe_toolbar" among
// the resource images, 24 by 24.
//
// User-interface thread only. The frame owns this object; the toolbar and
// its controls belong to the frame.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "app/MainFrameCommandTable.h"

class CDataManager;
class wxGauge;
class wxStaticText;
class wxToolBar;

class CMainFrameToolBar {
public:
    static constexpr const char* kImageTypeDir = "qv_mainframe_toolbar";
    static constexpr int kToolBitmapSize = 24;
    static constexpr int kNumTools = 14;
    static constexpr int kGaugeRange = 100;

    // One tool: its command index, its tooltip, its image's stem (the
    // cold image is "<stem>_cold.png") and whether it is a check tool.
    struct CToolInfo {
        int m_nIndex;
        const char* m_pszTooltip;
        const char* m_pszImageStem;
        bool m_bCheck;
    };
    // In toolbar order: seven tools before the controls, seven after.
    static const CToolInfo kTools[kNumTools];
    static constexpr int kToolsBeforeControls = 7;

    static wxString coldImageFileName(const CToolInfo& tool);

    CMainFrameToolBar() = default;
    CMainFrameToolBar(const CMainFrameToolBar&) = delete;
    CMainFrameToolBar& operator=(const CMainFrameToolBar&) = delete;

    // Keeps the data manager (for the image folder) and the frame's
    // toolbar (neither owned). True.
    bool initialize(CDataManager* pDataManager, wxToolBar* pToolBar);
    // Loads the images, adds the tools and controls, realizes the toolbar.
    // A missing image is told ("Failed to load <file>") and fails.
    bool create();

    // The gauge at p and " p % " on the percent label.
    void setPercent(int nPercent);
    // "Pg: n".
    void setPageNum(int nPageNum);
    // "WPM: n".
    void setSpeed(int nSpeed);
    // All three at 0.
    void resetInfo();

    wxToolBar* getToolBar() const { return m_pToolBar; }
    wxGauge* getGauge() const { return m_pGauge; }
    wxStaticText* getPercentLabel() const { return m_pPercentLabel; }
    wxStaticText* getPageLabel() const { return m_pPageLabel; }
    wxStaticText* getSpeedLabel() const { return m_pSpeedLabel; }
    const wxImage& getColdImage(int nTool) const { return m_images[nTool][eCold]; }

    // The folder of the tools' images.
    wxString getImageDirPath() const;

protected:
    bool loadImages();
    bool buildToolBar();

private:
    enum eImageState { eCold = 0, eHot = 1, eDisabled = 2, kNumImageStates = 3 };
    void addTool(const CToolInfo& tool, int nTool);
    void addControls();

    CDataManager* m_pDataManager = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    // Only the cold image of each tool is loaded; the toolkit derives the
    // disabled look itself.
    wxImage m_images[kNumTools][kNumImageStates];
    wxGauge* m_pGauge = nullptr;
    wxStaticText* m_pPercentLabel = nullptr;
    wxStaticText* m_pPageLabel = nullptr;
    wxStaticText* m_pSpeedLabel = nullptr;
};
