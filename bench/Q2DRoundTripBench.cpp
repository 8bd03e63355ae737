// Saved-document speed: saves a document of 1,000,000 words with
// highlights, bold words, dog-ears, user notes and pages as a Q2D file and
// reads it back into a fresh model (target: under 2 s for the round
// trip), then measures the Blowfish codec's throughput beside OpenSSL's
// in the same run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchSupport.h"
#include "RunProgram.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/Q2DFileSerializer.h"
#include "velmodata/BlowfishCodec.h"
#include "velmodata/FileUtils.h"

namespace {

using namespace qvbench;

// CPU seconds of this process so far: less disturbed than the wall clock
// when other programs share the machine.
double cpuSeconds()
{
    // Counts the time of every thread of the process, not only the calling one.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Minor page faults of this process so far: on a virtual machine each one
// costs microseconds, and a long document touches many fresh pages.
long pageFaults()
{
    // ru_minflt counts faults served without reading from disk, such as the first touch of freshly
    // allocated pages.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Returns only the first field, the one-minute average. When the file cannot be read the string
// stays empty, and substr up to npos then yields an empty result.
std::string loadAverage()
{
    std::string strLoad;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char sz[64] = {};
        if (std::fgets(sz, sizeof sz, f))
            strLoad = sz;
        std::fclose(f);
    }
    return strLoad.substr(0, strLoad.find(' '));
}

// The floor of any loader: the same items appended straight to a fresh
// model.
double modelFloorSeconds(CDataManager& source, const std::string& strTmp, const std::string& strApp)
{
    // The copy goes into a scratch model of its own, and if that cannot be initialised the floor
    // is reported as 0 s. Only construction and initialisation fall outside the timed part.
    CDataManager dm(strTmp);
    if (!dm.initialize(strApp))
        return 0;
    const auto start = CClock::now();
    // Only words, spaces and newlines are copied, so dog-ears, notes and virtual pages are left
    // out of the floor.
    for (wxCDataInfoListNode* pNode = source.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem->getDataInfoType() == eDITWord) {
            const CDITWord* pWord = static_cast<const CDITWord*>(pItem);
            // A copy of the characters, as a reader of a file makes.
            dm.addData(new CDITWord(wxString(pWord->getWord().wc_str()), &pWord->getStyleInfo()));
        } else if (pItem->getDataInfoType() == eDITSpace) {
            dm.addData(new CDITSpace);
        } else if (pItem->getDataInfoType() == eDITNewline) {
            dm.addData(new CDITNewline);
        }
    }
    return secondsSince(start);
}

struct CCounts {
    size_t nWords = 0, nHighlighted = 0, nBold = 0, nDogears = 0, nNotes = 0, nPages = 0, nNewlines = 0;
    // Two documents count as the same when all seven totals match; the texts of words and notes
    // are not compared.
    bool operator==(const CCounts& o) const
    {
        return nWords == o.nWords && nHighlighted == o.nHighlighted && nBold == o.nBold && nDogears == o.nDogears &&
               nNotes == o.nNotes && nPages == o.nPages && nNewlines == o.nNewlines;
    }
};

CCounts countsOf(CDataManager& dm)
{
    CCounts c;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        switch (pItem->getDataInfoType()) {
        case eDITWord: {
            const CStyleInfo& style = static_cast<const CDITWord*>(pItem)->getStyleInfo();
            ++c.nWords;
            // The result of isOn is added as 0 or 1, and a word with both styles counts in both
            // totals.
            c.nHighlighted += style.isOn(eStyleHighlight);
            c.nBold += style.isOn(eStyleBold);
            break;
        }
        case eDITDogearRef:
            ++c.nDogears;
            break;
        case eDITUserNoteRef:
            ++c.nNotes;
            break;
        case eDITNewline:
            ++c.nNewlines;
            break;
        default:
            break;
        }
    }
    c.nPages = dm.getPageManager()->getNumPages();
    return c;
}

// Paragraphs of 20 to 120 words, a highlighted passage of 8 words every
// 1,000 words, a bold word every 500, a dog-ear every 1,000 words and a
// user note every 1,000 words, then virtual pages.
bool buildDocument(CDataManager& dm, size_t nWords)
{
    // The eighteen words include punctuation and non-ASCII words written as UTF-8 bytes, which
    // FromUTF8 turns into toolkit strings.
    static const char* const kWords[] = {"the", "reader", "moves", "quickly", "through", "a", "long",
                                         "document,", "word", "after", "word.", "Speed", "matters;",
                                         "comprehension", "too.", "caf\xC3\xA9", "na\xC3\xAFve", "r\xC3\xA9sum\xC3\xA9"};
    std::vector<wxString> words;
    for (const char* psz : kWords)
        words.push_back(wxString::FromUTF8(psz));
    // The fixed seed gives the same document on every run, so times can be compared between runs.
    std::mt19937 random(42);
    size_t nParagraph = 20 + random() % 100;
    std::vector<wxCDataInfoListNode*> marks;
    CStyleInfo plain, highlighted, bold;
    highlighted.setFlag(eStyleHighlight, true);
    bold.setFlag(eStyleBold, true);
    for (size_t i = 0; i < nWords; ++i) {
        // Words 0 to 7 of each thousand are highlighted and words 250 and 750 are bold. The two
        // never overlap, so 1,000,000 words give 8,000 highlighted and 2,000 bold.
        const CStyleInfo* pStyle = (i % 1000) < 8 ? &highlighted : (i % 500 == 250 ? &bold : &plain);
        wxCDataInfoListNode* pNode = dm.addData(new CDITWord(words[random() % words.size()], pStyle));
        if (!pNode)
            return false;
        // Word 500 of each thousand gets a dog-ear and a note, 1,000 of each for a million words.
        // The marks are added after the loop, once every word is in the model.
        if (i % 1000 == 500)
            marks.push_back(pNode);
        // A paragraph of 20 to 119 words ends in two newlines instead of a space. The last word
        // gets no trailing space, and the text may end without a paragraph break.
        if (--nParagraph == 0) {
            dm.addData(new CDITNewline);
            dm.addData(new CDITNewline);
            nParagraph = 20 + random() % 100;
        } else if (i + 1 < nWords) {
            dm.addData(new CDITSpace);
        }
    }
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!dm.appendDogearAt(marks[i], NULL))
            return false;
        wxUint32 uiNote = 0;
        // insertUserNote fills uiNote with the note's number, which then selects the note whose
        // text is set.
        if (!dm.insertUserNote(marks[i], uiNote, NULL))
            return false;
        dm.getUserNotesManager()->getDataAtNum(uiNote)->setData(
            wxString::Format("Note %u on this passage: remember the argument.\nSecond line.", uiNote));
    }
    // Virtual pages are cut last, after every word and mark, and their result decides whether the
    // build succeeded.
    return dm.generateVirtualPages();
}

double codecMegabytesPerSecond()
{
    // Encrypts one 64 MiB buffer (67,108,864 bytes) in place in a single call. The rate uses
    // decimal megabytes, so 0.5 s would give about 134 MB/s.
    CBlowfishCodec codec;
    codec.setPassword("TQ4ZKW7HD2LXE9A");
    std::vector<unsigned char> buffer(64u << 20, 'x');
    const auto start = CClock::now();
    codec.encrypt(buffer.data(), static_cast<unsigned int>(buffer.size()));
    const double dSeconds = secondsSince(start);
    return buffer.size() / 1e6 / dSeconds;
}

// The 8192-byte column of `openssl speed` in MB/s; 0 when it has no such
// line.
double parseOpensslSpeed(const std::string& strOutput, const char* pszRowName)
{
    const size_t nAt = strOutput.find(std::string("\n") + pszRowName);
    if (nAt == std::string::npos)
        return 0;
    std::vector<double> values;
    // Parsing starts just after the row name. The leading newline in the search makes it match
    // only a row at the start of a line.
    const char* p = strOutput.c_str() + nAt + 1 + strlen(pszRowName);
    for (int i = 0; i < 6; ++i) {
        char* pEnd = nullptr;
        const double d = std::strtod(p, &pEnd);
        if (pEnd == p)
            break;
        values.push_back(d);
        // Each figure is in thousands of bytes per second and is followed by a k, skipped here.
        p = pEnd + 1;  // the "k"
    }
    // The fifth figure is the 8192-byte column; times 1000 gives bytes per second and dividing by
    // 1e6 gives MB/s, so 150000.00k becomes 150 MB/s. Fewer than five figures gives 0.
    return values.size() >= 5 ? values[4] * 1000 / 1e6 : 0;
}

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    // Logging is off for the whole run, so the model's and serializer's log messages do not reach
    // the output.
    wxLog::EnableLogging(false);
    CBenchDir dir("qv_q2d_bench");
    if (!dir.isOk())
        return 1;
    const size_t kWords = 1000000;
    const wxString strPath = dir.path("book.q2d");

    auto pSource = std::make_unique<CDataManager>(dir.path("tmp1/"));
    const auto buildStart = CClock::now();
    if (!pSource->initialize(dir.path("")) || !buildDocument(*pSource, kWords)) {
        std::fprintf(stderr, "Cannot build the document.\n");
        return 1;
    }
    // The build time includes the model's initialisation as well as the words, marks and pages.
    const double dBuild = secondsSince(buildStart);
    const CCounts source = countsOf(*pSource);
    std::printf("Document: %zu words, %zu highlighted, %zu bold, %zu dog-ears, %zu user notes, %zu pages\n",
                source.nWords, source.nHighlighted, source.nBold, source.nDogears, source.nNotes, source.nPages);
    std::printf("Building it in memory took %.3f s\n", dBuild);

    std::printf("Load average at the start: %s (this machine has %ld cores)\n", loadAverage().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    auto start = CClock::now();
    double dCpu = cpuSeconds();
    long nFaults = pageFaults();
    bool bStored = false;
    {
        CQ2DFileSerializer serializer(pSource.get(), strPath);
        bStored = serializer.store();
    }
    const double dStore = secondsSince(start);
    const double dStoreCpu = cpuSeconds() - dCpu;
    const long nStoreFaults = pageFaults() - nFaults;
    // st is zeroed, so if stat fails the file size is printed as 0.0 MB.
    struct stat st {};
    stat(strPath.utf8_string().c_str(), &st);

    // Reload as the reader does: the open document is closed (its model
    // emptied), then the file is opened into it.
    const auto closeStart = CClock::now();
    pSource->initPerFileParams();
    // The close is timed on its own and kept out of the round trip.
    const double dClose = secondsSince(closeStart);
    start = CClock::now();
    dCpu = cpuSeconds();
    nFaults = pageFaults();
    bool bLoaded = false;
    {
        CQ2DFileSerializer serializer(pSource.get(), strPath);
        bLoaded = serializer.load();
    }
    const double dLoad = secondsSince(start);
    const double dLoadCpu = cpuSeconds() - dCpu;
    const long nLoadFaults = pageFaults() - nFaults;
    // The reload must bring back every count and the same number of notes in the notes manager,
    // and must leave the model unmodified. A failed store or load fails the check at once.
    const bool bSame = bStored && bLoaded && countsOf(*pSource) == source &&
                       pSource->getUserNotesManager()->getCount() == source.nNotes && !pSource->getModifiedFlag();
    const double dTotal = dStore + dLoad;
    std::printf("Save: %.3f s wall, %.3f s CPU (%.1f MB file); close: %.3f s; reload: %.3f s wall, %.3f s CPU; "
                "content identical: %s\n",
                dStore, dStoreCpu, st.st_size / 1e6, dClose, dLoad, dLoadCpu, bSame ? "yes" : "NO");
    std::printf("Page faults: %ld while saving, %ld while reloading\n", nStoreFaults, nLoadFaults);
    std::printf("Round trip (save + reload): %.3f s wall, %.3f s CPU\n", dTotal, dStoreCpu + dLoadCpu);
    // The target is met only when the content also matches; a fast but wrong round trip counts as
    // missed.
    std::printf("Target: round trip under 2 s (wall): %s\n", bSame && dTotal < 2.0 ? "met" : "missed");

    // The same file opened into a second model while the first is kept:
    // every item then comes from memory the process never used before.
    {
        // This model is destroyed at the end of the block, before the floor below reuses its
        // folder.
        CDataManager second(dir.path("tmp2/"));
        if (second.initialize(dir.path(""))) {
            start = CClock::now();
            CQ2DFileSerializer serializer(&second, strPath);
            const bool bOk = serializer.load();
            std::printf("Load into a second model (fresh memory): %.3f s%s\n", secondsSince(start),
                        bOk ? "" : " (FAILED)");
        }
    }
    const double dFloor = modelFloorSeconds(*pSource, dir.path("tmp2/"), dir.path(""));
    std::printf("Model floor: appending the same items straight to a fresh model takes %.3f s\n", dFloor);

    // Blowfish throughput beside OpenSSL's.
    const double dOurs = codecMegabytesPerSecond();
    std::printf("CBlowfishCodec ECB encrypt: %.1f MB/s (64 MB buffer)\n", dOurs);
    std::string strOut;
    runProgram({"sh", "-c", "openssl speed -seconds 2 bf-ecb 2>&1"}, &strOut);
    // The plain listing is searched for a bf-ecb row, and the -evp fallback below for a BF-ECB
    // row.
    double dOpenssl = parseOpensslSpeed(strOut, "bf-ecb");
    if (dOpenssl > 0) {
        std::printf("openssl speed bf-ecb (8192-byte blocks): %.1f MB/s\n", dOpenssl);
    } else {
        std::printf("openssl speed has no bf-ecb on this machine (\"%s\")\n",
                    strOut.substr(0, strOut.find('\n')).c_str());
        runProgram({"sh", "-c", "openssl speed -seconds 2 -provider legacy -provider default -evp bf-ecb 2>/dev/null"},
                   &strOut);
        dOpenssl = parseOpensslSpeed(strOut, "BF-ECB");
        if (dOpenssl > 0)
            std::printf("openssl speed -provider legacy -evp bf-ecb (8192-byte blocks): %.1f MB/s\n", dOpenssl);
        // openssl enc on a 64 MB file, as the user would run it.
        const std::string strIn = dir.path("plain.bin");
        const std::string strEnc = dir.path("enc.bin");
        {
            std::vector<char> data(64u << 20, 'x');
            FILE* f = std::fopen(strIn.c_str(), "wb");
            if (f) {
                std::fwrite(data.data(), 1, data.size(), f);
                std::fclose(f);
            }
        }
        // The 64 MiB input is a whole number of 8-byte Blowfish blocks, which -nopad needs. The
        // rate divides 67.108864 decimal megabytes by the time, process start included.
        const auto encStart = CClock::now();
        const int rc = runProgram({"openssl", "enc", "-provider", "legacy", "-provider", "default", "-bf-ecb", "-nopad",
                                   "-K", "54513455A4B57374844324C584539410", "-in", strIn, "-out", strEnc});
        const double dEnc = secondsSince(encStart);
        if (rc == 0)
            std::printf("openssl enc -bf-ecb (64 MB file, process start and file I/O included): %.1f MB/s\n",
                        64 * 1.048576 / dEnc);
        unlink(strIn.c_str());
        unlink(strEnc.c_str());
    }
    // The ratio is printed only when an openssl speed figure was found; the enc timing does not
    // set dOpenssl.
    if (dOpenssl > 0)
        std::printf("CBlowfishCodec / OpenSSL: %.2f\n", dOurs / dOpenssl);
    // Only a content mismatch or a failed save or load gives exit status 1; the timing targets do
    // not change it.
    return bSame ? 0 : 1;
}
