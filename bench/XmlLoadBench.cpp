// Hostile and large XML through the program's one loader: long texts of
// newlines (linear time), a megabyte of nesting (refused), a 10 MB document
// against the toolkit's own loader, and 40,000 assessments.
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <unistd.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "examdata/AssessmentsMgr.h"
#include "xmlload/XmlLoader.h"

namespace {

using CClock = std::chrono::steady_clock;

// Seconds since start on the steady clock, which changes to the wall-clock time cannot move, as a
// double.
double secondsSince(CClock::time_point start)
{
    return std::chrono::duration<double>(CClock::now() - start).count();
}

// Prints the verdict and returns it, so the callers can gather results with &=.
bool report(const char* pszTarget, bool bMet)
{
    std::printf("  target: %s: %s\n", pszTarget, bMet ? "met" : "missed");
    return bMet;
}

// The best of five runs, so a busy machine disturbs the figure less.
template <typename F>
double bestOfFive(F&& run)
{
    // A start of 1e9 seconds is longer than any run here, so the first run always sets the figure.
    double dBest = 1e9;
    for (int i = 0; i < 5; ++i) {
        const CClock::time_point start = CClock::now();
        run();
        dBest = std::min(dBest, secondsSince(start));
    }
    return dBest;
}

double loadSeconds(const std::string& bytes, bool* pbOk = nullptr)
{
    bool bOk = true;
    // Each run builds a fresh document, so no run is timed on the tree of the previous one; bOk
    // keeps the result of the last run.
    const double dSeconds = bestOfFive([&] {
        wxXmlDocument doc;
        bOk = CXmlLoader().loadBytes(bytes, doc);
    });
    if (pbOk)
        *pbOk = bOk;
    return dSeconds;
}

bool benchNewlines()
{
    std::printf("Text nodes of newlines (the toolkit's loader: 22 s for 400,000, 101 s for 800,000)\n");
    // 3,200,000 is eight times 400,000, so linear growth shows as the same cost per newline at
    // both sizes.
    const double d400 = loadSeconds("<r>" + std::string(400000, '\n') + "</r>");
    const double d800 = loadSeconds("<r>" + std::string(800000, '\n') + "</r>");
    const double d3200 = loadSeconds("<r>" + std::string(3200000, '\n') + "</r>");
    std::printf("  400,000: %.4f s; 800,000: %.4f s; 3,200,000: %.4f s (%.0f, %.0f, %.0f ns a newline)\n", d400, d800,
                d3200, d400 / 4e5 * 1e9, d800 / 8e5 * 1e9, d3200 / 3.2e6 * 1e9);
    // The cost per newline is compared; e.g. 0.01 s for 400,000 is 25 ns a newline, so 3,200,000
    // may take at most 0.16 s.
    bool bMet = report("3,200,000 newlines at most twice the cost a newline of 400,000 (linear)",
                       d3200 / 3.2e6 <= 2 * d400 / 4e5);
    bMet &= report("800,000 newlines in at most 0.2 s", d800 <= 0.2);
    return bMet;
}

bool benchNesting()
{
    std::printf("A megabyte of <x> (the toolkit's loader overflowed the stack freeing its tree)\n");
    std::string bytes;
    // Steps of 3 below 1 << 20 give 349,526 opening tags and no closing ones, about a megabyte of
    // nesting.
    for (int i = 0; i < (1 << 20); i += 3)
        bytes += "<x>";
    CXmlLoader loader;
    wxXmlDocument doc;
    bool bOk = true;
    // The loader and document are shared by the five runs; only the last run's result and error
    // message are reported.
    const double dSeconds = bestOfFive([&] { bOk = loader.loadBytes(bytes, doc); });
    std::printf("  refused in %.4f s: %s\n", dSeconds, loader.getErrorMessage().utf8_str().data());
    bool bMet = report("refused as too deeply nested", !bOk && loader.getError() == CXmlLoader::kErrorTooDeep);
    bMet &= report("refused in at most 0.1 s", dSeconds <= 0.1);
    return bMet;
}

bool benchLargeDocument()
{
    std::printf("A 10 MB document of 100,000 elements with attributes and text\n");
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><notes>";
    // Elements are added until the text reaches 10 million bytes, so the last one may run past;
    // the text holds two-byte UTF-8 sequences and a newline.
    for (int i = 0; bytes.size() < 10 * 1000 * 1000; ++i) {
        bytes += "<note_data num=\"" + std::to_string(i) + "\"><title>Note " + std::to_string(i) +
                 "</title><data>Some text of the note,\nwith a second line and \xC3\xBCml\xC3\xA4uts. " +
                 std::string(40, ' ') + "</data></note_data>\n";
    }
    bytes += "</notes>";
    bool bOk = false;
    const double dOurs = loadSeconds(bytes, &bOk);
    // The toolkit's loader gets the same bytes with whitespace nodes kept; its result is not
    // checked.
    const double dToolkit = bestOfFive([&] {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxXmlDocument doc;
        doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
    });
    std::printf("  ours: %.3f s (%.0f MB/s); the toolkit's loader: %.3f s\n", dOurs, bytes.size() / dOurs / 1e6,
                dToolkit);
    bool bMet = report("loads", bOk);
    bMet &= report("at most 1.5 times the toolkit's loader (which checks nothing)", dOurs <= 1.5 * dToolkit);
    return bMet;
}

bool benchAssessments()
{
    std::printf("40,000 assessments (5.7 s with a linear search per add)\n");
    std::string definition = "<assessments version=\"1\">";
    for (unsigned i = 0; i < 40000; ++i) {
        definition += "<assessment shortName=\"quiz" + std::to_string(i) +
                      "\"><attributes/><questions><question id=\"1\"><text>Q</text><reference>R</reference>"
                      "<answers><answer correct=\"true\">A</answer></answers></question></questions></assessment>";
    }
    definition += "<dataFile/></assessments>";

    // mkdtemp replaces the six X's in place and creates the folder, so the name must be a writable
    // array.
    char szDir[] = "/tmp/qv_xml_load_XXXXXX";
    if (!mkdtemp(szDir))
        return report("a temporary folder", false);
    const std::string strDir = szDir;
    const std::string strDefinition = strDir + "/c.qax", strData = strDir + "/c.adf";
    FILE* pFile = std::fopen(strDefinition.c_str(), "wb");
    // bWritten stays true only if the whole write and the close both succeed; the file is closed
    // even after a short write.
    bool bWritten = pFile && std::fwrite(definition.data(), 1, definition.size(), pFile) == definition.size();
    if (pFile)
        bWritten = std::fclose(pFile) == 0 && bWritten;
    pFile = std::fopen(strData.c_str(), "wb");
    // The data file is created empty.
    bWritten = pFile && std::fclose(pFile) == 0 && bWritten;

    unsigned nLoaded = 0;
    const double dSeconds = bestOfFive([&] {
        CAssessmentsMgr assessments;
        // The path handed over names c.obl, a file this function never writes; nLoaded stays 0 if
        // every run fails.
        if (assessments.parseGeneratedOutputFiles(wxString::FromUTF8(strDir + "/c.obl")))
            nLoaded = assessments.getAssessmentCount();
    });
    // The files and folder are removed before the targets are judged, whatever the outcome.
    unlink(strDefinition.c_str());
    unlink(strData.c_str());
    rmdir(strDir.c_str());
    std::printf("  loaded %u in %.3f s\n", nLoaded, dSeconds);
    bool bMet = report("all 40,000 loaded", bWritten && nLoaded == 40000);
    bMet &= report("in at most 1 s", dSeconds <= 1.0);
    return bMet;
}

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    bool bMet = benchNewlines();
    bMet &= benchNesting();
    bMet &= benchLargeDocument();
    bMet &= benchAssessments();
    std::printf("%s\n", bMet ? "All targets met." : "Some targets missed.");
    // Missed targets still exit with 0; only a failed toolkit start returns 1.
    return 0;
}
