// The PDF page tool: the reader's layer over poppler's command-line tools.
//
//   pdftoxml --info PDF
//       runs `pdfinfo -enc UTF-8 PDF` and prints its properties, one
//       "Key: value" line each, as the reader's info parser expects: a value
//       that pdfinfo spreads over several lines (a title with line breaks)
//       is joined into one line, and properties without a value are left
//       out. pdfinfo's warnings on standard error are not part of it.
//   pdftoxml --pages -f FIRST -l LAST PDF OUTPUT_FOLDER
//       runs `pdftotext -f FIRST -l LAST -enc UTF-8 -bbox-layout` into a
//       file in the output folder, reads its XHTML with expat (no external
//       entity, no entity declaration at all, bounded nesting) and writes
//       one page file "page_N.xml" (0600) per page into the folder:
//         <pages><version>01.00</version><page number="N"><flow><block>
//         <line>word word word</line>...</block></flow></page></pages>
//       one text node per line. poppler gives a word box wherever the face
//       or size changes, so a word may come as boxes that touch: those are
//       joined without a blank, as pdftotext's text output joins them;
//       words further apart are joined by one blank. Which is which is
//       read beside pdftotext through poppler's C++ library, whose text
//       layout is pdftotext's (a guess from the boxes where it cannot
//       be). Right-to-left text (Hebrew, Arabic), which the layout output
//       gives as it lies on the page, is written in reading order through
//       fribidi (BidiText.h).
//       The intermediate file is removed. A long range is converted as a
//       few ranges side by side, each by a run of the tool itself:
//   pdftoxml --one-range -f FIRST -l LAST PDF OUTPUT_FOLDER
//       as --pages, all in this one process.
//
// Exit status: 0 on success; 1 when a tool cannot be run or fails; 2 for a
// wrong command line; 3 when the XHTML cannot be read or a page file
// cannot be written; 4 when fewer pages came out than were asked for.
//
// The outside tools are started through the project's process runner
// (argument vector, no shell, standard input /dev/null, no inherited
// descriptor, a time limit).
#pragma once

#include <string>
#include <vector>

#include "pdfpagetool/PopplerWords.h"

class CPdfPageTool {
public:
    static constexpr const char* kPageFileFormat = "page_%u.xml";
    static constexpr const char* kPagesVersion = "01.00";
    // Elements nested deeper than this in poppler's XHTML are refused.
    static constexpr int kMaxDepth = 64;
    // Time limits of the outside tools.
    static constexpr int kInfoTimeoutMs = 60 * 1000;
    static constexpr int kPagesBaseTimeoutMs = 60 * 1000;
    static constexpr int kPagesPerPageTimeoutMs = 2 * 1000;
    // A long range is converted as up to this many ranges side by side
    // (no more than the machine has cores), each of at least
    // kMinPagesPerRange pages, each by a process of its own.
    static constexpr unsigned int kMaxParallelRanges = 4;
    static constexpr unsigned int kMinPagesPerRange = 25;

    enum eExitCode { kExitOk = 0, kExitToolFailed = 1, kExitUsage = 2, kExitBadOutput = 3, kExitMissingPages = 4 };

    // The command line without the program's name; the result is the exit
    // status. Output and messages go to the given strings. strProgram is
    // the tool's own program, which converts the parts of a long range;
    // without it a range is converted in this process as a whole.
    static int run(const std::vector<std::string>& args, std::string& strOut, std::string& strErr,
                   const std::string& strProgram = std::string());

    // pdfinfo's output (UTF-8) as the info lines the reader parses.
    static std::string normaliseInfo(const std::string& strRaw);

    // Converts poppler's bbox-layout XHTML (its bytes) into page files in
    // the folder, the first page numbered uiFirstPage. pSpacing, when
    // given, holds poppler's words of those pages (PopplerWords.h): a page
    // whose words they are takes its blanks from them, any other page
    // guesses them from the boxes. uiPagesWritten receives how many were
    // written; false with a reason on a document that cannot be read or a
    // file that cannot be written.
    static bool convertBboxLayout(const std::string& strXhtml, unsigned int uiFirstPage,
                                  const std::string& strOutputDir, unsigned int& uiPagesWritten,
                                  std::string& strError, const std::vector<CPdfPageWords>* pSpacing = nullptr);
};
