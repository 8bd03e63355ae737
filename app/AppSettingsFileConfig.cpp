/*
 * Wraps the toolkit's file configuration so that it is parsed from bytes already read and written
 * back only through an atomic replace. The public constructor reads the file into memory and
 * delegates to the private one. That constructor parses the bytes with logging silenced, names the
 * store and records its serialized form. Flush serializes the current store and compares the
 * result with that record, so unchanged settings cause no write. The destructor calls Flush, so
 * changes made since the last one reach the disk.
 */
#include "app/AppSettingsFileConfig.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include <wx/log.h>
#include <wx/mstream.h>

#include "velmodata/XdgDirs.h"

namespace {
const int kPrivateFileMode = 0600;

std::string readFileBytes(const wxString& strPath)
{
    std::ifstream in(strPath.fn_str().data(), std::ios::binary);
    // A missing or unreadable file gives an empty string, which parses as an empty store.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parse logs damaged lines as warnings, which would become message
// boxes at start-up; they are skipped quietly instead.
class CQuietStream {
public:
    explicit CQuietStream(const std::string& bytes) : m_stream(bytes.data(), bytes.size()) {}
    wxInputStream& get() { return m_stream; }

private:
    // Declared before the stream, so logging is off for the whole parse; the temporary lives until
    // the base-class initializer ends.
    wxLogNull m_noLog;
    wxMemoryInputStream m_stream;
};
}  // namespace

CAppSettingsFileConfig::CAppSettingsFileConfig(const wxString& strAppName, const wxString& strVendorName,
                                               const wxString& strFilePath)
    : CAppSettingsFileConfig(strAppName, strVendorName, strFilePath, readFileBytes(strFilePath))
{
}

CAppSettingsFileConfig::CAppSettingsFileConfig(const wxString& strAppName, const wxString& strVendorName,
                                               const wxString& strFilePath, const std::string& fileBytes)
    : wxFileConfig(CQuietStream(fileBytes).get(), wxConvAuto()), m_strFilePath(strFilePath)
{
    SetAppName(strAppName);
    SetVendorName(strVendorName);
    SetExpandEnvVars(false);
    // The record is the re-serialized store, not the file's raw text, so a file that differs only
    // in layout or in skipped lines is not rewritten until a setting changes.
    m_savedBytes = serialize();
}

CAppSettingsFileConfig::~CAppSettingsFileConfig() { Flush(); }

std::string CAppSettingsFileConfig::serialize()
{
    wxMemoryOutputStream buffer;
    // A failed save gives an empty string.
    if (!Save(buffer, wxConvUTF8))
        return std::string();
    std::string bytes(buffer.GetSize(), '\0');
    if (!bytes.empty())
        buffer.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool CAppSettingsFileConfig::Flush(bool /*bCurrentOnly*/)
{
    const std::string bytes = serialize();
    if (bytes == m_savedBytes)
        return true;
    // A replaced file keeps its permissions: make the old one private
    // first (never through a link to elsewhere).
    struct stat info;
    // lstat does not follow a symbolic link, and chmod runs only when the path is a regular file.
    if (::lstat(m_strFilePath.fn_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(m_strFilePath.fn_str(), kPrivateFileMode);
    if (!CXdgDirs::writeFileAtomically(m_strFilePath, bytes, kPrivateFileMode))
        return false;
    // Recorded only after a successful replace, so a failed write is tried again on the next
    // Flush.
    m_savedBytes = bytes;
    return true;
}
