// The paragraph view draws every word of a line on the line's one
// baseline at the chosen size, also a word with a character that the
// chosen face lacks (the typographic hyphen of man pages, "incor‐"),
// which the system draws from a fallback face. Checked on the screen:
// the words' ink bounds in a grab of the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/uiaction.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ViewTestSupport.h"
#include "app/ParaViewPanel.h"
#include "docmodel/DataManager.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

namespace {

// Under a line of descenders, "norm" three times, the middle one with
// the typographic hyphen (U+2010): its letters are the others' letters,
// so on one baseline at one size their ink has the same top and bottom.
const char kText[] = "jump gypsy jumpy\nnorm norm\xe2\x80\x90 norm also";

struct SFaceCase {
    const char* m_pszName;
    const char* m_pszFace;  // as the reader picks it in the font dialog
    int m_iPointSize;
    bool m_bBold;
    bool m_bFaceLacksTheHyphen;
};

// Faces of the fixed font set of the window tests: the URW faces lack the
// typographic hyphen, DejaVu has it.
const SFaceCase kFaceCases[] = {
    {"NimbusRoman", "Nimbus Roman", 12, false, true},
    {"NimbusRomanLarge", "Nimbus Roman", 20, false, true},
    {"NimbusSansBold", "Nimbus Sans", 14, true, true},
    {"C059", "C059", 16, false, true},
    {"DejaVuSans", "DejaVu Sans", 14, false, false},
};

class ParaViewFallbackGlyph : public ::testing::TestWithParam<SFaceCase> {
protected:
    void SetUp() override
    {
        ensureImageHandlers();
        ASSERT_TRUE(m_dm.initialize(testSourcePath("")));
        m_pFrame = new CViewTestFrame(&m_dm);
        m_pPanel = new CParaViewPanel(m_pFrame);
        ASSERT_TRUE(m_pPanel->initialize(&m_dm));
        m_pFrame->Show();
        ASSERT_TRUE(waitFor([this] { return m_pFrame->IsShownOnScreen() && window()->GetClientSize().x > 700; }));
        pumpEvents(100);
    }

    void TearDown() override
    {
        m_pFrame->Destroy();
        pumpEvents(50);
    }

    CParaViewWindow* window() { return m_pPanel->getParaViewWindow(); }
    CParaViewScreenRep& rep() { return window()->getScreenRep(); }

    // The text as the view's lines: a newline ends a line.
    void showText(const char* pszText)
    {
        CDocBuilder::appendText(m_dm, wxString::FromUTF8(pszText));
        ASSERT_TRUE(m_pPanel->refreshView());
        repaint();
    }

    // Paints the view anew and waits until it has (each paint tells the
    // frame the progress).
    void repaint()
    {
        const int nPaints = m_pFrame->m_nProgressUpdates;
        window()->Refresh();
        window()->Update();
        ASSERT_TRUE(waitFor([this, nPaints] { return m_pFrame->m_nProgressUpdates > nPaints; }));
    }

    // The word's record in the window's client area.
    wxRect clientRectOf(wxCDataInfoListNode* pNode)
    {
        CParaViewScreenRep::CRecordPos pos;
        EXPECT_TRUE(rep().findRecordForNode(pNode, pos));
        const CLineData* pRecord = rep().recordAt(pos);
        if (!pRecord)
            return wxRect();
        const wxRect rect = pRecord->getRect();
        return wxRect(window()->CalcScrolledPosition(rect.GetPosition()), rect.GetSize());
    }

    // The box of the dark pixels in the word's columns, from its record's
    // top (above it lie the descenders of the line above) to a line below
    // it (ink drawn below the line shows too).
    static wxRect inkOf(const wxImage& grab, const wxRect& record)
    {
        const int iTop = std::max(0, record.y);
        const int iBottom = std::min(grab.GetHeight() - 1, record.GetBottom() + record.height);
        int iLeft = grab.GetWidth(), iRight = -1, iInkTop = grab.GetHeight(), iInkBottom = -1;
        for (int y = iTop; y <= iBottom; ++y) {
            for (int x = record.x; x <= record.GetRight() && x < grab.GetWidth(); ++x) {
                const wxColour c = pixelAt(grab, x, y);
                if (c.Red() + c.Green() + c.Blue() < 3 * 128) {
                    iLeft = std::min(iLeft, x);
                    iRight = std::max(iRight, x);
                    iInkTop = std::min(iInkTop, y);
                    iInkBottom = std::max(iInkBottom, y);
                }
            }
        }
        if (iRight < 0)
            return wxRect();
        return wxRect(wxPoint(iLeft, iInkTop), wxPoint(iRight, iInkBottom));
    }

    static int darkPixelsIn(const wxImage& grab, const wxRect& area)
    {
        int n = 0;
        for (int y = std::max(area.y, 0); y <= area.GetBottom() && y < grab.GetHeight(); ++y) {
            for (int x = std::max(area.x, 0); x <= area.GetRight() && x < grab.GetWidth(); ++x) {
                const wxColour c = pixelAt(grab, x, y);
                n += c.Red() + c.Green() + c.Blue() < 3 * 128;
            }
        }
        return n;
    }

    static bool isNearColour(const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) < 40 && std::abs(a.Green() - b.Green()) < 40 &&
               std::abs(a.Blue() - b.Blue()) < 40;
    }

    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
    CMessageRecorder m_messages;
    CViewTestFrame* m_pFrame = NULL;
    CParaViewPanel* m_pPanel = NULL;
    wxUIActionSimulator m_sim;
};

}  // namespace

TEST_P(ParaViewFallbackGlyph, AWordWithACharacterTheFaceLacksStandsOnTheLineAtTheChosenSize)
{
    const SFaceCase& c = GetParam();
    ASSERT_TRUE(wxFontEnumerator::IsValidFacename(c.m_pszFace)) << c.m_pszFace << " is not installed";
    rep().setParaFont(wxFont(wxFontInfo(c.m_iPointSize).FaceName(c.m_pszFace).Bold(c.m_bBold)));
    showText(kText);
    const wxImage grab = grabClientArea(window());
    saveGrab(grab, wxString("para-fallback-") + c.m_pszName);

    // Words 4 to 6: the three "norm"s of the second line, right under
    // the first.
    std::vector<wxRect> records, inks;
    for (size_t nWord = 4; nWord <= 6; ++nWord) {
        wxCDataInfoListNode* pNode = CDocBuilder::nthWordNode(m_dm, nWord);
        ASSERT_NE(pNode, nullptr);
        records.push_back(clientRectOf(pNode));
        inks.push_back(inkOf(grab, records.back()));
        ASSERT_FALSE(inks.back().IsEmpty()) << "word " << nWord;
    }
    // The face really lacks the character: the system set the word
    // partly in a fallback face, whose line box differs.
    CParaViewScreenRep::CRecordPos pos;
    ASSERT_TRUE(rep().findRecordForNode(CDocBuilder::nthWordNode(m_dm, 5), pos));
    EXPECT_EQ(rep().recordAt(pos)->getTextRaise() != 0, c.m_bFaceLacksTheHyphen);

    const wxRect& plain = inks[0];
    const wxRect& hyphenated = inks[1];
    // On the line: the same baseline (the bottom of "norm"), and the same
    // size (the top of its x-height, and a width between the plain word's
    // and one and a half times it).
    EXPECT_EQ(hyphenated.GetBottom(), plain.GetBottom());
    EXPECT_EQ(hyphenated.GetTop(), plain.GetTop());
    EXPECT_EQ(inks[2].GetBottom(), plain.GetBottom());
    EXPECT_EQ(inks[2].GetTop(), plain.GetTop());
    EXPECT_GT(hyphenated.GetWidth(), plain.GetWidth());
    EXPECT_LT(hyphenated.GetWidth(), plain.GetWidth() * 3 / 2);
    // And its box is the line's: as high as the plain word's.
    EXPECT_EQ(records[1].y, records[0].y);
    EXPECT_EQ(records[1].height, records[0].height);

    // Selected (white on blue), the word's background fills its own box
    // and leaves the descenders of the line above as they were.
    const wxRect above(records[1].x, records[1].y - 6, records[1].width, 6);
    const int nDarkAboveBefore = darkPixelsIn(grab, above);
    const wxPoint point = window()->ClientToScreen(records[1].GetPosition() + wxSize(4, records[1].height / 2));
    m_sim.MouseMove(point);
    ASSERT_TRUE(waitFor([&point] { return wxGetMousePosition() == point; }));
    m_sim.MouseClick();
    ASSERT_TRUE(waitFor([this] { return rep().getSelectedRecord() != nullptr; }));
    EXPECT_EQ(rep().getSelectedRecord()->getNode(), CDocBuilder::nthWordNode(m_dm, 5));
    repaint();
    const wxImage selectedGrab = grabClientArea(window());
    saveGrab(selectedGrab, wxString("para-fallback-selected-") + c.m_pszName);
    EXPECT_GT(nDarkAboveBefore, 0) << "the line above has descenders there";
    EXPECT_EQ(darkPixelsIn(selectedGrab, above), nDarkAboveBefore);
    // The blue fills the box from its top.
    EXPECT_TRUE(isNearColour(pixelAt(selectedGrab, records[1].x + 1, records[1].y), CVelmoColours::kBlue));
}

INSTANTIATE_TEST_SUITE_P(Faces, ParaViewFallbackGlyph, ::testing::ValuesIn(kFaceCases),
                         [](const ::testing::TestParamInfo<SFaceCase>& info) { return info.param.m_pszName; });
