// pdftoxml: the reader's PDF page tool (see PdfPageTool.h).
#include <climits>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "pdfpagetool/PdfPageTool.h"

int main(int argc, char** argv)
{
    // File names are passed on in the user's encoding.
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string strOut;
    std::string strErr;
    // The tool runs itself for the parts of a long range.
    char szProgram[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", szProgram, sizeof szProgram - 1);
    const std::string strProgram = nLength > 0 ? std::string(szProgram, static_cast<size_t>(nLength)) : std::string();
    const int nStatus = CPdfPageTool::run(args, strOut, strErr, strProgram);
    std::fwrite(strOut.data(), 1, strOut.size(), stdout);
    std::fwrite(strErr.data(), 1, strErr.size(), stderr);
    return std::fflush(stdout) == 0 ? nStatus : CPdfPageTool::kExitToolFailed;
}
