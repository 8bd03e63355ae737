// The table-of-contents view: the document's table of contents as a tree
// under a caption, always fully expanded. Activating an entry without
// sub-entries starts turbo reading at its position (through the main
// frame's services).
//
// User-interface thread only. The frame creates the panel hidden,
// initializes it once, and calls updateTree after each document load.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

class CDataManager;
class CTOCInfo;
class wxStaticText;

class CTOCViewPanel : public wxPanel {
public:
    static constexpr int kViewId = 3;
    static constexpr int kCaptionId = 290;
    static constexpr int kTreeId = 292;
    static constexpr const char* kCaptionText = "Table of Contents";
    static constexpr const char* kImageTypeDir = "xpm";
    static constexpr const char* kFolderClosedImage = "folder_closed.xpm";
    static constexpr const char* kFolderOpenImage = "folder_open.xpm";
    enum eImage { eImageFolderClosed = 0, eImageFolderOpen = 1 };

    // The entry a tree item stands for (owned by the tree item).
    class CTOCTreeItemData : public wxTreeItemData {
    public:
        CTOCTreeItemData(const CTOCInfo* pTOCInfo, bool bHasSubEntries)
            : m_pTOCInfo(pTOCInfo), m_bHasSubEntries(bHasSubEntries) {}
        const CTOCInfo* getTOCInfo() const { return m_pTOCInfo; }
        bool hasSubEntries() const { return m_bHasSubEntries; }

    private:
        const CTOCInfo* m_pTOCInfo;  // not owned
        bool m_bHasSubEntries;
    };

    explicit CTOCViewPanel(wxWindow* pParent, wxWindowID id = kViewId);

    // Keeps the model and builds the caption, the tree and its two images
    // (from the resource images); false when an image cannot be loaded.
    bool initialize(CDataManager* pDataManager);
    // Rebuilds the tree from the document's entries (empty without any).
    // True.
    bool updateTree();

    wxTreeCtrl* getTreeCtrl() { return m_pTreeCtrl; }
    wxStaticText* getCaption() { return m_pCaption; }

protected:
    void onItemCollapsing(wxTreeEvent& event);
    void onItemActivated(wxTreeEvent& event);

private:
    bool loadImages();

    CDataManager* m_pDataManager = NULL;
    wxStaticText* m_pCaption = NULL;
    wxTreeCtrl* m_pTreeCtrl = NULL;
    std::unique_ptr<wxImageList> m_pImageList;
    // The contents generation the tree was built for (0: none).
    uint64_t m_nTreeGeneration = 0;

    wxDECLARE_EVENT_TABLE();
};
