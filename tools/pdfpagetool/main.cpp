// pdftoxml: the reader's PDF page tool (see PdfPageTool.h).
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "pdfpagetool/PdfPageTool.h"

int main(int argc, char** argv)
{
    // File names are passed on in the user's encoding.
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string strOut;
    std::string strErr;
    const int nStatus = CPdfPageTool::run(args, strOut, strErr);
    std::fwrite(strOut.data(), 1, strOut.size(), stdout);
    std::fwrite(strErr.data(), 1, strErr.size(), stderr);
    return std::fflush(stdout) == 0 ? nStatus : CPdfPageTool::kExitToolFailed;
}
