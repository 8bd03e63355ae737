// How long the reader program takes from its start to a shown main
// window: the program is started as a process of its own, each time with
// a fresh home, XDG folders and runtime folder (so every start is a first
// start, with no settings and no running instance), and the clock stops
// when the X server maps its main window with its title. The window is
// then closed as its close box does, and the program must end.
//
// Runs on the X display of its environment (run it under xvfb-run):
//
//   startup_bench [runs]      (default: 10 runs of each kind)
//
// Two kinds of start: with no document, and on the bundled tutorial
// course. The target is the median of the start with no document.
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
const char* const kFrameTitle = "Quorvel6 - ";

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

// One first start: a fresh home, the program, its window, its close.
bool startOnce(CXScreen& screen, const std::vector<std::string>& args, double& dSeconds)
{
    CXdgTestHome home;
    if (!wxMkdir(home.file("runtime"), 0700) || !wxMkdir(home.file("logs"), 0700))
        return false;
    home.setVariable("XDG_RUNTIME_DIR", home.file("runtime"));
    CMapWatch watch(screen);
    if (!watch.isOpen())
        return false;

    const auto start = Clock::now();
    CReaderProcess process(kReader, args, home.file("logs/"));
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

CFigures measure(CXScreen& screen, const std::vector<std::string>& args, int nRuns)
{
    CFigures figures;
    for (int n = 0; n < nRuns; ++n) {
        double dSeconds = 0;
        if (startOnce(screen, args, dSeconds))
            figures.m_seconds.push_back(dSeconds);
        else
            ++figures.m_nFailures;
    }
    return figures;
}

void print(const char* pszKind, const CFigures& figures)
{
    std::printf("%-28s median %.3f s, worst %.3f s over %zu starts", pszKind, figures.median(), figures.worst(),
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

    const CFigures empty = measure(screen, {}, nRuns);
    const CFigures tutorial = measure(screen, {kTutorial}, nRuns);
    print("no document:", empty);
    print("on the tutorial course:", tutorial);

    const bool bMet = empty.m_nFailures == 0 && empty.median() >= 0 && empty.median() < kTargetSeconds;
    std::printf("target: median start-up with no document under %.1f s: %.3f s, %s\n", kTargetSeconds,
                empty.median(), bMet ? "met" : "missed");
    return empty.m_nFailures == 0 && tutorial.m_nFailures == 0 ? 0 : 1;
}
