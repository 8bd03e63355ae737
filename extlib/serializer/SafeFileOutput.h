// Replaces a file only when its replacement is complete: the data goes to
// a sibling temporary file, every write and the close are checked, and
// only then is the temporary file renamed over the target.
#pragma once

#include <memory>
#include <wx/stream.h>
#include <wx/string.h>

class CSafeFileOutput {
public:
    // A new target gets nNewFileMode (a private working file wants 0600);
    // -1 gives what any new file of the user gets. A replaced file keeps
    // its permissions.
    explicit CSafeFileOutput(const wxString& strTargetPath, int nNewFileMode = -1);
    // Removes the temporary file unless it was committed.
    ~CSafeFileOutput();
    CSafeFileOutput(const CSafeFileOutput&) = delete;
    CSafeFileOutput& operator=(const CSafeFileOutput&) = delete;

    // Creates the temporary file beside the target; false when it cannot.
    bool open();
    // The stream to write; NULL until open() succeeded.
    wxOutputStream* getStream() const { return m_pStream.get(); }
    // Checks every write, flushes the file to disk and closes it; the target
    // is not touched yet. Lets several files be completed before any of
    // them replaces its predecessor.
    bool finish();
    // finish() when that has not run yet, then renames the temporary file
    // over the target. false leaves the target as it was.
    bool commit();
    // Throws away what was written; the target stays as it was.
    void discard();

    const wxString& getTargetPath() const { return m_strTargetPath; }
    const wxString& getTempPath() const { return m_strTempPath; }

private:
    wxString m_strTargetPath;
    wxString m_strTempPath;
    int m_nNewFileMode;
    int m_nFd = -1;
    bool m_bFinished = false;
    std::unique_ptr<wxOutputStream> m_pStream;
};
