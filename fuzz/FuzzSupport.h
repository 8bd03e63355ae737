// What every fuzz target shares: the toolkit started once without a
// display, the log and the user-message seam silenced, a private sandbox
// folder, and content checks that end the run like a crash, so that
// libFuzzer keeps the input that broke them.
//
// The sandbox: <root>/in holds the input file of a target that reads
// files, <root>/work is the per-user working folder of the data manager
// (which keeps its own folder inside, getTmpDirPath(), emptied by every
// reset of the model), <root>/out holds what a target writes to read
// back. After each input checkSandbox() fails when anything was written
// anywhere else in the root, or when the process's working directory
// changed; it then empties the three folders for the next input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

class CDataManager;

namespace qvfuzz {

// Once, from LLVMFuzzerInitialize.
void initialize();

// Ends the run with the check's words and what was seen.
[[noreturn]] void fail(const char* pszCheck, const std::string& strDetail);

// The sandbox's folders, each ending in a separator.
const wxString& rootDir();
const wxString& inputDir();
const wxString& workDir();
const wxString& outputDir();

// Writes the bytes to a file of that name in the input folder.
wxString writeInput(const void* pData, size_t nLength, const wxString& strName);
std::string readFile(const wxString& strPath);

// Fails on a file outside the three folders or a changed working
// directory; then empties them (keeping the folders in the working
// folder: the model's own stays).
void checkSandbox();

// A data manager whose working folder is the sandbox's; reset per input
// with resetModel(). In FuzzModel.cpp, for the targets that load into the
// document model.
CDataManager& model();
void resetModel();
// What ends the model before the sandbox goes at exit.
void setModelRelease(void (*pRelease)());

// The text split at ASCII white space (blank, tab, LF, VT, FF, CR).
std::vector<wxString> splitWords(const wxString& strText);
// The text of every word item of the model's active list, in order.
std::vector<wxString> modelWords(const CDataManager& dataManager);

// For messages: a string shown as escaped UTF-8, cut to a readable length.
std::string show(const wxString& strText);

// Takes bytes off the front of the input, for targets that build their
// input from several fields.
class CInputReader {
public:
    CInputReader(const uint8_t* pData, size_t nLength) : m_p(pData), m_nLeft(nLength) {}
    uint8_t byte() { return m_nLeft ? (--m_nLeft, *m_p++) : 0; }
    // Up to the next separator byte (not included) or the end.
    std::string field(char chSeparator);
    std::string rest();
    bool empty() const { return m_nLeft == 0; }

private:
    const uint8_t* m_p;
    size_t m_nLeft;
};

}  // namespace qvfuzz

#define QV_FUZZ_CHECK(cond, detail)             \
    do {                                        \
        if (!(cond))                            \
            ::qvfuzz::fail(#cond, (detail));    \
    } while (0)
