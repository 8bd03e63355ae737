/*
 * Gives each fuzz run a private sandbox and shared helpers. initialize runs once: it starts
 * wxWidgets, silences its logging, and creates a temporary root with in, work and out folders. It
 * points the desktop data and config folders into work and records the current directory. An exit
 * handler first calls the model-release hook set through setModelRelease, then deletes the tree.
 * checkSandbox, run between inputs, fails on any stray entry at the root or a changed working
 * directory, then empties the three folders. fail reports and aborts. The remaining helpers write
 * and read files, split and show text, and read separated fields from raw input.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>


namespace qvfuzz {

namespace {

wxString g_strRoot;
wxString g_strInput;
wxString g_strWork;
wxString g_strOutput;
std::string g_strCwd;
std::unique_ptr<wxInitializer> g_pInitializer;

// Gives an empty string when getcwd fails, for instance for a path longer than the buffer.
std::string currentDir()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// Removes everything below the folder (not the folder itself; with
// bKeepFolders, no folder below it either); gives the names found directly
// in it.
std::vector<std::string> emptyFolder(const std::string& strDir, bool bRemove, bool bKeepFolders = false)
{
    std::vector<std::string> names;
    DIR* pDir = ::opendir(strDir.c_str());
    if (!pDir)
        return names;
    while (dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName == "." || strName == "..")
            continue;
        names.push_back(strName);
        if (!bRemove)
            continue;
        const std::string strPath = strDir + "/" + strName;
        struct stat info;
        if (::lstat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            emptyFolder(strPath, true, bKeepFolders);
            if (!bKeepFolders)
                ::rmdir(strPath.c_str());
        } else {
            ::unlink(strPath.c_str());
        }
    }
    ::closedir(pDir);
    return names;
}

// Aborts on any failure, including a folder that already exists.
void makeDir(const wxString& strPath)
{
    if (::mkdir(strPath.utf8_string().c_str(), 0700) != 0) {
        std::perror("mkdir");
        std::abort();
    }
}

// Set by the model code, so the model can let go of its files before the exit handler deletes
// them.
void (*g_pReleaseModel)() = nullptr;

void releaseModel()
{
    if (g_pReleaseModel)
        g_pReleaseModel();
}

}  // namespace

void setModelRelease(void (*pRelease)()) { g_pReleaseModel = pRelease; }

// A second call returns at once, so the sandbox and exit handler are made only once per process.
void initialize()
{
    if (g_pInitializer)
        return;
    g_pInitializer = std::make_unique<wxInitializer>();
    if (!g_pInitializer->IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        std::abort();
    }
    // Messages meant for the user would flood the run; content checks say
    // what went wrong themselves.
    delete wxLog::SetActiveTarget(NULL);
    // Without a sink, the user-message seam writes to this log too.
    wxLog::EnableLogging(false);

    const char* pszTmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the X characters in place.
    std::string strTemplate = std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/qvfuzz.XXXXXX";
    if (!::mkdtemp(strTemplate.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_strRoot = wxString::FromUTF8(strTemplate) + "/";
    g_strInput = g_strRoot + "in/";
    g_strWork = g_strRoot + "work/";
    g_strOutput = g_strRoot + "out/";
    makeDir(g_strInput);
    makeDir(g_strWork);
    makeDir(g_strOutput);
    // Whatever a target hands to the desktop's data folders stays here.
    ::setenv("XDG_DATA_HOME", (g_strRoot + "work/data").utf8_string().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_strRoot + "work/config").utf8_string().c_str(), 1);
    g_strCwd = currentDir();
    // The sandbox goes when the run ends, however it ends but a crash.
    std::atexit([] {
        // The model goes first, since it still holds folders inside work.
        releaseModel();
        emptyFolder(g_strRoot.utf8_string(), true);
        ::rmdir(g_strRoot.utf8_string().c_str());
    });
}

void fail(const char* pszCheck, const std::string& strDetail)
{
    std::fprintf(stderr, "\n==== CONTENT CHECK FAILED: %s\n%s\n", pszCheck, strDetail.c_str());
    std::fflush(stderr);
    std::abort();
}

const wxString& rootDir() { return g_strRoot; }
const wxString& inputDir() { return g_strInput; }
const wxString& workDir() { return g_strWork; }
const wxString& outputDir() { return g_strOutput; }

// Loops because write may take fewer bytes than asked. A result of 0 or -1, a failed open or a
// failed close all end in fail, so a returned path always names a fully written file.
wxString writeInput(const void* pData, size_t nLength, const wxString& strName)
{
    const wxString strPath = g_strInput + strName;
    const int nFd = ::open(strPath.utf8_string().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const char* p = static_cast<const char*>(pData);
    bool bOk = nFd >= 0;
    while (bOk && nLength > 0) {
        const ssize_t n = ::write(nFd, p, nLength);
        bOk = n > 0;
        if (bOk) {
            p += n;
            nLength -= static_cast<size_t>(n);
        }
    }
    if (nFd < 0 || ::close(nFd) != 0 || !bOk)
        fail("the input file is written", strPath.utf8_string());
    return strPath;
}

// Returns empty when the file cannot be opened, which looks the same as an empty file. A read
// error ends the loop with the bytes read so far.
std::string readFile(const wxString& strPath)
{
    std::string bytes;
    const int nFd = ::open(strPath.utf8_string().c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(nFd, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    ::close(nFd);
    return bytes;
}

// Only in, work and out may sit at the root. The input and output folders are emptied completely,
// while work keeps its folder tree.
void checkSandbox()
{
    for (const std::string& strName : emptyFolder(g_strRoot.utf8_string(), false)) {
        if (strName != "in" && strName != "work" && strName != "out")
            fail("nothing is written outside the working folder", "found " + g_strRoot.utf8_string() + strName);
    }
    if (currentDir() != g_strCwd)
        fail("the working directory is never changed", "now " + currentDir());
    emptyFolder(g_strInput.utf8_string(), true);
    // The model keeps a locked folder of its own in the working folder.
    emptyFolder(g_strWork.utf8_string(), true, true);
    emptyFolder(g_strOutput.utf8_string(), true);
}

// Whitespace is space plus codes 9 to 13, and runs of it separate words, so "  a\tb " gives "a"
// and "b" and never an empty word.
std::vector<wxString> splitWords(const wxString& strText)
{
    std::vector<wxString> words;
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    auto isSpace = [](wxChar ch) { return ch == ' ' || (ch >= 9 && ch <= 13); };
    size_t i = 0;
    while (i < nLength) {
        while (i < nLength && isSpace(p[i]))
            ++i;
        const size_t nStart = i;
        while (i < nLength && !isSpace(p[i]))
            ++i;
        if (i > nStart)
            words.emplace_back(p + nStart, i - nStart);
    }
    return words;
}

// Control bytes, DEL and backslash become \xNN, so the output stays on one line without ambiguity.
// Output stops once it reaches 300 bytes and then gets "...". The count is characters of the
// original string, not UTF-8 bytes.
std::string show(const wxString& strText)
{
    const size_t kMax = 300;
    std::string strOut;
    const std::string bytes = strText.utf8_string();
    for (size_t i = 0; i < bytes.size() && strOut.size() < kMax; ++i) {
        const unsigned char ch = static_cast<unsigned char>(bytes[i]);
        if (ch < 32 || ch == 127 || ch == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", ch);
            strOut += buffer;
        } else {
            strOut += static_cast<char>(ch);
        }
    }
    if (strOut.size() >= kMax)
        strOut += "...";
    return "\"" + strOut + "\" (" + std::to_string(strText.length()) + " characters)";
}

// Consumes the separator along with the field, so "ab,c" read with ',' gives "ab" and leaves "c".
// Without a separator it takes everything left.
std::string CInputReader::field(char chSeparator)
{
    size_t n = 0;
    while (n < m_nLeft && m_p[n] != static_cast<uint8_t>(chSeparator))
        ++n;
    std::string strField(reinterpret_cast<const char*>(m_p), n);
    const size_t nTaken = n < m_nLeft ? n + 1 : n;
    m_p += nTaken;
    m_nLeft -= nTaken;
    return strField;
}

// Takes all remaining bytes, so later reads return empty strings.
std::string CInputReader::rest()
{
    std::string strRest(reinterpret_cast<const char*>(m_p), m_nLeft);
    m_p += m_nLeft;
    m_nLeft = 0;
    return strRest;
}

}  // namespace qvfuzz
