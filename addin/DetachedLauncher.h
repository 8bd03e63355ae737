// Starts a program detached from the calling process, which is a host
// (a browser, a word processor, a mail program) that must never wait for
// it: the program runs in a session of its own, is not a child of the
// host (so the host has no process to reap), reads standard input from
// /dev/null, writes its standard output and errors to /dev/null (it must
// not keep the host's streams open), and inherits no other descriptor.
// The arguments reach it exactly as given; no shell is involved. The host's
// environment and current folder are kept.
//
// startDetached returns once the program's image has replaced the
// starting process (or failed to), not when the program ends.
// Safe in a host with threads: after fork only async-signal-safe calls
// are made.
#pragma once

#include "addin/AddinPlatform.h"

class CDetachedLauncher : public IAddinProcessLauncher {
public:
    // False, and nothing started, when args is empty, args[0] is not an
    // absolute path, or the program cannot be run.
    bool startDetached(const std::vector<wxString>& args) override;
};
