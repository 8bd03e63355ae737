// Small helpers every benchmark of the project shares: a clock, a private
// working folder and the process's memory figures.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <stdlib.h>

#include <wx/filename.h>

namespace qvbench {

using CClock = std::chrono::steady_clock;

inline double secondsSince(CClock::time_point start)
{
    return std::chrono::duration<double>(CClock::now() - start).count();
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent.
inline long procStatusKb(const char* pszField)
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    const std::string strPrefix = std::string(pszField) + ":";
    while (std::getline(status, strLine)) {
        if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
            return std::atol(strLine.c_str() + strPrefix.size());
    }
    return -1;
}

inline long residentKb()
{
    return procStatusKb("VmRSS");
}

// A private folder under /tmp, removed with everything in it when the
// benchmark ends.
class CBenchDir {
public:
    explicit CBenchDir(const char* pszPrefix = "qv_bench")
    {
        std::string strTemplate = std::string("/tmp/") + pszPrefix + "_XXXXXX";
        if (mkdtemp(&strTemplate[0]))
            m_strPath = strTemplate;
    }
    ~CBenchDir()
    {
        if (!m_strPath.empty())
            wxFileName::Rmdir(wxString::FromUTF8(m_strPath), wxPATH_RMDIR_RECURSIVE);
    }
    CBenchDir(const CBenchDir&) = delete;
    CBenchDir& operator=(const CBenchDir&) = delete;

    bool isOk() const { return !m_strPath.empty(); }
    std::string path(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

}  // namespace qvbench
