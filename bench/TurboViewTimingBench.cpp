// How long the turbo view keeps each word on the screen against the
// display time the timing table computes, through the real engine on the
// real clock. The moments are taken when the view has painted the word
// and the blank after it (just before it lets the engine go on). Prints
// median and 99th percentile of |visible - computed| display time and the
// drift of the whole run, beside the targets.
//
// Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" turbo_view_timing_bench [words [speed ...]]
//   (default: 600 words at 950 and 200 words at 250)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "TurboTimingRun.h"
#include "velmodata/UserMessage.h"

namespace {

const double kMedianTarget = 1.0;  // ms
const double kP99Target = 5.0;     // ms
const double kDriftTarget = 0.5;   // %

bool measure(size_t nWords, unsigned uiSpeed)
{
    const wxString strWork = wxFileName::CreateTempFileName("qvbench");
    wxRemoveFile(strWork);
    wxFileName::Mkdir(strWork, 0700);
    auto pDataManager = std::make_unique<CDataManager>(strWork + "/");
    if (!pDataManager->initialize(QV_SOURCE_DIR)) {
        std::fprintf(stderr, "the model could not be initialised\n");
        return false;
    }
    const std::vector<turbotiming::CTimedWord> words = turbotiming::makeText(nWords);
    turbotiming::appendText(*pDataManager, words);
    auto pManager = std::make_unique<CTurboManager>();
    CTurboTestFrame* pFrame = new CTurboTestFrame(wxSize(1100, 800));
    bool bOk = pFrame->createView(pDataManager.get(), pManager.get()) &&
               pManager->initialize(pDataManager.get(), pFrame, pFrame->view(), nullptr);
    if (bOk) {
        pFrame->Show();
        guitest::waitFor([&] { return pFrame->IsShownOnScreen(); });
        guitest::runFor(200);
        std::printf("%u wpm, %zu words: running...\n", uiSpeed, nWords);
        std::fflush(stdout);
        const turbotiming::CFigures figures =
            turbotiming::run(*pFrame, *pDataManager, *pManager, words, uiSpeed, static_cast<int>(nWords) + 60);
        if (!figures.m_strError.empty()) {
            std::fprintf(stderr, "%s\n", figures.m_strError.c_str());
            bOk = false;
        } else {
            auto verdict = [](bool bMet) { return bMet ? "met" : "missed"; };
            std::printf("  |visible - computed| display time: median %.3f ms (target < %.1f ms: %s), p99 %.3f ms "
                        "(target < %.1f ms: %s), max %.3f ms\n",
                        figures.m_dMedian, kMedianTarget, verdict(figures.m_dMedian < kMedianTarget), figures.m_dP99,
                        kP99Target, verdict(figures.m_dP99 < kP99Target), figures.m_dMax);
            std::printf("  whole run: visible %.1f ms, computed %.1f ms, drift %+.4f %% (target |drift| < %.1f %%: "
                        "%s)\n",
                        figures.m_dActualMillisecs, figures.m_dComputedMillisecs, figures.m_dDriftPercent,
                        kDriftTarget, verdict(std::fabs(figures.m_dDriftPercent) < kDriftTarget));
            std::printf("  visible - computed (signed): median %+.3f ms\n", figures.m_dSignedMedian);
            std::printf("  answers given before their paint came: %llu\n",
                        static_cast<unsigned long long>(figures.m_nUnpainted));
        }
    }
    pManager->shutdown();
    pFrame->Destroy();
    guitest::runFor(50);
    pManager.reset();
    pDataManager.reset();
    wxFileName::Rmdir(strWork, wxPATH_RMDIR_RECURSIVE);
    return bOk;
}

class CBenchApp : public wxApp {
public:
    bool OnInit() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        CUserMessageSeam::setSink([](const CUserMessage& m) {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(m.m_strText.utf8_str()));
        });
        CallAfter([this] {
            std::vector<std::pair<size_t, unsigned>> runs;
            if (argc > 2) {
                for (int i = 2; i < argc; ++i)
                    runs.push_back({std::strtoul(argv[1].c_str(), nullptr, 10),
                                    static_cast<unsigned>(std::strtoul(argv[i].c_str(), nullptr, 10))});
            } else {
                runs = {{600, 950}, {200, 250}};
            }
            m_nResult = 0;
            for (const auto& run : runs)
                if (!measure(run.first, run.second))
                    m_nResult = 1;
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override
    {
        wxApp::OnRun();
        return m_nResult;
    }

private:
    int m_nResult = 1;
};

}  // namespace

wxIMPLEMENT_APP(CBenchApp);
