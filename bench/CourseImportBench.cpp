// Opening a large course: builds a course of 1,000,000 words (paragraphs
// with markers, a table of contents, a background and a speed link) with
// the course builder, writes the same words as a plain-text file, and
// imports both into a document model in the same run, three times each.
// Target: the course within twice the time of the plain-text import.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchSupport.h"
#include "coursebuilder/CourseBuilder.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "velmodata/TextCodec.h"

namespace {

using namespace qvbench;

const size_t kWordCount = 1000 * 1000;
const int kRuns = 5;

// Words made of syllables by a small fixed generator; a paragraph is one
// line of 20 to 140 words, some ending a sentence.
class CWordSource {
public:
    std::string next()
    {
        static const char* const kSyllables[] = {"ka", "lo", "mi", "ter", "an", "sol", "ve", "ri", "dun", "pe",
                                                 "sta", "or", "qui", "ne", "bra", "thu", "el", "gon", "za", "fi"};
        const size_t nSyllables = 1 + draw(3);
        std::string strWord;
        for (size_t i = 0; i < nSyllables; ++i)
            strWord += kSyllables[draw(20)];
        if (draw(10) == 0)
            strWord += draw(2) ? "." : ",";
        return strWord;
    }
    size_t draw(size_t nRange)
    {
        m_uiState = m_uiState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((m_uiState >> 33) % nRange);
    }

private:
    unsigned long long m_uiState = 0x5DEECE66Dull;
};

// Writes the paragraphs to both files: the plain text as it is, the course
// text with its markup around the same words.
bool writeSources(const std::string& strTextPath, const std::string& strCourseTextPath)
{
    std::ofstream text(strTextPath, std::ios::binary);
    std::ofstream course(strCourseTextPath, std::ios::binary);
    course << "<tag B=80,150,255>\n<backgrnd page.png>\n<speed 400>\n";
    CWordSource words;
    size_t nWritten = 0;
    for (size_t nParagraph = 0; nWritten < kWordCount; ++nParagraph) {
        if (nParagraph % 100 == 0)
            course << "<toc 1 \"Chapter " << nParagraph / 100 + 1 << "\">\n";
        const size_t nWords = std::min(20 + words.draw(121), kWordCount - nWritten);
        std::string strPlain, strMarked;
        for (size_t i = 0; i < nWords; ++i) {
            const std::string strWord = words.next();
            const std::string strSep = i ? " " : "";
            strPlain += strSep + strWord;
            // Now and then a pause after a word, or a coloured word.
            const size_t nMark = words.draw(40);
            strMarked += strSep + (nMark == 0 ? "~B~" : "") + strWord + (nMark == 1 ? "~1~" : "");
        }
        nWritten += nWords;
        text << strPlain << "\n\n";
        course << strMarked << "\n\n";
    }
    return static_cast<bool>(text.flush()) && static_cast<bool>(course.flush());
}

struct CRun {
    double m_dSeconds = 0;
    wxUint32 m_uiWords = 0;
    size_t m_nItems = 0;
    bool m_bOk = false;
};

template <class TParser>
CRun importOnce(const CBenchDir& folder, const std::string& strPath)
{
    CRun run;
    std::unique_ptr<CDataManager> pModel(new CDataManager(wxString(folder.path("tmp")) + "/"));
    if (!pModel->initialize(folder.path("")))
        return run;
    {
        TParser parser(pModel.get(), strPath);
        const CClock::time_point start = CClock::now();
        run.m_bOk = parser.load();
        run.m_dSeconds = secondsSince(start);
    }
    run.m_uiWords = pModel->getWordCounter();
    run.m_nItems = pModel->getDataSize();
    return run;
}

double fileMegabytes(const std::string& strPath) { return wxFileName::GetSize(strPath).ToDouble() / 1e6; }

}  // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    CBenchDir folder("qv_course_bench");
    if (!folder.isOk() || mkdir(folder.path("tmp").c_str(), 0700) != 0 ||
        mkdir(folder.path("source").c_str(), 0700) != 0 || mkdir(folder.path("source/media").c_str(), 0700) != 0) {
        std::fprintf(stderr, "Cannot make a working folder.\n");
        return 1;
    }
    const std::string strTextPath = folder.path("words.txt");
    const std::string strCoursePath = folder.path("words.obl");
    if (!writeSources(strTextPath, folder.path("source/course.txt")) ||
        !std::ofstream(folder.path("source/media/page.png"), std::ios::binary).write("picture", 7)) {
        std::fprintf(stderr, "Cannot write the sources.\n");
        return 1;
    }
    CCourseBuilder builder;
    if (!builder.build(folder.path("source"), strCoursePath, "words")) {
        std::fprintf(stderr, "Cannot build the course: %s\n", builder.getError().utf8_string().c_str());
        return 1;
    }

    // Alternating, so that neither import has the warmer machine.
    std::vector<double> textTimes, courseTimes;
    CRun text, course;
    for (int i = 0; i < kRuns; ++i) {
        text = importOnce<CTXTFileParser>(folder, strTextPath);
        course = importOnce<COBLFileParser>(folder, strCoursePath);
        if (!text.m_bOk || !course.m_bOk) {
            std::fprintf(stderr, "An import failed.\n");
            return 1;
        }
        textTimes.push_back(text.m_dSeconds);
        courseTimes.push_back(course.m_dSeconds);
    }
    std::sort(textTimes.begin(), textTimes.end());
    std::sort(courseTimes.begin(), courseTimes.end());
    const double dText = textTimes[kRuns / 2];
    const double dCourse = courseTimes[kRuns / 2];

    // The course's own steps before the text is read, for the record.
    const CClock::time_point decodeStart = CClock::now();
    CTextCodec codec{wxFileName(strCoursePath), wxFileName(folder.path("tmp/words.zip"))};
    const bool bDecoded = codec.decode();
    const double dDecode = secondsSince(decodeStart);

    std::printf("words:             %u in the plain text, %u in the course\n", text.m_uiWords, course.m_uiWords);
    std::printf("items:             %zu plain text, %zu course (markers, links, tags)\n", text.m_nItems,
                course.m_nItems);
    std::printf("files:             plain text %.1f MB, course %.1f MB (zip, scrambled)\n", fileMegabytes(strTextPath),
                fileMegabytes(strCoursePath));
    std::printf("plain-text import: %.3f s (median of %d; %.3f to %.3f)\n", dText, kRuns, textTimes.front(),
                textTimes.back());
    std::printf("course import:     %.3f s (median of %d; %.3f to %.3f), of which unscrambling %.3f s%s\n", dCourse,
                kRuns, courseTimes.front(), courseTimes.back(), dDecode, bDecoded ? "" : " (failed)");
    const double dRatio = dText > 0 ? dCourse / dText : 0;
    std::printf("ratio:             %.2fx the plain-text import\n", dRatio);
    std::printf("target (course within 2x the plain-text import of the same words): %s\n",
                dRatio <= 2.0 ? "met" : "missed");
    return text.m_uiWords == kWordCount && course.m_uiWords == kWordCount ? 0 : 2;
}
