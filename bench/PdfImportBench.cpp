// Import speed of a 300-page PDF: writes a text PDF of its own
// (pdfpagetool/TextPdfWriter.h: 46 lines a page, some ending in a
// hyphenated word), imports it
// through the PDF tools of the build tree into a document model, and
// converts the whole file with `pdftotext -bbox-layout` in the same run.
// Target: the import's time per page within twice that of pdftotext.
//
//   pdf_import_bench [pages [runs]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchSupport.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/PDFFileParser.h"
#include "velmodata/FileUtils.h"
#include "pdfpagetool/TextPdfWriter.h"
#include "velmodata/ProcessRunner.h"

namespace {

using namespace qvbench;

// Takes the middle element of a sorted copy. For an even count it is the upper of the two middle
// ones, so the times 1, 2, 3, 4 give 3. The vector must not be empty, and here every caller has at
// least one run.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::SetActiveTarget(new wxLogStderr);
    // A missing or non-numeric argument makes atoi return 0, which max lifts to 1. The page and
    // run counts are therefore at least one, and every median below has a value to take.
    const int nPages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int nRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    CBenchDir dir("qv_pdf_import");
    if (!dir.isOk() || !writeTextPdf(dir.path("book.pdf"), nPages)) {
        std::fprintf(stderr, "cannot write the PDF\n");
        return 1;
    }
    const std::string strAppDir = QV_APP_DIR;

    std::vector<double> importTimes;
    std::vector<double> referenceTimes;
    std::vector<double> infoTimes;
    std::vector<double> pageToolTimes;
    std::vector<double> readTimes;
    size_t nWords = 0;
    unsigned int uiPages = 0;
    // Each run times pdftotext on the whole file first, then an import into a model made for that
    // run alone, so no import starts from a model an earlier run filled.
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        CClock::time_point start = CClock::now();
        const CProcessResult reference = CProcessRunner::run(
            {"pdftotext", "-enc", "UTF-8", "-bbox-layout", dir.path("book.pdf"), dir.path("whole.html")}, 600000);
        referenceTimes.push_back(secondsSince(start));
        if (!reference.succeeded()) {
            std::fprintf(stderr, "pdftotext failed\n");
            return 1;
        }
        // The reference output is only timed, never read, and is deleted after each run.
        unlink(dir.path("whole.html").c_str());

        CDataManager dataManager(dir.path("tmp"));
        if (!dataManager.initialize(strAppDir)) {
            std::fprintf(stderr, "cannot set up the model\n");
            return 1;
        }
        // The parser's own steps, timed one by one: what load() runs.
        start = CClock::now();
        {
            CXpdfFileParser parser(&dataManager, dir.path("book.pdf"));
            CClock::time_point step = CClock::now();
            // The && chain stops at the first failing step, but each step's time is still pushed.
            // A failed step therefore leaves near-zero times for the later steps until the check
            // below ends the program.
            bool bOk = parser.doPreLoad() && parser.runXpdfInfoUtility();
            infoTimes.push_back(secondsSince(step));
            step = CClock::now();
            bOk = bOk && parser.runXpdfToXmlUtility();
            pageToolTimes.push_back(secondsSince(step));
            step = CClock::now();
            bOk = bOk && parser.parsePageFiles() && parser.doPostLoad();
            readTimes.push_back(secondsSince(step));
            if (!bOk) {
                std::fprintf(stderr, "the import failed\n");
                return 1;
            }
        }
        // The block closes first, so the parser's destruction counts in the import time along with
        // its three steps.
        importTimes.push_back(secondsSince(start));
        nWords = dataManager.getWordCounter();
        uiPages = dataManager.getPageManager()->getNumPages();
    }

    // Median seconds divided by pages, in milliseconds: a median of 3 s on 300 pages gives 10 ms
    // per page. The word and page counts printed next come from the last run only.
    const double dImport = median(importTimes) / nPages * 1000.0;
    const double dReference = median(referenceTimes) / nPages * 1000.0;
    std::printf("PDF of %d pages, %zu words, %u document pages; median of %d runs\n", nPages, nWords, uiPages, nRuns);
    std::printf("  import (tools, page files, model): %.2f ms per page (%.3f s)\n", dImport, median(importTimes));
    std::printf("    of which: info %.3f s, page tool %.3f s, reading the page files %.3f s\n", median(infoTimes),
                median(pageToolTimes), median(readTimes));
    std::printf("  pdftotext -bbox-layout, whole file: %.2f ms per page (%.3f s)\n", dReference,
                median(referenceTimes));
    std::printf("  ratio %.2f; target: within 2 times pdftotext: %s\n", dImport / dReference,
                dImport <= 2.0 * dReference ? "met" : "missed");
    return 0;
}
