// The program's configuration store: the toolkit's file configuration in
// the user's XDG config folder, saved the way every file of ours is
// saved. The whole file is replaced only by a complete new version
// (sibling temporary file, every write and the close checked, rename),
// it is the user's own (0600: it lists the documents the user read), and
// it is written only when its contents changed. Values are never read
// with "$NAME" expanded: a document path may hold a '$'.
//
// User-interface thread only, like every configuration object.
#pragma once

#include <string>

#include <wx/fileconf.h>
#include <wx/string.h>

class CAppSettingsFileConfig : public wxFileConfig {
public:
    // Reads the file when there is one; a damaged line is skipped.
    CAppSettingsFileConfig(const wxString& strAppName, const wxString& strVendorName, const wxString& strFilePath);
    // Writes what changed.
    ~CAppSettingsFileConfig() override;

    // Writes the whole store when it differs from the file; false when
    // the file could not be replaced (it then stays as it was).
    bool Flush(bool bCurrentOnly = false) override;

    const wxString& getFilePath() const { return m_strFilePath; }

private:
    CAppSettingsFileConfig(const wxString& strAppName, const wxString& strVendorName, const wxString& strFilePath,
                           const std::string& fileBytes);
    std::string serialize();

    wxString m_strFilePath;
    // The store as the file holds it, in the form serialize() gives.
    std::string m_savedBytes;
};
