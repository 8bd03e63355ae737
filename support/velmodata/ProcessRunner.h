// Runs an outside program and waits for it, without a shell and without
// the toolkit's event loop: the arguments go to the program as they are,
// standard input is /dev/null, no descriptor of ours is inherited, and a
// time limit ends a program that hangs (with everything it started).
//
// Blocks the calling thread until the program ends or its time is up.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

struct CProcessResult {
    bool m_bStarted = false;   // the program could be started
    bool m_bTimedOut = false;  // ended by us when its time was up
    bool m_bExited = false;    // ended by itself (not by a signal)
    int m_nExitCode = -1;      // its exit status when m_bExited
    // What it wrote to standard output and standard error, up to the
    // runner's limit; the rest is read and dropped.
    std::string m_strOutput;

    bool succeeded() const { return m_bStarted && !m_bTimedOut && m_bExited && m_nExitCode == 0; }
};

class CProcessRunner {
public:
    static constexpr size_t kDefaultMaxOutput = 64 * 1024;

    // The full path of an executable file of that name in a folder of
    // $PATH; empty when there is none. A name with a separator is not
    // looked up (empty).
    static wxString findProgram(const wxString& strName);

    // args[0] is the program: a path, or a bare name looked up in $PATH.
    // The program runs in a process group of its own; when nTimeoutMs
    // milliseconds have passed, the whole group is killed. Not started
    // (m_bStarted false) with no arguments or a program that cannot be
    // found or run.
    // With bCaptureErrors false, standard error goes to /dev/null and only
    // standard output is captured (for tools whose warnings would mix with
    // the output that is parsed).
    static CProcessResult run(const std::vector<wxString>& args, int nTimeoutMs,
                              size_t nMaxOutput = kDefaultMaxOutput, bool bCaptureErrors = true);
};
