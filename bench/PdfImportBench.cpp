// Import speed of a 300-page PDF: writes a text PDF of its own (Helvetica,
// 46 lines a page, some lines ending in a hyphenated word), imports it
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

#include "docmodel/DataManager.h"
#include "docmodel_serializer/PDFFileParser.h"
#include "velmodata/FileUtils.h"
#include "velmodata/ProcessRunner.h"

namespace {

using CClock = std::chrono::steady_clock;

double secondsSince(CClock::time_point start) { return std::chrono::duration<double>(CClock::now() - start).count(); }

class CBenchDir {
public:
    CBenchDir()
    {
        char szTemplate[] = "/tmp/qv_pdf_import_XXXXXX";
        if (mkdtemp(szTemplate))
            m_strPath = szTemplate;
    }
    ~CBenchDir()
    {
        if (m_strPath.empty())
            return;
        for (const char* pszSub : {"/tmp/Xpdf_output", "/tmp", ""}) {
            CFileUtils::deleteAllFilesFromDirCommon(m_strPath + pszSub);
            rmdir((m_strPath + pszSub).c_str());
        }
    }
    CBenchDir(const CBenchDir&) = delete;
    CBenchDir& operator=(const CBenchDir&) = delete;

    bool isOk() const { return !m_strPath.empty(); }
    std::string path(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

const char* const kWords[] = {"reading", "quickly", "is", "a", "skill", "that", "grows", "with", "practice",
                              "and", "attention", "the", "eye", "moves", "across", "each", "line", "of",
                              "printed", "text", "comprehension", "remains", "important", "while", "speed",
                              "increases", "over", "several", "weeks", "training"};

std::string pdfString(const std::string& strText)
{
    std::string out = "(";
    for (char ch : strText) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + ")";
}

// A PDF of nPages pages of running text, 46 lines each.
bool writePdf(const std::string& strPath, int nPages)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("");  // the page tree, once the kids are known
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string strKids;
    unsigned int uiWord = 0;
    for (int nPage = 0; nPage < nPages; ++nPage) {
        std::string strContent = "BT /F1 10 Tf 12 TL 72 740 Td\n";
        for (int nLine = 0; nLine < 46; ++nLine) {
            std::string strLine;
            while (strLine.size() < 70)
                strLine += std::string(kWords[uiWord++ % (sizeof kWords / sizeof kWords[0])]) + " ";
            // Every seventh line ends in half a word.
            if (nLine % 7 == 3)
                strLine += "hyphen-";
            strContent += pdfString(strLine) + " Tj T*\n";
            if (nLine % 12 == 11)
                strContent += "T*\n";  // a paragraph gap
        }
        strContent += "ET";
        const size_t nContentObject = objects.size() + 2;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(nContentObject) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        strKids += std::to_string(objects.size()) + " 0 R ";
        objects.push_back("<< /Length " + std::to_string(strContent.size()) + " >>\nstream\n" + strContent +
                          "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + strKids + "] /Count " + std::to_string(nPages) + " >>";

    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(out.size());
        out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t nXref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t nOffset : offsets) {
        char szEntry[32];
        std::snprintf(szEntry, sizeof szEntry, "%010zu 00000 n \n", nOffset);
        out += szEntry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(nXref) + "\n%%EOF\n";
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = std::fwrite(out.data(), 1, out.size(), pFile) == out.size();
    return std::fclose(pFile) == 0 && bWritten;
}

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
    const int nPages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int nRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    CBenchDir dir;
    if (!dir.isOk() || !writePdf(dir.path("book.pdf"), nPages)) {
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
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        CClock::time_point start = CClock::now();
        const CProcessResult reference = CProcessRunner::run(
            {"pdftotext", "-enc", "UTF-8", "-bbox-layout", dir.path("book.pdf"), dir.path("whole.html")}, 600000);
        referenceTimes.push_back(secondsSince(start));
        if (!reference.succeeded()) {
            std::fprintf(stderr, "pdftotext failed\n");
            return 1;
        }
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
        importTimes.push_back(secondsSince(start));
        nWords = dataManager.getWordCounter();
        uiPages = dataManager.getPageManager()->getNumPages();
    }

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
