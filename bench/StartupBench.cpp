// How long the reader program takes from its start to a shown main
// window: the program is started as a process of its own and the clock
// stops when the X server maps its main window. The window is then
// closed as its close box does, and the program must end.
//
// Two kinds of start, each with no document and on the bundled tutorial
// course:
//  - a usual start: one home, XDG folders and runtime folder kept from
//    start to start (its settings, and the desktop's caches that a first
//    start of any program builds, are there; one start to warm up is not
//    counted);
//  - a first start: a fresh home every time (no settings, no caches).
// The target is the median of the usual start with no document.
//
// Runs on the X display of its environment (run it under xvfb-run):
//
//   startup_bench [runs]      (default: 10 runs of each kind)
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/init.h>

#include "E2ESupport.h"
#include "XdgTestHome.h"

namespace {

using namespace std::chrono_literals;

const std::string kReader = QV_READER_PROGRAM;
const std::string kTutorial = QV_TUTORIAL_COURSE;
// The main window, whatever document its title names.
const char* const kFrameTitle = "Quorvel6";

constexpr double kTargetSeconds = 0.5;
constexpr auto kLimit = 60s;

// Watches the screen for the process's main window; events of the X
// server wake the watcher at once, so the figure is not a polling step.
class CMapWatch {
public:
    explicit CMapWatch(CXScreen& screen) : m_screen(screen), m_pDisplay(XOpenDisplay(NULL))
    {
        if (m_pDisplay) {
            XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureNotifyMask);
            XSync(m_pDisplay, False);
        }
    }
    ~CMapWatch()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    CMapWatch(const CMapWatch&) = delete;
    CMapWatch& operator=(const CMapWatch&) = delete;

    bool isOpen() const { return m_pDisplay != NULL; }

    // Waits for the process's shown main window; false when the process
    // ended first or the limit passed.
    bool waitForFrame(CReaderProcess& process, CXWindow& frame)
    {
        const auto deadline = Clock::now() + kLimit;
        while (Clock::now() < deadline) {
            if (m_screen.findWindow(process.pid(), kFrameTitle, &frame))
                return true;
            if (!process.running())
                return false;
            pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
            if (XPending(m_pDisplay) == 0)
                ::poll(&fd, 1, 5);
            while (XPending(m_pDisplay) > 0) {
                XEvent event;
                XNextEvent(m_pDisplay, &event);
            }
        }
        return false;
    }

private:
    CXScreen& m_screen;
    Display* m_pDisplay;
};

struct CFigures {
    std::vector<double> m_seconds;
    int m_nFailures = 0;

    double median() const
    {
        if (m_seconds.empty())
            return -1;
        std::vector<double> sorted = m_seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double worst() const { return m_seconds.empty() ? -1 : *std::max_element(m_seconds.begin(), m_seconds.end()); }
};

// A home of the program's own for as long as it lives.
class CReaderHome {
public:
    CReaderHome()
    {
        m_bOk = wxMkdir(m_home.file("runtime"), 0700) && wxMkdir(m_home.file("logs"), 0700);
        m_home.setVariable("XDG_RUNTIME_DIR", m_home.file("runtime"));
    }
    bool isOk() const { return m_bOk; }
    wxString logDir() const { return m_home.file("logs/"); }

private:
    CXdgTestHome m_home;
    bool m_bOk = false;
};

// One start in the home of the environment: the program, its window,
// its close.
bool startOnce(CXScreen& screen, const CReaderHome& home, const std::vector<std::string>& args, double& dSeconds)
{
    CMapWatch watch(screen);
    if (!home.isOk() || !watch.isOpen())
        return false;

    const auto start = Clock::now();
    CReaderProcess process(kReader, args, home.logDir());
    CXWindow frame;
    if (!process.started() || !watch.waitForFrame(process, frame)) {
        std::fprintf(stderr, "no window was shown: %s\n", process.stderrText().c_str());
        return false;
    }
    dSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    screen.requestClose(frame.m_id);
    if (!process.waitForExit(kLimit) || process.exitStatus() != 0) {
        std::fprintf(stderr, "the program did not end cleanly after its window was closed: %s\n",
                     process.stderrText().c_str());
        return false;
    }
    return true;
}

// Starts in one home kept from start to start, after one to warm up.
CFigures measureUsual(CXScreen& screen, const std::vector<std::string>& args, int nRuns)
{
    CFigures figures;
    CReaderHome home;
    double dSeconds = 0;
    if (!startOnce(screen, home, args, dSeconds))
        ++figures.m_nFailures;
    for (int n = 0; n < nRuns; ++n) {
        if (startOnce(screen, home, args, dSeconds))
            figures.m_seconds.push_back(dSeconds);
        else
            ++figures.m_nFailures;
    }
    return figures;
}

// Starts each in a fresh home.
CFigures measureFirst(CXScreen& screen, const std::vector<std::string>& args, int nRuns)
{
    CFigures figures;
    for (int n = 0; n < nRuns; ++n) {
        CReaderHome home;
        double dSeconds = 0;
        if (startOnce(screen, home, args, dSeconds))
            figures.m_seconds.push_back(dSeconds);
        else
            ++figures.m_nFailures;
    }
    return figures;
}

void print(const char* pszKind, const CFigures& figures)
{
    std::printf("%-26s median %.3f s, worst %.3f s over %zu starts", pszKind, figures.median(), figures.worst(),
                figures.m_seconds.size());
    if (figures.m_nFailures)
        std::printf(" (%d failed)", figures.m_nFailures);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CXScreen screen;
    if (!screen.isOpen()) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 2;
    }
    std::printf("Start-up of %s to a shown main window (%dx%d screen), %d runs each\n", kReader.c_str(),
                screen.size().GetWidth(), screen.size().GetHeight(), nRuns);

    const CFigures usualEmpty = measureUsual(screen, {}, nRuns);
    const CFigures usualTutorial = measureUsual(screen, {kTutorial}, nRuns);
    const CFigures firstEmpty = measureFirst(screen, {}, nRuns);
    const CFigures firstTutorial = measureFirst(screen, {kTutorial}, nRuns);
    print("usual, no document:", usualEmpty);
    print("usual, tutorial course:", usualTutorial);
    print("first, no document:", firstEmpty);
    print("first, tutorial course:", firstTutorial);

    const bool bMet = usualEmpty.m_nFailures == 0 && usualEmpty.median() >= 0 && usualEmpty.median() < kTargetSeconds;
    std::printf("target: median usual start-up with no document under %.1f s: %.3f s, %s\n", kTargetSeconds,
                usualEmpty.median(), bMet ? "met" : "missed");
    const int nFailures =
        usualEmpty.m_nFailures + usualTutorial.m_nFailures + firstEmpty.m_nFailures + firstTutorial.m_nFailures;
    return nFailures == 0 ? 0 : 1;
}
