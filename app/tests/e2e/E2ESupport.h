// The reader program as a user meets it: started as a process of its own
// on this test's X display, seen through the X server (its windows, their
// titles and their pixels), driven through real input events (the X test
// extension, through the toolkit's input simulator) and through what a
// window manager sends (the close request).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/image.h>
#include <wx/string.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "../window/GrabFiles.h"
#include "TestFiles.h"
#include "TestTime.h"

extern char** environ;

using Clock = std::chrono::steady_clock;

// Waits for another process or the X server: a generous bound (scaled for
// a slow machine), not a timing check.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + qvtest::scaled(limit);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return true;
}

// One start of a program: its own standard output and error in files, a
// working folder of its own choosing; killed if still running when the
// object goes.
class CReaderProcess {
public:
    CReaderProcess(const std::string& strProgram, const std::vector<std::string>& args, const wxString& strLogDir,
                   const std::string& strWorkingDir = std::string())
        : m_strStderrPath(strLogDir + wxString::Format("stderr-%d.txt", ++sequence()))
    {
        std::vector<std::string> argvText{strProgram};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& text : argvText)
            argv.push_back(&text[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string strStderr(m_strStderrPath.fn_str());
        posix_spawn_file_actions_addopen(&actions, 2, strStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!strWorkingDir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, strWorkingDir.c_str());
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CReaderProcess()
    {
        if (running()) {
            ::kill(m_pid, SIGKILL);
            int nStatus = 0;
            ::waitpid(m_pid, &nStatus, 0);
        }
    }
    CReaderProcess(const CReaderProcess&) = delete;
    CReaderProcess& operator=(const CReaderProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool started() const { return m_pid > 0; }
    bool running()
    {
        if (m_pid <= 0 || m_bExited)
            return false;
        int nStatus = 0;
        if (::waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
            m_bExited = true;
            m_nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
            return false;
        }
        return true;
    }
    // Waits for the end; false when it has not ended within the limit.
    bool waitForExit(std::chrono::milliseconds limit)
    {
        return waitUntil([this] { return !running(); }, limit);
    }
    // The exit status (128 + the signal for a signal), -1 while running.
    int exitStatus() const { return m_bExited ? m_nStatus : -1; }
    std::string stderrText() const { return readTestFile(m_strStderrPath); }

private:
    static int& sequence()
    {
        static int nSequence = 0;
        return nSequence;
    }

    wxString m_strStderrPath;
    pid_t m_pid = -1;
    bool m_bExited = false;
    int m_nStatus = -1;
};

// A top-level window of the X server.
struct CXWindow {
    Window m_id = 0;
    wxString m_strTitle;
    wxRect m_rect;
    pid_t m_pid = 0;
};

// The X server of the test's display, as a window manager sees it.
class CXScreen {
public:
    CXScreen() : m_pDisplay(XOpenDisplay(NULL)) {}
    ~CXScreen()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    CXScreen(const CXScreen&) = delete;
    CXScreen& operator=(const CXScreen&) = delete;

    bool isOpen() const { return m_pDisplay != NULL; }
    wxSize size() const
    {
        const int nScreen = DefaultScreen(m_pDisplay);
        return wxSize(DisplayWidth(m_pDisplay, nScreen), DisplayHeight(m_pDisplay, nScreen));
    }

    // The viewable top-level windows of a process (every one when pid is 0).
    std::vector<CXWindow> windowsOf(pid_t pid)
    {
        std::vector<CXWindow> windows;
        XSync(m_pDisplay, False);
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        if (!XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &pChildren, &nChildren))
            return windows;
        for (unsigned int n = 0; n < nChildren; ++n) {
            const Window client = clientOf(pChildren[n]);
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_pDisplay, client, &attributes) || attributes.map_state != IsViewable)
                continue;
            CXWindow window;
            window.m_id = client;
            window.m_pid = pidOf(client);
            if (pid != 0 && window.m_pid != pid)
                continue;
            window.m_strTitle = titleOf(client);
            // Where it lies on the screen, inside the window manager's frame.
            int nX = attributes.x, nY = attributes.y;
            Window child = 0;
            XTranslateCoordinates(m_pDisplay, client, root, 0, 0, &nX, &nY, &child);
            window.m_rect = wxRect(nX, nY, attributes.width, attributes.height);
            windows.push_back(window);
        }
        if (pChildren)
            XFree(pChildren);
        return windows;
    }
    // The process's viewable window whose title starts so, if any.
    bool findWindow(pid_t pid, const wxString& strTitlePrefix, CXWindow* pWindow = nullptr)
    {
        for (const CXWindow& window : windowsOf(pid)) {
            if (window.m_strTitle.StartsWith(strTitlePrefix)) {
                if (pWindow)
                    *pWindow = window;
                return true;
            }
        }
        return false;
    }

    // What a window manager sends when the user clicks the close box.
    void requestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_pDisplay, window, False, NoEventMask, &event);
        XFlush(m_pDisplay);
    }

    // The pixels of a part of the screen as they stand.
    wxImage grab(const wxRect& rect)
    {
        XSync(m_pDisplay, False);
        XImage* pImage = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), rect.x, rect.y, rect.width,
                                   rect.height, AllPlanes, ZPixmap);
        if (!pImage)
            return wxImage();
        wxImage image(rect.width, rect.height);
        unsigned char* pRgb = image.GetData();
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long ulPixel = XGetPixel(pImage, x, y);
                *pRgb++ = (ulPixel >> 16) & 0xFF;
                *pRgb++ = (ulPixel >> 8) & 0xFF;
                *pRgb++ = ulPixel & 0xFF;
            }
        }
        XDestroyImage(pImage);
        return image;
    }
    wxImage grabScreen() { return grab(wxRect(wxPoint(0, 0), size())); }

private:
    // A window manager puts each top-level window into a frame of its own
    // (a child of the root); the program's window is the frame's
    // descendant that carries WM_STATE. A window without a frame is its
    // own client.
    Window clientOf(Window window)
    {
        if (hasWmState(window))
            return window;
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        Window client = 0;
        if (XQueryTree(m_pDisplay, window, &root, &parent, &pChildren, &nChildren)) {
            for (unsigned int n = 0; n < nChildren && client == 0; ++n) {
                const Window found = clientOf(pChildren[n]);
                client = hasWmState(found) ? found : 0;
            }
        }
        if (pChildren)
            XFree(pChildren);
        return client != 0 ? client : window;
    }
    bool hasWmState(Window window)
    {
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        const bool bHas = XGetWindowProperty(m_pDisplay, window, XInternAtom(m_pDisplay, "WM_STATE", False), 0, 0,
                                             False, AnyPropertyType, &type, &nFormat, &nItems, &nAfter,
                                             &pData) == Success &&
                          type != None;
        if (pData)
            XFree(pData);
        return bHas;
    }

    pid_t pidOf(Window window)
    {
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(m_pDisplay, window, XInternAtom(m_pDisplay, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &nFormat, &nItems, &nAfter, &pData) == Success &&
            pData && nItems == 1 && nFormat == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(pData));
        if (pData)
            XFree(pData);
        return pid;
    }
    wxString titleOf(Window window)
    {
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        wxString strTitle;
        if (XGetWindowProperty(m_pDisplay, window, XInternAtom(m_pDisplay, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(m_pDisplay, "UTF8_STRING", False), &type, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
            pData && nFormat == 8)
            strTitle = wxString::FromUTF8(reinterpret_cast<const char*>(pData), nItems);
        if (pData)
            XFree(pData);
        return strTitle;
    }

    Display* m_pDisplay;
};

// How many pixels of the image have exactly that colour.
inline size_t countPixels(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
{
    size_t nCount = 0;
    const unsigned char* pRgb = image.GetData();
    const size_t nPixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t n = 0; n < nPixels; ++n, pRgb += 3) {
        if (pRgb[0] == r && pRgb[1] == g && pRgb[2] == b)
            ++nCount;
    }
    return nCount;
}

// How many pixels differ between two images of one size.
inline size_t countDifferentPixels(const wxImage& first, const wxImage& second)
{
    if (first.GetSize() != second.GetSize())
        return size_t(-1);
    const size_t nBytes = size_t(first.GetWidth()) * size_t(first.GetHeight()) * 3;
    size_t nCount = 0;
    const unsigned char* pFirst = first.GetData();
    const unsigned char* pSecond = second.GetData();
    for (size_t n = 0; n < nBytes; n += 3) {
        if (pFirst[n] != pSecond[n] || pFirst[n + 1] != pSecond[n + 1] || pFirst[n + 2] != pSecond[n + 2])
            ++nCount;
    }
    return nCount;
}

// Real input: the X test extension, through the toolkit's simulator. The
// simulator's own connection to the X server is synchronised before it
// returns, so the server has the events in order; the program under test
// sees them in that order too. What they lead to, the callers wait for.
inline void moveMouseTo(const wxPoint& point)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(point);
    // The pointer is there before anything else is sent.
    waitUntil(
        [&point] {
            int x = 0, y = 0;
            wxGetMousePosition(&x, &y);
            return wxPoint(x, y) == point;
        },
        std::chrono::seconds(5));
}
inline void pressKey(int nKeyCode, int nModifiers = wxMOD_NONE)
{
    wxUIActionSimulator simulator;
    simulator.Char(nKeyCode, nModifiers);
}
inline void clickAt(const wxPoint& point)
{
    moveMouseTo(point);
    wxUIActionSimulator simulator;
    simulator.MouseClick();
}
