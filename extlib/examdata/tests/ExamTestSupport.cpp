/*
 * Builds the shared test data and compares sets of assessments in depth. makeSampleAssessments
 * returns two assessments: quiz1 has mixed question kinds, unusual text and picture selections,
 * and quiz2 reuses one of quiz1's question ids. makeSampleMembers supplies raw byte members named
 * after quiz1's pictures. expectSameAssessments walks the assessments in index order and, for each
 * one, compares its title, its picture selections by position and its questions by id. It then
 * compares the data file location entries by name, offset and length. Answer results are never
 * compared.
 */
#include "ExamTestSupport.h"

#include <gtest/gtest.h>

// Copies the bytes into m_bytes. Taking a std::string lets callers pass bytes that contain zeros,
// as long as the string was built with its length.
CAssessmentDataMember makeMember(const wxString& strName, const std::string& bytes)
{
    CAssessmentDataMember member;
    member.m_strName = strName;
    member.m_bytes.assign(bytes.begin(), bytes.end());
    return member;
}

// Keeps order and duplicates, so {1, 1} gives an array of two elements.
wxArrayInt toArray(const std::vector<int>& values)
{
    wxArrayInt arr;
    for (int value : values)
        arr.Add(value);
    return arr;
}

std::vector<int> toVector(const wxArrayInt& arr)
{
    return std::vector<int>(arr.begin(), arr.end());
}

CAssessmentsMgr makeSampleAssessments()
{
    CAssessmentMgr quiz1("quiz1");
    quiz1.getAttributes().setTitle("Chapter one");
    CABImageSelections& images = quiz1.getAttributes().getImageSelections();
    images.setImageSelection(CABImageSelections::eImageBanner, "banner.png");
    images.setImageSelection(CABImageSelections::eImageAnswerSelected, "selected.png");
    // One path can serve several picture ids.
    images.setImageSelection(CABImageSelections::eImageCongratulations, "banner.png");
    // The cast is needed because an enumerator plus an int is an int. Question 10 below is given
    // the same id, so its picture resolves to "q7.jpg".
    images.setImageSelection(static_cast<CABImageSelections::imageID>(CABImageSelections::eImageQuestionFirst + 7),
                             "q7.jpg");

    CQuestionData single(10, "What is two and two?", "Two and two make four.");
    single.addAnswer("three", false);
    single.addAnswer("four", true);
    single.addAnswer("five", false);
    single.setImageID(static_cast<CABImageSelections::imageID>(CABImageSelections::eImageQuestionFirst + 7));
    quiz1.addQuestion(single);

    CQuestionData multiple(20, "Which are primes?", "Two is prime.\nThree is prime.\n\nFour is not.");
    multiple.addAnswer("2", true);
    multiple.addAnswer("3", true);
    multiple.addAnswer("4", false);
    quiz1.addQuestion(multiple);

    // Covers a negative id, markup characters, non-ASCII letters, blanks at both ends, a tab, a CR
    // LF, a lone CR and an empty answer text, so a comparison shows whether such text is kept
    // unchanged.
    CQuestionData unusual(-5, L"Tom & Jerry <\"cartoon\"> \u00fcber \u2014 caf\u00e9?",
                          "  blanks kept\tand a tab  \r\nWindows line\rold Mac line");
    unusual.addAnswer("yes & no", true);
    unusual.addAnswer("", false);
    quiz1.addQuestion(unusual);

    CAssessmentMgr quiz2("quiz2");
    // Reuses id 10 from quiz1, but in another assessment.
    CQuestionData again(10, "Same id, other assessment?", "");
    again.addAnswer("yes", true);
    again.addAnswer("no", false);
    quiz2.addQuestion(again);

    CAssessmentsMgr assessments;
    // The order of adding decides the indexes: quiz1 is 0 and quiz2 is 1.
    assessments.addAssessment(quiz1);
    assessments.addAssessment(quiz2);
    return assessments;
}

CAssessmentDataMemberArray makeSampleMembers()
{
    // The explicit lengths keep the embedded zero bytes, where the constructor from a plain
    // literal would stop. "empty.bin" has no bytes at all.
    return {
        makeMember("banner.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
        makeMember("empty.bin", std::string()),
        makeMember("selected.png", std::string(3000, '\xAB')),
        makeMember("q7.jpg", std::string("\xFF\xD8\xFF\xE0 jpeg bytes", 15)),
    };
}

namespace {

void expectSameQuestion(const CQuestionData& expected, const CQuestionData& actual)
{
    // Failures are labelled with the question id.
    SCOPED_TRACE(wxString::Format("question %d", expected.getID()).utf8_string());
    EXPECT_EQ(expected.getID(), actual.getID());
    EXPECT_EQ(expected.getQuestion(), actual.getQuestion());
    EXPECT_EQ(expected.getReferenceText(), actual.getReferenceText());
    EXPECT_EQ(expected.getImageID(), actual.getImageID());
    // A fatal assertion returns from this function before the loop could ask actual for an answer
    // it lacks.
    ASSERT_EQ(expected.getAnswerCount(), actual.getAnswerCount());
    for (unsigned i = 0; i < expected.getAnswerCount(); ++i) {
        EXPECT_EQ(expected.getAnswerText(i), actual.getAnswerText(i));
        EXPECT_EQ(expected.isAnswerCorrect(i), actual.isAnswerCorrect(i));
    }
}

void expectSameAssessment(const CAssessmentMgr& expected, const CAssessmentMgr& actual)
{
    SCOPED_TRACE(expected.getShortName().utf8_string());
    EXPECT_EQ(expected.getShortName(), actual.getShortName());
    EXPECT_EQ(expected.getAttributes().getTitle(), actual.getAttributes().getTitle());
    const CABImageSelections& expectedImages = expected.getAttributes().getImageSelections();
    const CABImageSelections& actualImages = actual.getAttributes().getImageSelections();
    ASSERT_EQ(expectedImages.getCount(), actualImages.getCount());
    // Picture selections are compared by position, so two sets holding the same entries in another
    // order differ.
    for (unsigned i = 0; i < expectedImages.getCount(); ++i) {
        EXPECT_EQ(expectedImages.getImageSelectionsInfoAtIndex(i)->getImageID(),
                  actualImages.getImageSelectionsInfoAtIndex(i)->getImageID());
        EXPECT_EQ(expectedImages.getImageSelectionsInfoAtIndex(i)->getAbsolutePath(),
                  actualImages.getImageSelectionsInfoAtIndex(i)->getAbsolutePath());
    }
    ASSERT_EQ(expected.getDataCollectionCount(), actual.getDataCollectionCount());
    for (unsigned i = 0; i < expected.getDataCollectionCount(); ++i) {
        // The id comes from the position, and the question is then looked up by that id in each
        // assessment.
        int nID = expected.getDataAtIndex(i)->first;
        EXPECT_EQ(nID, actual.getDataAtIndex(i)->first);
        const CQuestionData* pActual = actual.getQuestionDataMgr().getQuestionDataForID(nID);
        // Stops before the dereference below if actual lacks the id.
        ASSERT_NE(pActual, nullptr);
        expectSameQuestion(*expected.getQuestionDataMgr().getQuestionDataForID(nID), *pActual);
    }
}

}  // namespace

void expectSameAssessments(const CAssessmentsMgr& expected, const CAssessmentsMgr& actual)
{
    // Assessments are compared by position, so their order matters as well as their content.
    ASSERT_EQ(expected.getAssessmentCount(), actual.getAssessmentCount());
    for (unsigned i = 0; i < expected.getAssessmentCount(); ++i)
        expectSameAssessment(*expected.getAssessmentAtIndex(i), *actual.getAssessmentAtIndex(i));

    const CDataFileLocationInfoArray& expectedLocations = expected.getDataFileLocationInfoArray();
    const CDataFileLocationInfoArray& actualLocations = actual.getDataFileLocationInfoArray();
    ASSERT_EQ(expectedLocations.GetCount(), actualLocations.GetCount());
    for (size_t i = 0; i < expectedLocations.GetCount(); ++i) {
        EXPECT_EQ(expectedLocations[i].getName(), actualLocations[i].getName());
        EXPECT_EQ(expectedLocations[i].getOffset(), actualLocations[i].getOffset());
        EXPECT_EQ(expectedLocations[i].getLength(), actualLocations[i].getLength());
    }
}

