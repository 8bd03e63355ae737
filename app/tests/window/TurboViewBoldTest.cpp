// A bold passage read through the real engine stays bold in the turbo
// view word after word: the engine announces bold only where it begins
// and ends, so the word control must keep its bold font across the
// relayouts that the toolkit's size events cause while reading. Checked
// in the control and on the screen (each word's ink is as wide as the
// word in the bold font, not in the normal one), over several runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/filename.h>

#include "TurboViewFixture.h"
#include "app/TurboWordCtrl.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

using guitest::grabWindow;
using guitest::runFor;
using guitest::waitFor;

namespace {

const char kPassage[] = "alpha bravo charlie delta echo foxtrot";
const char* const kPassageWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
const char kLeadIn[] = "Plain words lead into ";
const char kCloser[] = " and plain words close the text.";
// A colour of its own for the tag, far from the word control's picture.
const wxColour kTagColour(0, 230, 255);

// How the passage is made bold.
enum eBoldBy { eBoldStyle, eFlaggedColourTag };

// One word as the reader saw it when the engine was let go on.
struct CShownWord {
    wxString m_strWord;
    bool m_bBoldSelected = false;
    bool m_bBoldFontInUse = false;
    int m_nInkWidth = 0;
};

class TurboViewBold : public CTurboViewFixture, public ::testing::WithParamInterface<eBoldBy> {
protected:
    void buildDocument(eBoldBy eBy)
    {
        CDocBuilder::appendText(*m_pDataManager, kLeadIn);
        CStyleInfo bold;
        bold.setFlag(eStyleBold, true);
        if (eBy == eBoldStyle) {
            CDocBuilder::appendText(*m_pDataManager, kPassage, &bold);
        } else {
            m_pDataManager->addTag(new CTagInfo("loud", kTagColour, true));
            m_pDataManager->addData(new CDITTagInfoRef(m_pDataManager->getTagNodeFor("loud")));
            CDocBuilder::appendText(*m_pDataManager, kPassage);
            m_pDataManager->addData(new CDITTagInfoRef(NULL));
        }
        CDocBuilder::appendText(*m_pDataManager, kCloser);
    }

    // Reads the whole text once through the engine; every word's font
    // and ink are taken just before the engine is let go on.
    std::vector<CShownWord> readOnce(const wxColour& passageColour, int nRun)
    {
        std::vector<CShownWord> shown;
        CTurboWordCtrl* pCtrl = view()->getTurboWordCtrl();
        view()->setRenderedObserver([&](const CTurboCommandEvent& event) {
            if (event.GetEventType() != EVT_TURBO_COMMAND_WORD_MSG || event.m_strVal.empty())
                return;
            CShownWord word;
            word.m_strWord = event.m_strVal;
            word.m_bBoldSelected = pCtrl->isBoldFontSelected();
            word.m_bBoldFontInUse = pCtrl->GetFont() == pCtrl->getBoldFont();
            const wxImage grab = grabWindow(view());
            const wxImage band = grab.GetSubImage(pCtrl->GetRect());
            const bool bInPassage = isPassageWord(word.m_strWord);
            const wxColour ink = bInPassage ? passageColour : CVelmoColours::kTurboWordTextColorYellow;
            word.m_nInkWidth = guitest::boxOfColour(band, ink, 40).GetWidth();
            if (nRun == 0 && word.m_strWord == "charlie") {
                saveGrab(band, wxString::Format("turbo-bold-%d", GetParam()));
            }
            shown.push_back(word);
        });
        const size_t nStopsBefore = m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG);
        m_pFrame->startTurboReading(m_pDataManager->getDataHeadNode());
        EXPECT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) > nStopsBefore; }, 20000));
        view()->setRenderedObserver(nullptr);
        return shown;
    }

    static bool isPassageWord(const wxString& strWord)
    {
        for (const char* pszWord : kPassageWords)
            if (strWord == pszWord)
                return true;
        return false;
    }

    // The width of the word's ink drawn in a font and colour off the
    // screen, measured as the grab of the screen is.
    static int inkWidthIn(const wxString& strWord, const wxFont& font, const wxColour& colour)
    {
        wxBitmap bitmap(1200, 300, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            dc.SetFont(font);
            dc.SetTextForeground(colour);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawText(strWord, 20, 20);
        }
        return guitest::boxOfColour(bitmap.ConvertToImage(), colour, 40).GetWidth();
    }
};

}  // namespace

TEST_P(TurboViewBold, EveryWordOfABoldPassageIsDrawnBoldInEveryRun)
{
    buildDocument(GetParam());
    showFrame(true, wxSize(1100, 800));
    m_pTurboManager->setTargetSpeed(600);
    const wxColour passageColour = GetParam() == eBoldStyle ? CVelmoColours::kTurboWordTextColorYellow : kTagColour;

    for (int nRun = 0; nRun < 3; ++nRun) {
        SCOPED_TRACE(testing::Message() << "run " << nRun + 1);
        const std::vector<CShownWord> shown = readOnce(passageColour, nRun);
        CTurboWordCtrl* pCtrl = view()->getTurboWordCtrl();
        size_t nPassageWords = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const CShownWord& word = shown[i];
            SCOPED_TRACE(static_cast<const char*>(word.m_strWord.utf8_str()));
            const bool bBold = isPassageWord(word.m_strWord);
            nPassageWords += bBold;
            EXPECT_EQ(word.m_bBoldSelected, bBold);
            EXPECT_EQ(word.m_bBoldFontInUse, bBold);
            // The first word of a run is answered as the control is first
            // mapped, before the X server shows it to a grab.
            if (i == 0)
                continue;
            // On the screen: the ink is nearer the word's ink in the font
            // it should have than in the other one.
            const wxColour colour = bBold ? passageColour : CVelmoColours::kTurboWordTextColorYellow;
            const int nBoldInk = inkWidthIn(word.m_strWord, pCtrl->getBoldFont(), colour);
            const int nNormalInk = inkWidthIn(word.m_strWord, pCtrl->getNormalFont(), colour);
            const int nToBold = std::abs(word.m_nInkWidth - nBoldInk);
            const int nToNormal = std::abs(word.m_nInkWidth - nNormalInk);
            EXPECT_LT(bBold ? nToBold : nToNormal, bBold ? nToNormal : nToBold)
                << "ink on screen " << word.m_nInkWidth << ", in bold " << nBoldInk << ", in normal " << nNormalInk;
        }
        EXPECT_EQ(nPassageWords, 6u);
    }
}

INSTANTIATE_TEST_SUITE_P(BoldBy, TurboViewBold, ::testing::Values(eBoldStyle, eFlaggedColourTag),
                         [](const ::testing::TestParamInfo<eBoldBy>& info) {
                             return info.param == eBoldStyle ? std::string("BoldStyle")
                                                             : std::string("FlaggedColourTag");
                         });
