// Size and speed of the document model on a book-sized document: a
// million words, each followed by a space and every twelfth by a newline,
// cut into virtual pages; then a walk by sentence and a search for a word
// near the end. Memory is the growth of the resident set divided by the
// words. A reset and a second document of the same size show that the
// first one's memory is reused rather than added to.
//
//   model_bench            a book-like text
//   model_bench --distinct a text in which no word repeats (the worst case
//                          for shared word texts)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchSupport.h"
#include "docmodel/DataManager.h"
#include "velmodata/FileUtils.h"

namespace {

using namespace qvbench;

const size_t kWords = 1000 * 1000;
const size_t kWordsPerLine = 12;
const double kTargetBytesPerWord = 200.0;
// A second document may cost a little more than the first (allocator
// bookkeeping), never a second document's worth.
const double kSecondDocumentSlack = 0.05;
const char* const kMarker = "Zwischenquorvel";

class CRandom {
public:
    uint64_t next(uint64_t uiRange)
    {
        m_uiState = m_uiState * 6364136223846793005ull + 1442695040888963407ull;
        return (m_uiState >> 33) % uiRange;
    }
    double unit() { return static_cast<double>(next(1u << 30)) / (1u << 30); }

private:
    uint64_t m_uiState = 0x9E3779B97F4A7C15ull;
};

// Words of a book: a vocabulary of 40,000 made-up words of English
// lengths, drawn with Zipf's law (the most common word is about 7 % of
// the text), sentences of 5 to 30 words that start with a capital and end
// in a full stop, question or exclamation mark, commas inside. Distinct
// texts in a million words: some tens of thousands, as in a real book.
class CBookText {
public:
    CBookText()
    {
        const size_t kVocabulary = 40000;
        const int kLengths[] = {1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 10, 11, 12, 14};
        double dSum = 0;
        for (size_t n = 0; n < kVocabulary; ++n) {
            // Short words are the common ones.
            const size_t nLengthPick = std::min<size_t>(sizeof(kLengths) / sizeof(kLengths[0]) - 1,
                                                        n < 100 ? m_random.next(12) : m_random.next(27));
            std::string strWord;
            for (int i = 0; i < kLengths[nLengthPick]; ++i)
                strWord += static_cast<char>('a' + m_random.next(26));
            m_vocabulary.push_back(strWord);
            dSum += 1.0 / (n + 1);
            m_cumulative.push_back(dSum);
        }
        for (double& d : m_cumulative)
            d /= dSum;
    }

    std::string next()
    {
        std::string strWord = m_vocabulary[pick()];
        if (m_nLeftInSentence == 0) {
            m_nLeftInSentence = 5 + m_random.next(26);
            strWord[0] = static_cast<char>(strWord[0] - 'a' + 'A');
        }
        if (--m_nLeftInSentence == 0) {
            const char* kEnds = "...?!";
            strWord += kEnds[m_random.next(5)];
        } else if (m_random.next(10) == 0) {
            strWord += ',';
        }
        return strWord;
    }

private:
    size_t pick()
    {
        const double d = m_random.unit();
        return static_cast<size_t>(std::lower_bound(m_cumulative.begin(), m_cumulative.end(), d) -
                                   m_cumulative.begin());
    }

    CRandom m_random;
    std::vector<std::string> m_vocabulary;
    std::vector<double> m_cumulative;
    size_t m_nLeftInSentence = 0;
};

// No word repeats: every one is a number spelled with letters.
class CDistinctText {
public:
    std::string next()
    {
        std::string strWord;
        for (size_t n = ++m_nCount; n; n /= 26)
            strWord += static_cast<char>('a' + n % 26);
        if (m_nCount % 15 == 0)
            strWord += '.';
        return strWord;
    }

private:
    size_t m_nCount = 0;
};

struct CRun {
    double dBuildSeconds = 0;
    double dPagesSeconds = 0;
    double dSentenceSeconds = 0;
    double dSearchSeconds = 0;
    size_t nSentences = 0;
    bool bFound = false;
    long lRssBeforeKb = 0;
    long lRssAfterKb = 0;
    size_t nItems = 0;
    size_t nDistinctTexts = 0;
    wxUint32 uiPages = 0;
};

// Builds the document, cuts its pages, walks it by sentence and searches
// for the marker near its end.
// The texts are made first, so that neither their making nor their memory
// counts.
template <typename Text>
std::vector<wxString> makeWords(Text text)
{
    std::vector<wxString> words;
    words.reserve(kWords);
    for (size_t nWord = 1; nWord <= kWords; ++nWord)
        words.push_back(nWord == kWords - 10 ? wxString(kMarker) : wxString(text.next()));
    return words;
}

CRun runDocument(CDataManager& dm, const std::vector<wxString>& words)
{
    CRun run;
    run.lRssBeforeKb = residentKb();
    const CClock::time_point buildStart = CClock::now();
    for (size_t nWord = 1; nWord <= kWords; ++nWord) {
        // As the importers make them: from a toolkit string.
        dm.addData(new CDITWord(words[nWord - 1]));
        dm.addData(new CDITSpace);
        if (nWord % kWordsPerLine == 0)
            dm.addData(new CDITNewline);
    }
    run.dBuildSeconds = secondsSince(buildStart);

    const CClock::time_point pagesStart = CClock::now();
    dm.generateVirtualPages();
    run.dPagesSeconds = secondsSince(pagesStart);
    run.lRssAfterKb = residentKb();
    run.nItems = dm.getDataSize();
    run.nDistinctTexts = CWordText::getDistinctCount();
    run.uiPages = dm.getPageManager()->getNumPages();

    const CClock::time_point sentenceStart = CClock::now();
    wxCDataInfoListNode* pNode = dm.getDataHeadNode();
    while (pNode) {
        wxCDataInfoListNode* pNext = NULL;
        if (!dm.getEndOfSentenceNodeCommon(CDataManager::eSearchForward, pNode, &pNext) || !pNext)
            break;
        ++run.nSentences;
        pNode = pNext;
    }
    run.dSentenceSeconds = secondsSince(sentenceStart);

    const CClock::time_point searchStart = CClock::now();
    wxCDataInfoListNode* pFound = NULL;
    run.bFound = dm.isWordMatchFoundCommon(CDataManager::eSearchForward, false, "zwischenquorvel",
                                           dm.getDataHeadNode(), &pFound) &&
                 pFound && static_cast<const CDITWord*>(pFound->GetData())->getWordIndex() == kWords - 10;
    run.dSearchSeconds = secondsSince(searchStart);
    return run;
}

double bytesPerWord(const CRun& run)
{
    return (run.lRssAfterKb - run.lRssBeforeKb) * 1024.0 / kWords;
}

double nsPerWord(double dSeconds)
{
    return dSeconds * 1e9 / kWords;
}

void printRun(const char* pszTitle, const CRun& run)
{
    std::printf("%s\n", pszTitle);
    std::printf("  items:             %zu (pages %u, %zu different word texts)\n", run.nItems, run.uiPages,
                run.nDistinctTexts);
    std::printf("  build:             %.3f s, %.0f ns per word\n", run.dBuildSeconds, nsPerWord(run.dBuildSeconds));
    std::printf("  virtual pages:     %.3f s, %.0f ns per word\n", run.dPagesSeconds, nsPerWord(run.dPagesSeconds));
    std::printf("  walk by sentence:  %.3f s, %.0f ns per word (%zu sentences)\n", run.dSentenceSeconds,
                nsPerWord(run.dSentenceSeconds), run.nSentences);
    std::printf("  search near end:   %.3f s, %.0f ns per word (%s)\n", run.dSearchSeconds,
                nsPerWord(run.dSearchSeconds), run.bFound ? "found" : "NOT FOUND");
    std::printf("  memory per word:   %.0f bytes (resident %ld kB -> %ld kB)\n", bytesPerWord(run),
                run.lRssBeforeKb, run.lRssAfterKb);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool bDistinct = argc > 1 && std::strcmp(argv[1], "--distinct") == 0;
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    CBenchDir dir("qv_model_bench");
    if (!dir.isOk()) {
        std::fprintf(stderr, "Cannot make a working folder.\n");
        return 1;
    }
    CDataManager dm(wxString::FromUTF8(dir.path("")));
    if (!dm.initialize(wxString::FromUTF8(dir.path("")))) {
        std::fprintf(stderr, "Cannot initialise the document model.\n");
        return 1;
    }

    const std::vector<wxString> words = bDistinct ? makeWords(CDistinctText()) : makeWords(CBookText());
    const CRun first = runDocument(dm, words);
    printRun(bDistinct ? "first document (1,000,000 words, no word repeats)"
                       : "first document (1,000,000 words, book-like text)",
             first);

    dm.initPerFileParams();
    const long lRssAfterResetKb = residentKb();
    const CRun second = runDocument(dm, words);
    printRun("second document after a reset", second);
    std::printf("  resident after the reset: %ld kB\n", lRssAfterResetKb);
    const bool bOk = first.bFound && second.bFound;

    const double dBytes = bytesPerWord(first);
    const bool bMemoryMet = dBytes <= kTargetBytesPerWord;
    std::printf("target (at most %.0f bytes per word including its space): %.0f bytes, %s\n", kTargetBytesPerWord,
                dBytes, bMemoryMet ? "met" : "missed");
    const double dSecondPeakKb = static_cast<double>(second.lRssAfterKb);
    const double dAllowedKb = first.lRssAfterKb + (first.lRssAfterKb - first.lRssBeforeKb) * kSecondDocumentSlack;
    const bool bReuseMet = dSecondPeakKb <= dAllowedKb;
    std::printf("target (a second document reuses the first's memory, resident at most %.0f kB): %ld kB, %s\n",
                dAllowedKb, second.lRssAfterKb, bReuseMet ? "met" : "missed");
    return bOk ? 0 : 2;
}
