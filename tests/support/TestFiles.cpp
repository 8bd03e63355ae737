/*
 * Gives tests a private folder that mkdtemp makes under the system's temporary directory and the
 * destructor removes with all it holds, plus helpers that write, read and test whole files as raw
 * bytes through UTF-8 paths; testSourcePath resolves against QV_SOURCE_DIR or the built-in
 * default.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

CTestTempDir::CTestTempDir()
{
    std::string templ = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath = wxString::FromUTF8(templ) + "/";
}

CTestTempDir::~CTestTempDir()
{
    std::error_code ec;
    // Owner rights go back onto the folder itself first, so a test that made it read-only cannot
    // stop remove_all; errors are dropped, as a destructor cannot report them.
    fs::permissions(m_strPath.utf8_string(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_strPath.utf8_string(), ec);
}

bool writeTestFile(const wxString& strPath, const std::string& bytes)
{
    std::ofstream out(strPath.utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string readTestFile(const wxString& strPath)
{
    std::ifstream in(strPath.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool testFileExists(const wxString& strPath)
{
    std::error_code ec;
    return fs::exists(strPath.utf8_string(), ec);
}

wxString testSourcePath(const wxString& strRelative)
{
    const char* root = std::getenv("QV_SOURCE_DIR");
    wxString strRoot = root ? wxString::FromUTF8(root) : wxString(QV_SOURCE_DIR_DEFAULT);
    return strRoot + "/" + strRelative;
}
