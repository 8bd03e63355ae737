// Import speed of a large plain-text file: writes about 10 MB of
// hard-wrapped text, imports it into a document model (virtual pages
// included) and compares the time with `wc -w` on the same file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "velmodata/FileUtils.h"

namespace {

using CClock = std::chrono::steady_clock;

double secondsSince(CClock::time_point start)
{
    return std::chrono::duration<double>(CClock::now() - start).count();
}

// A private folder removed with its files when the benchmark ends.
class CBenchDir {
public:
    CBenchDir()
    {
        char szTemplate[] = "/tmp/qv_text_import_XXXXXX";
        if (mkdtemp(szTemplate))
            m_strPath = szTemplate;
    }
    ~CBenchDir()
    {
        if (m_strPath.empty())
            return;
        CFileUtils::deleteAllFilesFromDirCommon(m_strPath + "/tmp");
        rmdir((m_strPath + "/tmp").c_str());
        CFileUtils::deleteAllFilesFromDirCommon(m_strPath);
        rmdir(m_strPath.c_str());
    }
    CBenchDir(const CBenchDir&) = delete;
    CBenchDir& operator=(const CBenchDir&) = delete;

    bool isOk() const { return !m_strPath.empty(); }
    std::string path(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

// Hard-wrapped lines of at most 70 characters, paragraphs of 3 to 12
// lines separated by blank lines, words from a fixed word list chosen by a
// small deterministic generator. Gives the number of words written.
size_t writeSampleText(const std::string& strPath, size_t nTargetBytes)
{
    static const char* const kWords[] = {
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
    const size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    const size_t kLineWidth = 70;

    std::ofstream out(strPath, std::ios::binary);
    uint64_t uiState = 0x9E3779B97F4A7C15ull;
    auto next = [&uiState](uint64_t uiRange) {
        uiState = uiState * 6364136223846793005ull + 1442695040888963407ull;
        return (uiState >> 33) % uiRange;
    };
    size_t nBytes = 0, nWords = 0;
    std::string strLine;
    while (nBytes < nTargetBytes) {
        const size_t nLines = 3 + next(10);
        for (size_t nLine = 0; nLine < nLines;) {
            std::string strWord = kWords[next(kWordCount)];
            if (next(12) == 0)
                strWord += next(2) ? "," : ".";
            if (!strLine.empty() && strLine.size() + 1 + strWord.size() > kLineWidth) {
                strLine += '\n';
                out << strLine;
                nBytes += strLine.size();
                strLine.clear();
                ++nLine;
            }
            strLine += (strLine.empty() ? "" : " ") + strWord;
            ++nWords;
        }
        strLine += "\n\n";
        out << strLine;
        nBytes += strLine.size();
        strLine.clear();
    }
    out.close();
    return out ? nWords : 0;
}

// A field of /proc/self/status in kB.
long procStatusKb(const char* pszField)
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    const std::string strPrefix = std::string(pszField) + ":";
    while (std::getline(status, strLine)) {
        if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
            return std::atol(strLine.c_str() + strPrefix.size());
    }
    return -1;
}

// Runs `wc -w` on our own file; gives its count, or -1.
long runWordCount(const std::string& strPath, double& dSeconds)
{
    const std::string strCommand = "wc -w < '" + strPath + "'";
    const CClock::time_point start = CClock::now();
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (!pPipe)
        return -1;
    long lCount = -1;
    if (fscanf(pPipe, "%ld", &lCount) != 1)
        lCount = -1;
    pclose(pPipe);
    dSeconds = secondsSince(start);
    return lCount;
}

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    CBenchDir dir;
    if (!dir.isOk() || mkdir(dir.path("tmp").c_str(), 0700) != 0) {
        std::fprintf(stderr, "Cannot make a working folder.\n");
        return 1;
    }
    const std::string strTextPath = dir.path("sample.txt");
    const size_t nWordsWritten = writeSampleText(strTextPath, 10 * 1000 * 1000);
    if (nWordsWritten == 0) {
        std::fprintf(stderr, "Cannot write the sample text.\n");
        return 1;
    }
    const wxULongLong ullFileSize = wxFileName::GetSize(strTextPath);

    // A warm page cache for both readers: wc first, and once more after.
    double dWcSeconds = 0;
    runWordCount(strTextPath, dWcSeconds);

    CDataManager dataManager(dir.path("tmp") + "/");
    if (!dataManager.initialize(dir.path(""))) {
        std::fprintf(stderr, "Cannot initialise the document model.\n");
        return 1;
    }
    const long lRssBefore = procStatusKb("VmRSS");
    const long lHwmBefore = procStatusKb("VmHWM");

    CTXTFileParser parser(&dataManager, strTextPath);
    const CClock::time_point start = CClock::now();
    const bool bLoaded = parser.doPreLoad() && parser.doLoad();
    const double dLoadSeconds = secondsSince(start);
    const CClock::time_point pagesStart = CClock::now();
    const bool bPaged = bLoaded && parser.doPostLoad();
    const double dPagesSeconds = secondsSince(pagesStart);
    const double dImportSeconds = dLoadSeconds + dPagesSeconds;

    const long lRssAfter = procStatusKb("VmRSS");
    const long lHwmAfter = procStatusKb("VmHWM");
    const long lWcCount = runWordCount(strTextPath, dWcSeconds);
    if (!bPaged) {
        std::fprintf(stderr, "The import failed.\n");
        return 1;
    }

    const wxUint32 uiWords = dataManager.getWordCounter();
    const double dRatio = dWcSeconds > 0 ? dImportSeconds / dWcSeconds : 0;
    std::printf("file:              %.1f MB, %zu words written\n", ullFileSize.ToDouble() / 1e6, nWordsWritten);
    std::printf("import:            %.3f s (read, clean, reflow, split %.3f s; virtual pages %.3f s)\n",
                dImportSeconds, dLoadSeconds, dPagesSeconds);
    std::printf("wc -w:             %.3f s (%ld words)\n", dWcSeconds, lWcCount);
    std::printf("ratio:             %.1fx wc -w\n", dRatio);
    std::printf("words imported:    %u (items %zu, pages %u)\n", uiWords, dataManager.getDataSize(),
                dataManager.getPageManager()->getNumPages());
    std::printf("memory per word:   %.0f bytes resident growth, %.0f bytes peak growth\n",
                uiWords ? (lRssAfter - lRssBefore) * 1024.0 / uiWords : 0.0,
                uiWords ? (lHwmAfter - lHwmBefore) * 1024.0 / uiWords : 0.0);
    const double dBytesPerWord = uiWords ? (lRssAfter - lRssBefore) * 1024.0 / uiWords : 0.0;
    std::printf("target (at most 200 bytes per word resident): %.0f bytes, %s\n", dBytesPerWord,
                dBytesPerWord <= 200.0 ? "met" : "missed");
    const bool bOnTarget = dImportSeconds < 3.0 && dRatio <= 30.0;
    std::printf("target (< 3 s, within 30x wc -w): %s\n", bOnTarget ? "met" : "missed");
    return uiWords == nWordsWritten && static_cast<long>(uiWords) == lWcCount ? 0 : 2;
}
