// The working folder of one running copy of the program: a private
// subfolder of the per-user working folder that only this process
// writes to. Each document empties its folder, so two copies sharing one
// folder would delete each other's files.
//
// The process holds a lock on its subfolder for as long as it lives and
// removes the subfolder when it ends. When a copy starts, it removes the
// subfolders whose lock nobody holds: those of copies that no longer run
// (a crash leaves its folder behind; the kernel drops its lock).
#pragma once

#include <wx/string.h>

class CProcessWorkDir {
public:
    // "docs-" subfolders are in use; "new-" ones are being made.
    static constexpr const char* kSubDirPrefix = "docs-";
    static constexpr const char* kNewSubDirPrefix = "new-";

    CProcessWorkDir() = default;
    // Removes the subfolder.
    ~CProcessWorkDir();
    CProcessWorkDir(const CProcessWorkDir&) = delete;
    CProcessWorkDir& operator=(const CProcessWorkDir&) = delete;

    // Removes the stale subfolders of strParentDir, then makes and locks a
    // new private (0700) subfolder there. False when it cannot. A second
    // call keeps the subfolder it has.
    bool create(const wxString& strParentDir);
    // The subfolder with a trailing separator; empty before create.
    const wxString& getPath() const { return m_strPath; }
    // Removes the subfolder and all it holds (links are removed, never
    // followed) and lets the lock go.
    void remove();

    // Removes every subfolder of strParentDir that no running process
    // holds; gives how many went.
    static size_t removeStaleSubDirs(const wxString& strParentDir);

private:
    int m_nLockFd = -1;
    wxString m_strPath;
};
