// The paragraph view with a document of 1,000,000 words: how long the
// layout takes at a fixed width (the pause when such a document opens),
// and what a repaint after scrolling draws and costs.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/paraview_layout_bench
//
// It needs a display, since text is measured with the desktop's fonts.
// The document: 40,000 distinct words of 2 to 12 letters drawn with a
// Zipf-like frequency, in paragraphs of 60 to 150 words, cut into virtual
// pages of 280 words, as the text importer leaves a book.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "app/ParaViewDevice.h"
#include "app/ParaViewPanel.h"
#include "app/tests/FakeParaViewDevice.h"
#include "docmodel/DataManager.h"

namespace {

constexpr size_t kWords = 1000000;
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr double kLayoutTargetMs = 1000.0;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of this thread (user and system), in milliseconds:
// what the work costs, apart from the time the thread waits for a
// processor on a busy machine.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

long residentKiB()
{
    long lPages = 0, lResident = 0;
    FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (!pFile)
        return 0;
    if (std::fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2)
        lResident = 0;
    std::fclose(pFile);
    return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}

void buildDocument(CDataManager& dm)
{
    std::mt19937 random(20240611);
    std::vector<wxString> vocabulary;
    std::uniform_int_distribution<int> length(2, 12), letter('a', 'z');
    for (int i = 0; i < 40000; ++i) {
        wxString strWord;
        for (int n = length(random); n > 0; --n)
            strWord += wxUniChar(letter(random));
        vocabulary.push_back(strWord);
    }
    // Zipf-like: rank r drawn with weight 1 / (r + 1).
    std::vector<double> weights(vocabulary.size());
    for (size_t r = 0; r < weights.size(); ++r)
        weights[r] = 1.0 / double(r + 1);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> paragraph(60, 150);

    size_t nWords = 0;
    while (nWords < kWords) {
        const int iParagraph = paragraph(random);
        for (int i = 0; i < iParagraph && nWords < kWords; ++i, ++nWords) {
            if (i > 0)
                dm.addData(new CDITSpace);
            dm.addData(new CDITWord(vocabulary[pick(random)] + (i + 1 == iParagraph ? "." : "")));
        }
        dm.addData(new CDITNewline);
        dm.addData(new CDITNewline);
    }
    dm.generateVirtualPages();
}

// Counts the texts a paint draws, drawing them on a real device context.
class CCountingDevice : public CParaViewDCDevice {
public:
    using CParaViewDCDevice::CParaViewDCDevice;
    void drawText(const wxString& strText, int x, int y) override
    {
        ++m_nDrawn;
        m_iMinY = std::min(m_iMinY, y);
        m_iMaxY = std::max(m_iMaxY, y);
        CParaViewDCDevice::drawText(strText, x, y);
    }
    size_t m_nDrawn = 0;
    int m_iMinY = 1 << 30;
    int m_iMaxY = -1;
};

const char* verdict(bool bMet)
{
    return bMet ? "met" : "missed";
}


double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int run()
{
    char szTmp[] = "/tmp/qvbench-XXXXXX";
    if (!mkdtemp(szTmp)) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    CDataManager dm{wxString(szTmp) + "/"};
    if (!dm.initialize(szTmp)) {
        std::fprintf(stderr, "cannot initialise the model\n");
        return 1;
    }

    // The view stands before the document, as in the program.
    auto* pFrame = new wxFrame(NULL, wxID_ANY, "bench", wxPoint(0, 0), wxSize(kWidth, kHeight));
    auto* pPanel = new CParaViewPanel(pFrame);
    pPanel->initialize(&dm);
    pFrame->SetClientSize(kWidth, kHeight);
    pFrame->Show();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    CParaViewWindow* pWindow = pPanel->getParaViewWindow();

    std::printf("Building a document of %zu words...\n", kWords);
    buildDocument(dm);
    std::printf("  %zu items, %u pages\n", dm.getDataSize(), unsigned(dm.getPageManager()->getNumPages()));

    // ---- The document opens: the first layout, on memory not touched yet
    // (three times, the view emptied in between as a new document does).
    CParaViewScreenRep& rep = pWindow->getScreenRep();
    std::vector<double> openMs, openCpuMs;
    long lKiBBefore = 0, lKiBAfter = 0;
    for (int i = 0; i < 3; ++i) {
        pWindow->reset();
        lKiBBefore = residentKiB();
        const Clock::time_point start = Clock::now();
        const double dCpuStart = cpuMs();
        pPanel->refreshView();
        openMs.push_back(msSince(start));
        openCpuMs.push_back(cpuMs() - dCpuStart);
        lKiBAfter = residentKiB();
    }
    const double dOpenMs = median(openMs);
    std::printf("Layout at %d pixels (client width %d): %zu lines\n", kWidth, pWindow->GetClientSize().x,
                rep.getLineCount());
    std::printf("  first layout (the document opens): %.0f / %.0f / %.0f ms, median %.0f ms (processor time %.0f ms);\n"
                "  the lines take about %.0f bytes a word\n",
                openMs[0], openMs[1], openMs[2], dOpenMs, median(openCpuMs),
                double(lKiBAfter - lKiBBefore) * 1024.0 / double(kWords));

    // ---- Layouts again (a resize or a new font).
    std::vector<double> relayoutMs, relayoutCpuMs;
    Clock::time_point start;
    for (int i = 0; i < 3; ++i) {
        start = Clock::now();
        const double dCpuStart = cpuMs();
        pWindow->recalculate();
        relayoutMs.push_back(msSince(start));
        relayoutCpuMs.push_back(cpuMs() - dCpuStart);
    }
    std::printf("  layout again: median %.0f ms of 3 (processor time %.0f ms)\n", median(relayoutMs),
                median(relayoutCpuMs));

    // The same layout on a device with fixed metrics: the layout's own cost.
    CParaViewScreenRep fakeRep;
    fakeRep.initialize(&dm);
    fakeRep.setLayoutRect(0, 0, kWidth, kHeight);
    fakeRep.setMargin(CParaViewWindow::kMargin);
    CFakeParaViewDevice fake(8);
    fakeRep.buildLines(fake);
    start = Clock::now();
    fakeRep.buildLines(fake);
    std::printf("  layout again on a device with fixed metrics (no text measuring): %.0f ms\n", msSince(start));

    // ---- Repaints at positions through the document, counted.
    wxBitmap bitmap(kWidth, kHeight);
    wxMemoryDC memory(bitmap);
    const int iTotal = rep.getTotalHeight();
    const int kPositions = 21;
    bool bOnlyVisible = true;
    std::vector<double> paintMs;
    size_t nMostDrawn = 0;
    for (int i = 0; i < kPositions; ++i) {
        const int iTop = std::max(0, int((long long)(iTotal - kHeight) * i / (kPositions - 1)));
        CCountingDevice device(memory);
        start = Clock::now();
        rep.paintLines(device, iTop, kHeight);
        paintMs.push_back(msSince(start));
        // What shows: the text records of the lines within the window.
        size_t nVisibleTexts = 0;
        for (const CLineDataList& line : rep.getLines().lines()) {
            const wxRect& rect = line.getLineRect();
            if (rect.y + rect.height - 1 <= iTop || rect.y >= iTop + kHeight)
                continue;
            for (const CLineData& record : line.records())
                nVisibleTexts += record.isKind(CLineData::kDrawnKindsMask) ? 1 : 0;
        }
        nMostDrawn = std::max(nMostDrawn, device.m_nDrawn);
        if (device.m_nDrawn != nVisibleTexts ||
            (device.m_nDrawn && (device.m_iMinY < iTop - 100 || device.m_iMaxY >= iTop + kHeight)))
            bOnlyVisible = false;
    }
    std::printf("Repaint of the whole window at %d positions from top to bottom:\n", kPositions);
    std::printf("  at most %zu texts drawn (those of the visible lines); median %.1f ms, worst %.1f ms\n",
                nMostDrawn, median(paintMs), *std::max_element(paintMs.begin(), paintMs.end()));

    // ---- The window: jumps through the document, then small scrolls.
    int iStepX = 0, iStepY = 1;
    pWindow->GetScrollPixelsPerUnit(&iStepX, &iStepY);
    iStepY = std::max(iStepY, 1);
    std::vector<double> jumpMs, stepMs;
    for (int i = 0; i < kPositions; ++i) {
        const int iTop = std::max(0, int((long long)(iTotal - kHeight) * i / (kPositions - 1)));
        start = Clock::now();
        pWindow->Scroll(0, iTop / iStepY);
        pWindow->Update();
        jumpMs.push_back(msSince(start));
    }
    pWindow->Scroll(0, iTotal / 2 / iStepY);
    pWindow->Update();
    int iX = 0, iY = 0;
    pWindow->GetViewStart(&iX, &iY);
    for (int i = 1; i <= 30; ++i) {
        start = Clock::now();
        pWindow->Scroll(0, iY + 3 * i);
        pWindow->Update();
        stepMs.push_back(msSince(start));
    }
    std::printf("Scrolling the window: a jump and its repaint median %.1f ms (worst %.1f ms); a scroll by three\n"
                "  lines and its repaint median %.1f ms (worst %.1f ms)\n",
                median(jumpMs), *std::max_element(jumpMs.begin(), jumpMs.end()), median(stepMs),
                *std::max_element(stepMs.begin(), stepMs.end()));

    double dLoad[3] = {0, 0, 0};
    if (getloadavg(dLoad, 3) > 0)
        std::printf("(load average of the machine during the run: %.1f)\n", dLoad[0]);
    std::printf("\nTargets\n");
    std::printf("  layout of %zu words at a fixed width under %.0f ms, as the document opens: %.0f ms (median): %s\n",
                kWords,
                kLayoutTargetMs, dOpenMs, verdict(dOpenMs < kLayoutTargetMs));
    std::printf("  the same when laid out again: %.0f ms: %s\n", median(relayoutMs),
                verdict(median(relayoutMs) < kLayoutTargetMs));
    std::printf("  scrolling redraws only what is visible (the texts of the visible lines, nothing else): %s\n",
                verdict(bOnlyVisible));

    pFrame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    dm.initPerFileParams();
    return 0;
}

class CBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CBenchApp);

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "This benchmark measures text with the desktop's fonts: run it under xvfb-run.\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "Cannot start the toolkit.\n");
        return 1;
    }
    const int iResult = run();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return iResult;
}
