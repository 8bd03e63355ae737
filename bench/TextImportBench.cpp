// Import speed of large plain-text files: writes about 10 MB of text in two
// shapes (hard-wrapped paragraphs, and short lines with blank-line
// paragraphs), imports each into a document model (virtual pages included)
// and compares the time with `wc -w` on the same file, in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchSupport.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "docmodel_serializer/TextLineReader.h"
#include "velmodata/FileUtils.h"

namespace {

using namespace qvbench;

// Common English words; the generators pick from them with a small
// deterministic generator, so every run writes the same text.
const char* const kWords[] = {
    "the", "of", "and", "to", "in", "a", "that", "he", "was", "it", "his", "with", "as", "for", "had",
    "you", "not", "be", "her", "on", "at", "by", "which", "have", "or", "from", "this", "him", "but",
    "all", "she", "they", "were", "my", "are", "me", "one", "their", "so", "an", "said", "them", "we",
    "who", "would", "been", "will", "no", "when", "there", "if", "more", "out", "up", "into", "do",
    "any", "your", "what", "has", "man", "could", "other", "than", "our", "some", "very", "time",
    "upon", "about", "may", "its", "only", "now", "like", "little", "then", "can", "should", "made",
    "did", "us", "such", "a", "great", "before", "must", "two", "these", "see", "know", "over",
    "much", "down", "after", "first", "Mr.", "good", "men", "own", "never", "most", "old", "shall",
    "day", "where", "those", "came", "come", "himself", "way", "work", "life", "without", "go",
    "make", "well", "through", "being", "long", "say", "might", "how", "am", "too", "even", "def",
    "again", "many", "back", "here", "think", "every", "people", "went", "same", "last", "thought",
    "away", "under", "take", "found", "hand", "eyes", "still", "place", "while", "just", "also",
    "young", "yet", "though", "against", "things", "get", "ever", "give", "god", "years", "off",
    "face", "nothing", "right", "once", "another", "left", "part", "saw", "house", "world", "head",
    "three", "took", "new", "love", "always", "mrs.", "put", "night", "each", "king", "between",
    "tell", "mind", "heart", "few", "because", "thing", "whom", "far", "seemed", "looked", "called",
    "whole", "de", "set", "both", "got", "find", "done", "heard", "look", "name", "days", "told",
    "let", "lord", "country", "asked", "going", "seen", "better", "p.", "having", "home", "knew",
    "side", "something", "moment", "father", "among", "course", "hands", "woman", "enough", "words",
    "mother", "soon", "full", "end", "gave", "room", "almost", "small", "thou", "cannot", "water",
    "want", "however", "light", "quite", "brought", "nor", "word", "whose", "given", "door", "best",
    "turned", "taken", "does", "use", "morning", "myself", "Gutenberg", "felt", "until", "since",
    "power", "themselves", "used", "rather", "began", "present", "voice", "others", "white", "works",
    "less", "money", "next", "poor", "death", "stood", "form", "within", "together", "till", "thy",
    "large", "matter", "kind", "often", "certain", "herself", "year", "friend", "half", "order",
    "round", "true", "anything", "keep", "sent", "wife", "means", "believe", "passed", "feet", "near",
    "public", "state", "son", "hundred", "children", "thus", "hope", "alone", "above", "case", "dear",
    "thee", "says", "person", "high", "read", "city", "already", "received", "fact", "gone", "girl",
    "known", "hear", "times", "least", "perhaps", "sure", "indeed", "english", "open", "body", "itself",
};
// The element count of kWords, used as the range for picking a word; "a" is listed twice, so it
// comes up twice as often as any other word.
const size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Writes one sample file and holds the generator state, so that each file written with a new
// writer starts from the same seed and comes out the same.
class CSampleWriter {
public:
    explicit CSampleWriter(const std::string& strPath) : m_out(strPath, std::ios::binary) {}

    // Returns a value in [0, uiRange); uiRange must not be 0. Each call advances the state, so
    // adding, removing or reordering calls changes all the text that follows.
    uint64_t next(uint64_t uiRange)
    {
        // A 64-bit linear congruential step; the unsigned arithmetic wraps modulo 2^64.
        m_uiState = m_uiState * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat with short
        // periods.
        return (m_uiState >> 33) % uiRange;
    }
    // A word, now and then with a comma or full stop after it.
    std::string word()
    {
        // The word is picked before the punctuation draws, so about one word in twelve gets a
        // comma or full stop, each about half the time.
        std::string strWord = kWords[next(kWordCount)];
        if (next(12) == 0)
            strWord += next(2) ? "," : ".";
        // Words are counted when they are made, and every one of them is written, so this count is
        // the number that wc -w and the import must reproduce.
        ++m_nWords;
        return strWord;
    }
    void write(const std::string& strText)
    {
        // Write failures are not checked here; they leave the stream failed and show up in
        // finish().
        m_out << strText;
        m_nBytes += strText.size();
    }
    size_t bytes() const { return m_nBytes; }
    // The number of words written, or 0 when the file could not be written.
    size_t finish()
    {
        m_out.close();
        // The stream is tested after close(), so a file that could not be opened or a failed write
        // or flush gives 0, which callers treat as failure. A target of 0 bytes also gives 0,
        // because no word is written.
        return m_out ? m_nWords : 0;
    }

private:
    std::ofstream m_out;
    uint64_t m_uiState = 0x9E3779B97F4A7C15ull;
    size_t m_nBytes = 0;
    size_t m_nWords = 0;
};

// Hard-wrapped lines of at most 70 characters, paragraphs of 3 to 12
// lines separated by blank lines.
size_t writeHardWrappedText(const std::string& strPath, size_t nTargetBytes)
{
    const size_t kLineWidth = 70;
    CSampleWriter writer(strPath);
    std::string strLine;
    // The size is checked only between paragraphs, so the file overshoots the target by up to one
    // paragraph.
    while (writer.bytes() < nTargetBytes) {
        // nLines is 3 to 12 and counts the lines flushed inside the loop.
        const size_t nLines = 3 + writer.next(10);
        // nLine advances only when a line is flushed, not on each word.
        for (size_t nLine = 0; nLine < nLines;) {
            const std::string strWord = writer.word();
            // A line is flushed only when it already holds a word and adding the next one would
            // pass the width. For example, a 66-character line plus a space plus "word," (5) makes
            // 72 > 70, so the line goes out and "word," starts a new one. A single word longer
            // than 70 characters would still get a line of its own.
            if (!strLine.empty() && strLine.size() + 1 + strWord.size() > kLineWidth) {
                writer.write(strLine + '\n');
                strLine.clear();
                ++nLine;
            }
            // The loop stops right after the nLines-th flush, with the word that overflowed
            // already placed here. That word starts the paragraph's closing line, written below
            // together with the blank line.
            strLine += (strLine.empty() ? "" : " ") + strWord;
        }
        writer.write(strLine + "\n\n");
        strLine.clear();
    }
    return writer.finish();
}

// Short lines of 1 to 8 words (a chat log, verse, a list), paragraphs of 1
// to 5 lines separated by blank lines.
size_t writeShortLineText(const std::string& strPath, size_t nTargetBytes)
{
    CSampleWriter writer(strPath);
    while (writer.bytes() < nTargetBytes) {
        // 1 to 5 lines per paragraph, each of 1 to 8 words.
        const size_t nLines = 1 + writer.next(5);
        std::string strParagraph;
        for (size_t nLine = 0; nLine < nLines; ++nLine) {
            const size_t nWords = 1 + writer.next(8);
            for (size_t nWord = 0; nWord < nWords; ++nWord)
                strParagraph += (nWord ? " " : "") + writer.word();
            strParagraph += '\n';
        }
        // The extra newline after the paragraph's own final '\n' makes the blank separating line.
        writer.write(strParagraph + '\n');
    }
    return writer.finish();
}

// A field of /proc/self/status in kB.
// Runs `wc -w` on our own file; gives its count, or -1.
long runWordCount(const std::string& strPath, double& dSeconds)
{
    // The file goes to wc through standard input, so the output is the count alone, with no file
    // name, and fscanf can read it directly.
    const std::string strCommand = "wc -w < '" + strPath + "'";
    // The time includes starting the shell and wc, as a user running the command would see it.
    const CClock::time_point start = CClock::now();
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return -1;
    long lCount = -1;
    // -1 when wc printed nothing that can be read as a number.
    if (fscanf(pPipe, "%ld", &lCount) != 1)
        lCount = -1;
    pclose(pPipe);
    dSeconds = secondsSince(start);
    return lCount;
}

// Reading, cleaning and reflow alone, chunk by chunk as the import does
// them, with the words counted instead of handed to a model: the part of
// the import that does not depend on the model.
double textStageSeconds(const std::string& strPath, size_t& nWords)
{
    const CClock::time_point start = CClock::now();
    wxFileInputStream stream(strPath);
    CTextLineReader reader(stream);
    wxString strChunk, strLine;
    nWords = 0;
    // Counts runs of characters other than space and newline after cleaning. A chunk always ends
    // at a line end, so no word is split between two calls, and resetting bInWord on each call is
    // harmless.
    auto process = [&nWords](wxString& strText) {
        CTXTFileParser::cleanAndReflow(strText);
        bool bInWord = false;
        for (wxString::const_iterator it = strText.begin(); it != strText.end(); ++it) {
            const bool bBlank = *it == ' ' || *it == '\n';
            nWords += !bBlank && !bInWord;
            bInWord = !bBlank;
        }
    };
    // Each chunk is a set of whole lines, at least kChunkLength characters long, handed on as soon
    // as it reaches that length.
    while (reader.readLine(strLine)) {
        strChunk += strLine;
        strChunk += '\n';
        if (strChunk.length() >= CTXTFileParser::kChunkLength) {
            process(strChunk);
            strChunk.clear();
        }
    }
    // The remaining partial chunk, which is empty when the file ended exactly on a chunk boundary,
    // is processed too.
    process(strChunk);
    return secondsSince(start);
}

// How long this machine takes to hand a program fresh memory: the seconds
// to first touch 256 MB, page by page. Most of an import's time beyond the
// text work is the model's memory, so this explains figures that differ
// between machines.
double freshMemorySeconds()
{
    // 256 MB is 268435456 bytes; with 4096-byte pages the loop touches 65536 pages.
    const size_t nBytes = 256u << 20;
    const CClock::time_point start = CClock::now();
    // Anonymous private pages are supplied, zero-filled, only on their first write, so the timed
    // loop measures the page faults and not the mapping call.
    void* pMemory = mmap(NULL, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping reports 0 seconds.
    if (pMemory == MAP_FAILED)
        return 0;
    const long lPage = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    for (size_t i = 0; i < nBytes; i += static_cast<size_t>(lPage))
        static_cast<volatile char*>(pMemory)[i] = 1;
    const double dSeconds = secondsSince(start);
    munmap(pMemory, nBytes);
    return dSeconds;
}

struct CShapeResult {
    std::string m_strName;
    // Size in decimal megabytes (bytes / 1e6).
    double m_dMB = 0;
    size_t m_nWordsWritten = 0;
    // The wc -w count, or -1 when wc could not be run or read.
    long m_lWcWords = -1;
    double m_dWcSeconds = 0;
    double m_dLoadSeconds = 0;
    // Time of doPostLoad, which builds the virtual pages; m_dLoadSeconds covers doPreLoad and
    // doLoad.
    double m_dPagesSeconds = 0;
    double m_dTextSeconds = 0;
    wxUint32 m_uiWords = 0;
    size_t m_nItems = 0;
    unsigned int m_uiPages = 0;
    // Growth of resident and peak resident size during the first import, divided by the words
    // imported.
    double m_dBytesPerWord = 0;
    double m_dPeakBytesPerWord = 0;
    bool m_bOk = false;

    double importSeconds() const { return m_dLoadSeconds + m_dPagesSeconds; }
    // 0 when wc time is 0, so nothing is divided by zero.
    double ratio() const { return m_dWcSeconds > 0 ? importSeconds() / m_dWcSeconds : 0; }
};

// The best of three `wc -w` runs (the page cache warm from the first).
long bestWordCount(const std::string& strPath, double& dBestSeconds)
{
    long lCount = -1;
    dBestSeconds = 0;
    for (int i = 0; i < 3; ++i) {
        double dSeconds = 0;
        // The count kept is the one from the last run; the time kept is the shortest of the three.
        lCount = runWordCount(strPath, dSeconds);
        if (i == 0 || dSeconds < dBestSeconds)
            dBestSeconds = dSeconds;
    }
    return lCount;
}

// Imports the file into a fresh model twice and keeps the faster run;
// memory is measured on the first.
bool measureImport(const CBenchDir& dir, const std::string& strPath, CShapeResult& result)
{
    for (int iRun = 0; iRun < 2; ++iRun) {
        // Free heap memory is handed back to the system first, so the resident size before and
        // after reflects only this import.
        malloc_trim(0);
        // Resets the peak resident size, so each import's peak is its own.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long lRssBefore = procStatusKb("VmRSS");
        const long lHwmBefore = procStatusKb("VmHWM");
        {
            CDataManager dataManager(dir.path("tmp") + "/");
            if (!dataManager.initialize(dir.path("")))
                return false;
            CTXTFileParser parser(&dataManager, strPath);
            const CClock::time_point start = CClock::now();
            if (!parser.doPreLoad() || !parser.doLoad())
                return false;
            const double dLoadSeconds = secondsSince(start);
            const CClock::time_point pagesStart = CClock::now();
            if (!parser.doPostLoad())
                return false;
            const double dPagesSeconds = secondsSince(pagesStart);
            // Load and page times are kept as a pair from the run with the smaller sum, not as the
            // best of each taken separately.
            if (iRun == 0 || dLoadSeconds + dPagesSeconds < result.importSeconds()) {
                result.m_dLoadSeconds = dLoadSeconds;
                result.m_dPagesSeconds = dPagesSeconds;
            }
            // Counts and memory come from the first run, whose memory figures do not depend on
            // anything the second run left behind.
            if (iRun == 0) {
                result.m_uiWords = dataManager.getWordCounter();
                result.m_nItems = dataManager.getDataSize();
                result.m_uiPages = dataManager.getPageManager()->getNumPages();
                // An empty import is divided by 1 to avoid dividing by zero. Example: RSS growing
                // by 200000 kB over 1700000 words gives 200000 * 1024 / 1700000, about 120 bytes
                // per word.
                const double dWords = result.m_uiWords ? result.m_uiWords : 1;
                result.m_dBytesPerWord = (procStatusKb("VmRSS") - lRssBefore) * 1024.0 / dWords;
                result.m_dPeakBytesPerWord = (procStatusKb("VmHWM") - lHwmBefore) * 1024.0 / dWords;
            }
        }
    }
    malloc_trim(0);
    return true;
}

bool measureShape(const CBenchDir& dir, const char* pszName, size_t (*writeText)(const std::string&, size_t),
                  CShapeResult& result)
{
    result.m_strName = pszName;
    const std::string strPath = dir.path(std::string(pszName) + ".txt");
    // 10 * 1000 * 1000 bytes is the target; the writer stops at the first paragraph end at or
    // beyond it.
    result.m_nWordsWritten = writeText(strPath, 10 * 1000 * 1000);
    if (result.m_nWordsWritten == 0) {
        std::fprintf(stderr, "Cannot write the %s text.\n", pszName);
        return false;
    }
    result.m_dMB = wxFileName::GetSize(strPath).ToDouble() / 1e6;
    // This first wc run also reads the new file into the page cache, so the import that follows
    // does not pay for disk reads.
    result.m_lWcWords = bestWordCount(strPath, result.m_dWcSeconds);
    if (!measureImport(dir, strPath, result)) {
        std::fprintf(stderr, "The import of the %s text failed.\n", pszName);
        return false;
    }
    size_t nTextWords = 0;
    result.m_dTextSeconds = textStageSeconds(strPath, nTextWords);
    // wc once more, now that the imports have run: the better figure counts.
    double dWcSeconds = 0;
    bestWordCount(strPath, dWcSeconds);
    result.m_dWcSeconds = std::min(result.m_dWcSeconds, dWcSeconds);
    // The shape is correct only when the model's count, the model-free text stage and wc -w all
    // agree with the number of words written. A mismatch does not make this function fail; it
    // surfaces in the printout and in main's exit code.
    result.m_bOk = result.m_uiWords == result.m_nWordsWritten && nTextWords == result.m_nWordsWritten &&
                   static_cast<long>(result.m_uiWords) == result.m_lWcWords;
    std::remove(strPath.c_str());
    return true;
}

void printShape(const CShapeResult& r)
{
    std::printf("%s text:\n", r.m_strName.c_str());
    std::printf("  file:            %.1f MB, %zu words written\n", r.m_dMB, r.m_nWordsWritten);
    std::printf("  import:          %.3f s (read, clean, reflow, split %.3f s; virtual pages %.3f s)\n",
                r.importSeconds(), r.m_dLoadSeconds, r.m_dPagesSeconds);
    std::printf("  without model:   %.3f s (read, clean, reflow, count words: %.1fx wc -w)\n", r.m_dTextSeconds,
                r.m_dWcSeconds > 0 ? r.m_dTextSeconds / r.m_dWcSeconds : 0);
    std::printf("  wc -w:           %.3f s (%ld words)\n", r.m_dWcSeconds, r.m_lWcWords);
    std::printf("  ratio:           %.1fx wc -w\n", r.ratio());
    std::printf("  words imported:  %u (items %zu, pages %u)%s\n", r.m_uiWords, r.m_nItems, r.m_uiPages,
                r.m_bOk ? "" : "  MISMATCH with the words written or wc -w");
    std::printf("  memory per word: %.0f bytes resident growth, %.0f bytes peak growth\n", r.m_dBytesPerWord,
                r.m_dPeakBytesPerWord);
}

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    // SetActiveTarget returns the previous log target, which the caller owns; it is deleted here
    // while wx messages are routed to stderr.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    CBenchDir dir("qv_text_import");
    // The "tmp" subfolder is the work folder every CDataManager in measureImport is given.
    if (!dir.isOk() || mkdir(dir.path("tmp").c_str(), 0700) != 0) {
        std::fprintf(stderr, "Cannot make a working folder.\n");
        return 1;
    }
    CShapeResult results[2];
    // The shapes are measured one after another; when the first fails, the second is not run.
    if (!measureShape(dir, "hard-wrapped", writeHardWrappedText, results[0]) ||
        !measureShape(dir, "short-line", writeShortLineText, results[1]))
        return 1;

    std::printf("Import of 10 MB of text (best of two imports, best of six wc -w runs)\n");
    // Fresh memory is measured after both imports, as a figure for this machine printed beside the
    // import times.
    std::printf("fresh memory:      256 MB first touched in %.3f s on this machine "
                "(GLIBC_TUNABLES=glibc.malloc.hugetlb=1 shows the import with huge pages for the heap)\n",
                freshMemorySeconds());
    bool bAllOk = true;
    for (const CShapeResult& r : results) {
        printShape(r);
        bAllOk = bAllOk && r.m_bOk;
    }
    // The targets (at most 12 times wc -w, at most 200 bytes per word) are only printed; missing
    // them does not change the exit code.
    for (const CShapeResult& r : results) {
        std::printf("target %-12s at most 12x wc -w: %.1fx, %s\n", r.m_strName.c_str(), r.ratio(),
                    r.ratio() <= 12.0 ? "met" : "missed");
    }
    for (const CShapeResult& r : results) {
        std::printf("target %-12s at most 200 bytes per word resident: %.0f bytes, %s\n", r.m_strName.c_str(),
                    r.m_dBytesPerWord, r.m_dBytesPerWord <= 200.0 ? "met" : "missed");
    }
    // Exit 0 when every count matched, 2 on a count mismatch; 1 is kept for setup, write or import
    // failures.
    return bAllOk ? 0 : 2;
}
