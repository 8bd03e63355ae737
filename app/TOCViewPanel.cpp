/*
 * Shows the document's table of contents as a tree that can never collapse. The tree is rebuilt on
 * each updateTree call from the data manager's flat list of level-numbered entries. Each item
 * carries a pointer to its entry and whether it has sub-entries; activating a leaf passes its node
 * to the frame's services to start turbo reading. The contents generation recorded when the tree
 * was built guards activation against entries of a document that is no longer current. initialize
 * runs once before updateTree and creates the tree before loading the images into it.
 */
#include "app/TOCViewPanel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ViewFrameServices.h"
#include "docmodel/DataManager.h"
#include "docmodel/TOCInfo.h"
#include "velmodata/VelmoColours.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CTOCViewPanel, wxPanel)
    EVT_TREE_ITEM_COLLAPSING(CTOCViewPanel::kTreeId, CTOCViewPanel::onItemCollapsing)
    EVT_TREE_ITEM_ACTIVATED(CTOCViewPanel::kTreeId, CTOCViewPanel::onItemActivated)
wxEND_EVENT_TABLE()
// clang-format on

CTOCViewPanel::CTOCViewPanel(wxWindow* pParent, wxWindowID id)
    : wxPanel(pParent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
}

bool CTOCViewPanel::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;

    m_pCaption = new wxStaticText(this, kCaptionId, kCaptionText);
    m_pCaption->SetFont(wxFont(wxFontInfo(16).Family(wxFONTFAMILY_SWISS).FaceName("Arial")));
    m_pCaption->SetForegroundColour(CVelmoColours::kBlue);

    // Always expanded, so no expander buttons.
    m_pTreeCtrl = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                                 wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_NO_BUTTONS | wxTR_SINGLE);
    m_pTreeCtrl->SetFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_SWISS).FaceName("Arial")));
    m_pTreeCtrl->SetBackgroundColour(GetBackgroundColour());

    // Runs after the tree exists, because it installs the image list on the tree.
    if (!loadImages())
        return false;

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(m_pCaption, 0, wxALL, 10);
    pSizer->Add(m_pTreeCtrl, 1, wxEXPAND | wxALL, 10);
    SetSizer(pSizer);
    Fit();
    return true;
}

bool CTOCViewPanel::loadImages()
{
    if (!m_pDataManager)
        return false;
    const wxString strDir = m_pDataManager->getResourcesImageTypeDirPath(kImageTypeDir);
    wxImage images[2];
    const char* apszNames[2] = {kFolderClosedImage, kFolderOpenImage};
    for (int i = 0; i < 2; ++i) {
        const wxString strPath = wxFileName(strDir, apszNames[i]).GetFullPath();
        if (!wxFileName::FileExists(strPath) || !images[i].LoadFile(strPath, wxBITMAP_TYPE_ANY))
            return false;
    }
    // Both images take the first image's size, and their index order follows eImage (closed 0,
    // open 1). The list is owned here, not by the tree.
    m_pImageList = std::make_unique<wxImageList>(images[0].GetWidth(), images[0].GetHeight(), true, 1);
    for (const wxImage& image : images) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        if (m_pImageList->Add(icon) < 0)
            return false;
    }
    m_pTreeCtrl->SetImageList(m_pImageList.get());
    return true;
}

bool CTOCViewPanel::updateTree()
{
    if (!m_pDataManager || !m_pTreeCtrl)
        return true;
    // The items point at the entries of the document they were built
    // for: a document without entries leaves an empty tree, not one of
    // freed entries.
    m_pTreeCtrl->DeleteAllItems();
    if (!m_pDataManager->tocsExist())
        return true;
    // Recorded only when there are entries; onItemActivated compares it with the manager's current
    // generation.
    m_nTreeGeneration = m_pDataManager->getContentsGeneration();
    const wxTreeItemId root = m_pTreeCtrl->AddRoot("Root Item");

    // Each open item with its level; an entry goes under the nearest one
    // of a smaller level (the root's is 0). Levels below 1 count as 1.
    std::vector<std::pair<wxTreeItemId, int>> stack{{root, 0}};
    const CTOCInfoList* pList = m_pDataManager->getTOCInfo();
    for (wxCTOCInfoListNode* pNode = pList->GetFirst(); pNode; pNode = pNode->GetNext()) {
        const CTOCInfo* pEntry = pNode->GetData();
        const int iLevel = std::max(pEntry->getLevel(), 1);
        wxCTOCInfoListNode* pNext = pNode->GetNext();
        // An entry has sub-entries when the next entry's clamped level is deeper; only those
        // entries get the open-folder image when expanded.
        const bool bHasSubEntries = pNext && std::max(pNext->GetData()->getLevel(), 1) > iLevel;
        // Levels 1, 2, 2, 1 (A, B, C, D): A goes under the root; B pops nothing and goes under A;
        // C pops B and goes under A; D pops C and A and goes under the root. The root's level 0 is
        // below every clamped level, so the stack never empties.
        while (stack.back().second >= iLevel)
            stack.pop_back();
        const wxTreeItemId item = m_pTreeCtrl->AppendItem(stack.back().first, pEntry->getTitle(), eImageFolderClosed,
                                                          eImageFolderClosed,
                                                          new CTOCTreeItemData(pEntry, bHasSubEntries));
        if (bHasSubEntries)
            m_pTreeCtrl->SetItemImage(item, eImageFolderOpen, wxTreeItemIcon_Expanded);
        stack.emplace_back(item, iLevel);
    }

    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_pTreeCtrl->GetFirstChild(root, cookie);
    // Expanding everything goes with the vetoed collapse, so every entry stays visible.
    m_pTreeCtrl->ExpandAllChildren(root);
    if (first.IsOk())
        m_pTreeCtrl->ScrollTo(first);
    return true;
}

void CTOCViewPanel::onItemCollapsing(wxTreeEvent& event)
{
    // Vetoing keeps every branch expanded, matching a tree with no expander buttons.
    event.Veto();
}

void CTOCViewPanel::onItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    // Entries of a document that has since been closed are gone; an
    // assessment review leaves them standing.
    if (!m_pDataManager || !m_pDataManager->isCurrentContentsGeneration(m_nTreeGeneration))
        return;
    const auto* pData = static_cast<const CTOCTreeItemData*>(m_pTreeCtrl->GetItemData(item));
    // An entry with sub-entries only groups others and starts nothing.
    if (!pData || pData->hasSubEntries())
        return;
    if (CViewFrameServices* pServices = CViewFrameServices::of(this))
        pServices->startTurboReading(pData->getTOCInfo() ? pData->getTOCInfo()->getNode() : NULL);
}
