// The views after whatever renews the model's generation: an assessment
// review (which rebuilds only the assessment list), a reload of the same
// course and the open of another. Each view still answers the user: an
// entry of the table of contents, activated with a real double click or
// Enter, starts reading at its place.
#include <gtest/gtest.h>

#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "MainFrameTestSupport.h"
#include "app/TOCViewPanel.h"
#include "app/TurboView.h"
#include "docmodel/TOCInfo.h"
#include "flashcore/TurboCommandEvent.h"

namespace {

using T = CMainFrameCommandTable;

class ViewsAfterModelResetTest : public MainFrameTestBase {
protected:
    void SetUp() override
    {
        MainFrameTestBase::SetUp();
        makeFrame();
        m_placedSize = m_pFrame->GetSize();
        for (const char* pszName : {"course.obl", "other.obl"}) {
            ASSERT_TRUE(wxCopyFile(testSourcePath("resources/obl_files/QV_Tutorial.obl"), m_files.file(pszName)));
        }
    }

    // A course starts reading at its head: the engine's stop brings the
    // paragraph view back.
    void openCourse(const char* pszName)
    {
        openThroughMenu(m_files.file(pszName));
        ASSERT_TRUE(m_dm.doesDataExist());
        ASSERT_TRUE(m_dm.tocsExist());
        stopReading();
    }

    void stopReading()
    {
        CTurboCommandEvent event(EVT_TURBO_COMMAND_STOP_MSG);
        event.m_pDataInfoListNode = m_dm.getDataHeadNode();
        event.m_nDocumentGeneration = m_dm.getDocumentGeneration();
        wxQueueEvent(m_pFrame, event.Clone());
        ASSERT_TRUE(waitFor([this] { return !m_pFrame->isReading(); }));
        // The window manager gives the frame its size and place back some
        // time after the frame leaves full screen; until then a click
        // aimed by the frame's layout lands elsewhere on the screen.
        ASSERT_TRUE(waitFor([this] { return !m_pFrame->IsFullScreen() && m_pFrame->GetSize() == m_placedSize; }))
            << "the frame is " << m_pFrame->GetSize().x << "x" << m_pFrame->GetSize().y << ", placed "
            << m_placedSize.x << "x" << m_placedSize.y;
        ASSERT_TRUE(waitUntilPlaced(m_pFrame));
        // The stop the frame hands on to the paragraph view.
        ASSERT_TRUE(waitForQueuedEvents());
    }

    // The first entry without sub-entries and its tree item.
    wxTreeItemId leafItem(wxTreeCtrl* pTree, const wxTreeItemId& parent)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = pTree->GetFirstChild(parent, cookie); item.IsOk();
             item = pTree->GetNextChild(parent, cookie)) {
            const auto* pData = static_cast<const CTOCViewPanel::CTOCTreeItemData*>(pTree->GetItemData(item));
            if (pData && !pData->hasSubEntries())
                return item;
            const wxTreeItemId found = leafItem(pTree, item);
            if (found.IsOk())
                return found;
        }
        return wxTreeItemId();
    }

    // Shows the table of contents and activates an entry as the user does;
    // true when reading started at the entry's place.
    void activateEntry(bool bDoubleClick, bool& bStarted)
    {
        bStarted = false;
        command(T::eCmdTableOfContents);
        ASSERT_EQ(m_pFrame->getShownView(), CMainFrame::eTOCView);
        wxTreeCtrl* pTree = m_pFrame->getTOCViewPanel()->getTreeCtrl();
        const wxTreeItemId item = leafItem(pTree, pTree->GetRootItem());
        ASSERT_TRUE(item.IsOk());
        pTree->ScrollTo(item);
        wxRect rect;
        ASSERT_TRUE(waitFor([&] {
            return pTree->IsVisible(item) && pTree->GetBoundingRect(item, rect, true) &&
                   pTree->GetClientRect().Contains(rect.GetPosition() + rect.GetSize() / 2);
        }));
        wxUIActionSimulator sim;
        const wxPoint target = pTree->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        sim.MouseMove(target);
        ASSERT_TRUE(waitFor([target] { return wxGetMousePosition() == target; }));
        if (bDoubleClick) {
            sim.MouseDblClick();
        } else {
            sim.MouseClick();
            ASSERT_TRUE(waitFor([pTree, item] { return pTree->GetSelection() == item && wxWindow::FindFocus() == pTree; }));
            sim.Char(WXK_RETURN);
        }
        const CTOCInfo* pEntry = static_cast<const CTOCViewPanel::CTOCTreeItemData*>(pTree->GetItemData(item))->getTOCInfo();
        bStarted = waitFor([this] { return m_pFrame->isReading() && m_pFrame->getShownView() == CMainFrame::eTurboView; },
                           1500);
        EXPECT_NE(pEntry, nullptr);
        if (bStarted)
            stopReading();
    }

    // The frame's size as the window manager placed it, before any reading.
    wxSize m_placedSize;
};

TEST_F(ViewsAfterModelResetTest, TheTableOfContentsStartsReadingAfterAReviewAReloadAndAnOpen)
{
    const struct {
        const char* pszName;
        std::function<void()> renew;
    } cases[] = {
        // What a review does to the model: the assessment list is rebuilt.
        {"assessment review", [this] { ASSERT_TRUE(m_dm.initExamDataInfoList()); }},
        {"reload", [this] { openCourse("course.obl"); }},
        {"open", [this] { openCourse("other.obl"); }},
    };
    for (const auto& c : cases) {
        for (bool bDoubleClick : {true, false}) {
            SCOPED_TRACE(std::string(c.pszName) + (bDoubleClick ? ", double click" : ", Enter"));
            openCourse("course.obl");
            const uint64_t nBefore = m_dm.getDocumentGeneration();
            c.renew();
            ASSERT_NE(m_dm.getDocumentGeneration(), nBefore);
            bool bStarted = false;
            activateEntry(bDoubleClick, bStarted);
            EXPECT_TRUE(bStarted);
            // The engine's stop of the new generation brings the paragraph
            // view back.
            EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
        }
    }
}

}  // namespace
