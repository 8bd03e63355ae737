// The single-instance link between a second start of the program and the
// running program: its fixed names, its bounds, and where it lives.
//
// The link runs on the toolkit's inter-process classes over a Unix-domain
// socket. The socket is named by the service ("6655") inside a folder
// that only the user can enter (0700), so only the user's own processes
// can reach the running program: the XDG runtime folder's "Quorvel"
// folder, or /tmp/Quorvel-<uid> where there is no usable runtime folder.
#pragma once

#include <cstddef>

#include <wx/string.h>

class CQVLink {
public:
    static constexpr const char* kHost = "localhost";
    static constexpr const char* kService = "6655";
    static constexpr const char* kTopic = "QV_Topic";
    static constexpr const char* kArgsCountItem = "QV_CmdLineArgs_Count";
    static constexpr const char* kArgsValueItem = "QV_CmdLineArgs_Value";
    static constexpr const char* kArgsDoneItem = "QV_CmdLineArgs_Done";
    static constexpr const char* kArgsDoneData = "dummy_arg";
    static constexpr const char* kServerToForegroundItem = "QV_ServerToForeground";
    static constexpr const char* kServerMainFrameItem = "QV_ServerMainFrameHWND";
    // The answer to the main-window request: a fixed token, since no
    // window handle or address of ours leaves the process; the raise is
    // asked for with a poke instead.
    static constexpr const char* kMainFrameToken = "1";

    static constexpr const char* kLinkDirName = "Quorvel";

    // Bounds of one hand-over: arguments, characters per argument, and
    // the bytes of any one block of data on a connection (larger blocks
    // are refused before anything is allocated for them).
    static constexpr size_t kMaxArguments = 64;
    static constexpr size_t kMaxArgumentLength = 4096;
    static constexpr size_t kMaxDataBytes = 16384;
    // How long any one read or write of a conversation may wait.
    static constexpr long kIoTimeoutSeconds = 5;

    // The private folder of the link, made when missing (0700); an
    // existing folder must be a real folder (not a link) of the user's and
    // is made private. False when there is none to be had.
    static bool getLinkDirPath(wxString& strDir);
    // The socket's path, the service's name on this platform; false when
    // there is no private folder for it.
    static bool getServiceName(wxString& strServiceName);

    // Whether the folder is one the link may use: a real folder, not a
    // link, owned by the user, entered by no one else once made private.
    // Made when missing (0700), made private when it is the user's.
    static bool makePrivateDir(const wxString& strDir);
};
