// The table-of-contents view and the logo view under Xvfb.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "TestFiles.h"
#include "WindowPlacement.h"
#include "ViewTestSupport.h"
#include "app/LogoViewPanel.h"
#include "app/TOCViewPanel.h"
#include "docmodel/DataManager.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

namespace {

class ViewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureImageHandlers();
        ASSERT_TRUE(m_dm.initialize(testSourcePath("")));
    }

    void TearDown() override
    {
        // Destroy only schedules the frame's deletion; pumping events afterwards lets that
        // deletion and any queued events run before the next test builds its fixture.
        if (m_pFrame)
            m_pFrame->Destroy();
        pumpEvents(50);
    }

    void showFrame(wxWindow* pPanel)
    {
        m_pFrame->Show();
        // Waits until the frame is mapped and the panel is laid out wider than 100 pixels, so item
        // rectangles, clicks and grabs all refer to a real layout.
        ASSERT_TRUE(waitFor([this, pPanel] { return m_pFrame->IsShownOnScreen() && pPanel->GetSize().x > 100; }));
        // Grabs read the screen where the window manager has put the frame.
        ASSERT_TRUE(waitUntilPlaced(m_pFrame));
        // The extra pumping gives the first paint time to happen before a test grabs or clicks.
        pumpEvents(150);
    }

    // Declared before m_dm because members are initialised in declaration order, so the directory
    // exists when the data manager receives its path.
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
    // TearDown destroys this frame, so a test that destroys it itself must reset it to NULL, as
    // TOCViewNeedsItsPictures does.
    CViewTestFrame* m_pFrame = NULL;
};

// ---- Table of contents ------------------------------------------------------------

class TOCViewTest : public ViewPanelTest {
protected:
    void SetUp() override
    {
        ViewPanelTest::SetUp();
        m_pFrame = new CViewTestFrame(&m_dm, wxSize(500, 400));
        m_pPanel = new CTOCViewPanel(m_pFrame);
        ASSERT_TRUE(m_pPanel->initialize(&m_dm));
        // Six words give addEntries six distinct nodes for its entries to point at.
        CDocBuilder::appendText(m_dm, "one two three four five six");
    }

    // Entries of these levels, "e1", "e2", ..., each at the n-th word.
    void addEntries(const std::vector<int>& levels)
    {
        // Entry i (from 0) is titled e(i+1) and points at word i % 6 + 1; for example, levels {1,
        // 2, 2, 1} put e1 to e4 on words 1 to 4, and a seventh entry would wrap back to word 1.
        for (size_t i = 0; i < levels.size(); ++i) {
            m_dm.addTOC(new CTOCInfo(wxString::Format("e%zu", i + 1), levels[i],
                                     CDocBuilder::nthWordNode(m_dm, i % 6 + 1)));
        }
    }

    wxTreeCtrl* tree() { return m_pPanel->getTreeCtrl(); }

    // The tree as text: "title(child,child)", items in order.
    wxString shape(const wxTreeItemId& parent)
    {
        // Builds the text recursively, bracketing children only for items that have them; e1 with
        // children e2 and e3, followed by e4, gives "e1(e2,e3),e4".
        wxString strOut;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree()->GetFirstChild(parent, cookie); item.IsOk();
             item = tree()->GetNextChild(parent, cookie)) {
            if (!strOut.empty())
                strOut += ",";
            strOut += tree()->GetItemText(item);
            if (tree()->HasChildren(item))
                strOut += "(" + shape(item) + ")";
        }
        return strOut;
    }
    // An invalid root, from a tree that was never filled, yields an empty string instead of a walk
    // from an invalid item.
    wxString shape() { return tree()->GetRootItem().IsOk() ? shape(tree()->GetRootItem()) : wxString(); }

    // Searches depth-first in pre-order, so with duplicate titles the earliest in tree order wins;
    // an invalid id means no match.
    wxTreeItemId itemOf(const wxString& strTitle, const wxTreeItemId& parent)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree()->GetFirstChild(parent, cookie); item.IsOk();
             item = tree()->GetNextChild(parent, cookie)) {
            if (tree()->GetItemText(item) == strTitle)
                return item;
            const wxTreeItemId found = itemOf(strTitle, item);
            if (found.IsOk())
                return found;
        }
        return wxTreeItemId();
    }
    wxTreeItemId itemOf(const wxString& strTitle) { return itemOf(strTitle, tree()->GetRootItem()); }

    void doubleClick(const wxTreeItemId& item)
    {
        wxRect rect;
        // textOnly is true, so the rectangle covers just the label and the click lands on the
        // text, not on the icon.
        ASSERT_TRUE(tree()->GetBoundingRect(item, rect, true));
        // The label's centre is converted to screen coordinates because the simulator moves the
        // real pointer.
        const wxPoint point = tree()->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        wxUIActionSimulator sim;
        sim.MouseMove(point);
        // Waiting for the pointer to arrive keeps the double click from landing where the pointer
        // was before.
        ASSERT_TRUE(waitFor([&point] { return wxGetMousePosition() == point; }));
        // Waited for until the tree has handled the activation it makes.
        int nActivated = 0;
        const auto count = [&nActivated](wxTreeEvent& event) {
            ++nActivated;
            // Skip lets the event go on to the tree's other handlers, so the panel still sees the
            // activation it is being tested on.
            event.Skip();
        };
        tree()->Bind(wxEVT_TREE_ITEM_ACTIVATED, count);
        sim.MouseDblClick();
        // EXPECT rather than ASSERT, so that Unbind still runs; otherwise a handler capturing the
        // local nActivated would stay bound after this method returns.
        EXPECT_TRUE(waitFor([&nActivated] { return nActivated > 0; })) << "the double click did not arrive";
        tree()->Unbind(wxEVT_TREE_ITEM_ACTIVATED, count);
    }

    CTOCViewPanel* m_pPanel = NULL;
};

TEST_F(TOCViewTest, EntriesNestUnderTheNearestEntryOfASmallerLevel)
{
    const struct {
        std::vector<int> levels;
        const char* pszShape;
    } cases[] = {
        {{1, 2, 2, 1}, "e1(e2,e3),e4"},
        // A jump of two levels nests one step deeper; back to the top after.
        {{1, 3, 1}, "e1(e2),e3"},
        {{1, 2, 3, 2, 1, 2}, "e1(e2(e3),e4),e5(e6)"},
        // Levels below 1 count as 1.
        {{0, 2, -4}, "e1(e2),e3"},
        {{2, 1}, "e1,e2"},
    };
    for (const auto& c : cases) {
        // Resets the per-file state, which drops the previous case's entries, then appends the
        // text again so that nthWordNode finds words in the fresh document.
        m_dm.initPerFileParams();
        CDocBuilder::appendText(m_dm, "one two three four five six");
        addEntries(c.levels);
        ASSERT_TRUE(m_pPanel->updateTree());
        EXPECT_EQ(shape(), c.pszShape);
    }
}

TEST_F(TOCViewTest, TheTreeStaysExpandedWithOpenFoldersOnEntriesThatHaveSubEntries)
{
    addEntries({1, 2, 2, 1});
    ASSERT_TRUE(m_pPanel->updateTree());
    showFrame(m_pPanel);
    // Only e1 has sub-entries; e2 and e4 are leaves, so only e1 may show the open folder when
    // expanded.
    const wxTreeItemId e1 = itemOf("e1"), e2 = itemOf("e2"), e4 = itemOf("e4");
    EXPECT_TRUE(tree()->IsExpanded(e1));
    EXPECT_EQ(tree()->GetItemImage(e1, wxTreeItemIcon_Normal), CTOCViewPanel::eImageFolderClosed);
    EXPECT_EQ(tree()->GetItemImage(e1, wxTreeItemIcon_Expanded), CTOCViewPanel::eImageFolderOpen);
    EXPECT_NE(tree()->GetItemImage(e2, wxTreeItemIcon_Expanded), CTOCViewPanel::eImageFolderOpen);
    EXPECT_NE(tree()->GetItemImage(e4, wxTreeItemIcon_Expanded), CTOCViewPanel::eImageFolderOpen);
    tree()->Collapse(e1);
    // The check below expects e1 to be expanded again once the events queued by Collapse have been
    // handled.
    ASSERT_TRUE(waitForQueuedEvents());
    EXPECT_TRUE(tree()->IsExpanded(e1)) << "collapsing is refused";
    EXPECT_EQ(m_pPanel->getCaption()->GetLabel(), "Table of Contents");
    EXPECT_EQ(m_pPanel->getCaption()->GetForegroundColour(), CVelmoColours::kBlue);
    // Two images: the closed folder and the open folder.
    EXPECT_EQ(tree()->GetImageList()->GetImageCount(), 2);
    // The caption is drawn in blue, somewhere in its area. Under load the
    // panel may not be painted yet (or the grab may come short): grab again
    // until the blue is there.
    wxRect caption;
    wxImage grab;
    const bool bBlue = waitFor([&] {
        // Asked each time: the panel's layout may still move the caption.
        caption = m_pPanel->getCaption()->GetRect();
        grab = grabClientArea(m_pPanel);
        if (!grab.IsOk())
            return false;
        // Clipping to the grab's size keeps a short grab from being read outside its bounds.
        const wxRect area = caption.Intersect(wxRect(grab.GetSize()));
        for (int y = area.y; y < area.GetBottom(); ++y) {
            for (int x = area.x; x < area.GetRight(); ++x) {
                if (pixelAt(grab, x, y) == CVelmoColours::kBlue)
                    return true;
            }
        }
        return false;
    });
    // Saved even when the blue never appeared, so a failure can be inspected.
    if (grab.IsOk())
        saveGrab(grab, "tocview");
    EXPECT_TRUE(bBlue) << "caption at " << caption.x << "," << caption.y << " " << caption.width << "x"
                       << caption.height << ", panel " << m_pPanel->GetClientSize().x << "x"
                       << m_pPanel->GetClientSize().y << ", grab " << (grab.IsOk() ? grab.GetWidth() : 0) << "x"
                       << (grab.IsOk() ? grab.GetHeight() : 0);
}

TEST_F(TOCViewTest, ActivatingALeafStartsReadingAtItsEntry)
{
    addEntries({1, 2, 2, 1});
    // An entry without a node starts at the document's head.
    m_dm.addTOC(new CTOCInfo("nowhere", 1, NULL));
    ASSERT_TRUE(m_pPanel->updateTree());
    showFrame(m_pPanel);

    doubleClick(itemOf("e3"));
    ASSERT_EQ(m_pFrame->m_startNodes.size(), 1u);
    EXPECT_EQ(m_pFrame->m_startNodes[0], CDocBuilder::nthWordNode(m_dm, 3));
    doubleClick(itemOf("e1"));
    // e1 has sub-entries, so its double click must leave the count at one.
    EXPECT_EQ(m_pFrame->m_startNodes.size(), 1u) << "an entry with sub-entries ignores activation";
    doubleClick(itemOf("nowhere"));
    ASSERT_EQ(m_pFrame->m_startNodes.size(), 2u);
    EXPECT_EQ(m_pFrame->m_startNodes[1], m_dm.getDataHeadNode());

    // Enter on the selected entry activates it too.
    tree()->SetFocus();
    tree()->SelectItem(itemOf("e4"));
    pumpEvents(50);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(waitFor([this] { return m_pFrame->m_startNodes.size() == 3u; }));
    EXPECT_EQ(m_pFrame->m_startNodes[2], CDocBuilder::nthWordNode(m_dm, 4));
}

TEST_F(TOCViewTest, EntriesOfAClosedDocumentAreNeverUsed)
{
    addEntries({1, 1});
    ASSERT_TRUE(m_pPanel->updateTree());
    showFrame(m_pPanel);
    const wxTreeItemId e1 = itemOf("e1");
    // The tree still shows e1 after the reset; activating it must not start reading from an entry
    // that no longer exists.
    m_dm.initPerFileParams();  // the entries are gone
    doubleClick(e1);
    EXPECT_TRUE(m_pFrame->m_startNodes.empty());
    // A document without entries leaves an empty tree.
    ASSERT_TRUE(m_pPanel->updateTree());
    EXPECT_EQ(shape(), "");
}

TEST_F(ViewPanelTest, TOCViewNeedsItsPictures)
{
    // The data manager initialises from an empty directory, but the panel's initialize must fail
    // without its images.
    CTestTempDir appDir;  // no resources there
    CDataManager dm{m_tmpDir.path()};
    ASSERT_TRUE(dm.initialize(appDir.path()));
    m_pFrame = new CViewTestFrame(&dm);
    auto* pPanel = new CTOCViewPanel(m_pFrame);
    EXPECT_FALSE(pPanel->initialize(&dm));
    // Destroyed here and reset to NULL so TearDown does not destroy it twice, and before the local
    // dm that the frame points at goes out of scope.
    m_pFrame->Destroy();
    m_pFrame = NULL;
    pumpEvents(50);
}

// ---- Logo --------------------------------------------------------------------------

TEST_F(ViewPanelTest, TheLogoComesFromTheResourceImages)
{
    m_pFrame = new CViewTestFrame(&m_dm);
    auto* pPanel = new CLogoViewPanel(m_pFrame, CLogoViewPanel::kViewId, wxDefaultPosition, wxDefaultSize,
                                      wxSUNKEN_BORDER | wxFULL_REPAINT_ON_RESIZE);
    ASSERT_TRUE(pPanel->initialize(&m_dm));
    EXPECT_EQ(pPanel->getLogoImage().GetSize(), wxSize(560, 240));
    EXPECT_EQ(pPanel->GetBackgroundColour(), wxColour(192, 192, 192));

    CTestTempDir appDir;
    CDataManager dm{m_tmpDir.path()};
    ASSERT_TRUE(dm.initialize(appDir.path()));
    // Reinitialising the same panel from an empty resource directory must fail and also drop the
    // logo loaded before.
    EXPECT_FALSE(pPanel->initialize(&dm)) << "no logo file";
    EXPECT_FALSE(pPanel->getLogoImage().IsOk());
    // A file that is no image.
    ASSERT_TRUE(wxFileName::Mkdir(dm.getResourcesImageTypeDirPath("png"), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(writeTestFile(dm.getResourcesImageTypeDirPath("png") + "/" + CLogoViewPanel::kLogoFileName,
                              "not a picture"));
    {
        // Silences the toolkit's error message for the unreadable image while this load fails.
        wxLogNull quiet;
        EXPECT_FALSE(pPanel->initialize(&dm));
    }
    EXPECT_FALSE(pPanel->getLogoImage().IsOk());
}

TEST_F(ViewPanelTest, TheLogoIsCentredAndCutEvenlyWhenThePanelIsNarrower)
{
    const struct {
        wxSize client;
        wxSize image;
        wxPoint pos;
    } cases[] = {
        {{800, 600}, {560, 240}, {120, 180}},
        {{300, 600}, {560, 240}, {-130, 180}},
        {{561, 241}, {560, 240}, {0, 0}},
        {{0, 0}, {560, 240}, {-280, -120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogoViewPanel::logoPosition(c.client, c.image), c.pos) << c.client.x;

    m_pFrame = new CViewTestFrame(&m_dm, wxSize(800, 500));
    auto* pPanel = new CLogoViewPanel(m_pFrame);
    ASSERT_TRUE(pPanel->initialize(&m_dm));
    showFrame(pPanel);
    const wxImage& logo = pPanel->getLogoImage();
    const auto check = [&](const char* pszName) {
        // Background outside the logo, the logo's own pixels inside (its
        // opaque middle row, where the wordmark and emblem are), once the
        // panel has been painted at its size.
        wxImage grab;
        int iChecked = 0, iWrong = 0;
        waitFor([&] {
            grab = grabClientArea(pPanel);
            const wxSize client = pPanel->GetClientSize();
            const wxPoint pos = CLogoViewPanel::logoPosition(client, logo.GetSize());
            iChecked = 0;
            // The corner pixel at (2, 2) must show the background colour; otherwise the attempt
            // starts with one wrong pixel.
            iWrong = pixelAt(grab, 2, 2) == wxColour(192, 192, 192) ? 0 : 1;
            // Samples every 7th column of the part of the logo inside the client area; at width
            // 300 with pos.x = -130, x runs 0 to 299 and ix runs 130 to 429.
            for (int x = std::max(0, pos.x); x < std::min(client.x, pos.x + logo.GetWidth()); x += 7) {
                // Row 120 is the middle of the 240-pixel-high logo.
                const int ix = x - pos.x, iy = 120;
                // Pixels that are not fully opaque blend with the background, so only alpha 255 is
                // compared.
                if (logo.GetAlpha(ix, iy) != 255)
                    continue;
                const wxColour expected(logo.GetRed(ix, iy), logo.GetGreen(ix, iy), logo.GetBlue(ix, iy));
                const wxColour seen = pixelAt(grab, x, pos.y + iy);
                // A pixel is counted wrong when its summed channel differences exceed 6, which
                // allows for small colour rounding on the screen.
                iWrong += std::abs(seen.Red() - expected.Red()) + std::abs(seen.Green() - expected.Green()) +
                              std::abs(seen.Blue() - expected.Blue()) >
                          6;
                ++iChecked;
            }
            // Retried until every sample matches; the grab and counts of the last attempt are
            // reported below.
            return iWrong == 0;
        });
        saveGrab(grab, pszName);
        EXPECT_EQ(iWrong, 0) << pszName << ": pixels not as the logo and its background";
        // More than 20 compared pixels ensures that the check did not pass on an empty sample.
        EXPECT_GT(iChecked, 20) << pszName;
    };
    check("logoview_wide");
    // Narrower than the logo: its middle part shows.
    m_pFrame->SetClientSize(wxSize(300, 400));
    // Waits for the new size to reach the panel before the logo is checked again.
    ASSERT_TRUE(waitFor([pPanel] { return pPanel->GetClientSize().x == 300; }));
    check("logoview_narrow");
}

}  // namespace
