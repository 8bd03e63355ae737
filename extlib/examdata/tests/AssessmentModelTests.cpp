// The in-memory assessments: answers, judging, lookups and copies.
#include <gtest/gtest.h>

#include "ExamTestSupport.h"

// A result that was never set and one cleared by zeroInit must look the same to both
// getSelectedAnswerIndexes and hasAnswer.
TEST(AnswerResult, KeepsTheSelectionUntilCleared)
{
    CAnswerResult result;
    wxArrayInt arr = toArray({9});
    result.getSelectedAnswerIndexes(arr);
    EXPECT_TRUE(arr.IsEmpty()) << "a new result has no answer, and get replaces the array's contents";
    EXPECT_FALSE(result.hasAnswer());

    result.setSelectedAnswerIndexes(toArray({2, 0}));
    result.getSelectedAnswerIndexes(arr);
    // The indexes come back in the order they were set, with 2 before 0, and are not sorted.
    EXPECT_EQ(toVector(arr), (std::vector<int>{2, 0}));
    EXPECT_TRUE(result.hasAnswer());

    result.zeroInit();
    result.getSelectedAnswerIndexes(arr);
    EXPECT_TRUE(arr.IsEmpty());
    EXPECT_FALSE(result.hasAnswer());
}

// One row of the judging table. m_pszName becomes the suffix of the generated test name, so gtest
// requires each one to be unique and made only of letters, digits and underscores.
struct SJudgingCase {
    const char* m_pszName;
    std::vector<bool> m_correct;  // one flag per answer
    // Indexes as a user might submit them, including repeats, indexes past the last answer and
    // negative ones.
    std::vector<int> m_selected;
    bool m_bRight;
};

class JudgingTest : public ::testing::TestWithParam<SJudgingCase> {};

TEST_P(JudgingTest, RightOnlyWhenTheSelectedSetIsTheRightSet)
{
    const SJudgingCase& c = GetParam();
    // Every answer gets the text "a", because judging looks only at the correctness flags, added
    // in order.
    CQuestionData question(1, "q", "r");
    for (bool bCorrect : c.m_correct)
        question.addAnswer("a", bCorrect);
    CAnswerResult result;
    result.setSelectedAnswerIndexes(toArray(c.m_selected));
    EXPECT_EQ(question.isAnsweredCorrectlyBy(result), c.m_bRight);
}

// The rows treat judging as a comparison of sets. With the right flags {true, true, false}, {1, 0}
// passes just like {0, 1}, while {0, 2} fails because 2 is wrong and 1 is missing. A repeated
// right index such as {1, 1} still counts as right, and an index outside 0 to count-1 never
// matches.
INSTANTIATE_TEST_SUITE_P(
    Questions, JudgingTest,
    ::testing::Values(SJudgingCase{"single_right", {false, true, false}, {1}, true},
                      SJudgingCase{"single_wrong", {false, true, false}, {0}, false},
                      SJudgingCase{"single_unanswered", {false, true, false}, {}, false},
                      SJudgingCase{"single_plus_extra", {false, true, false}, {1, 2}, false},
                      SJudgingCase{"single_repeated", {false, true, false}, {1, 1}, true},
                      SJudgingCase{"single_out_of_range", {false, true, false}, {3}, false},
                      SJudgingCase{"single_negative", {false, true, false}, {-1}, false},
                      SJudgingCase{"multiple_all", {true, true, false}, {0, 1}, true},
                      SJudgingCase{"multiple_other_order", {true, true, false}, {1, 0}, true},
                      SJudgingCase{"multiple_one_missing", {true, true, false}, {1}, false},
                      SJudgingCase{"multiple_with_wrong", {true, true, false}, {0, 1, 2}, false},
                      SJudgingCase{"multiple_swapped_one", {true, true, false}, {0, 2}, false}),
    [](const ::testing::TestParamInfo<SJudgingCase>& info) { return std::string(info.param.m_pszName); });

TEST(QuestionData, ReportsItsAnswers)
{
    CQuestionData question(4, "q", "r");
    question.addAnswer("a", false);
    question.addAnswer("b", true);
    question.addAnswer("c", true);
    // The two stale 7s must be gone afterwards, so the getter replaces the array's contents.
    wxArrayInt arr = toArray({7, 7});
    question.getCorrectAnswerIndexes(arr);
    // Right answers are reported by position in the order they were added: "b" was second and "c"
    // was third.
    EXPECT_EQ(toVector(arr), (std::vector<int>{1, 2}));
    EXPECT_EQ(question.getCorrectAnswerCount(), 2u);
    // Having two right answers makes this a multiple-answer question.
    EXPECT_TRUE(question.isMultipleAnswer());
    EXPECT_EQ(question.getAnswerText(2), "c");
    // Index 3 is one past the last answer; it yields empty text and a not-right flag rather than
    // failing.
    EXPECT_EQ(question.getAnswerText(3), "");
    EXPECT_FALSE(question.isAnswerCorrect(3));
    EXPECT_FALSE(question.hasImage());
}

// quiz1 of the sample: 10 single (right: 1), 20 multiple (right: 0, 1),
// -5 single (right: 0).
class MissedQuestionsTest : public ::testing::Test {
protected:
    // Writes into the result stored in the quiz itself, so nIndex must be 0 to 2, the only indexes
    // that have a result.
    void answer(unsigned nIndex, const std::vector<int>& selected)
    {
        m_pQuiz->getAnswerResultAtIndex(nIndex)->setSelectedAnswerIndexes(toArray(selected));
    }
    // The 42 must be replaced, and on every call the missed count has to agree with the length of
    // the list.
    std::vector<int> missed() const
    {
        wxArrayInt arr = toArray({42});
        m_pQuiz->getMissedQuestionIndexes(arr);
        EXPECT_EQ(arr.GetCount(), m_pQuiz->getNumMissedQuestions());
        return toVector(arr);
    }

    // Members are initialised in declaration order, so the assessments exist before m_pQuiz is
    // looked up. The pointer points into m_assessments, so it stays valid for the fixture's
    // lifetime.
    CAssessmentsMgr m_assessments = makeSampleAssessments();
    CAssessmentMgr* m_pQuiz = m_assessments.getAssessmentMgrFromShortName("quiz1");
};

TEST_F(MissedQuestionsTest, NoneWhenEveryAnswerIsRight)
{
    answer(0, {1});
    // {1, 0} is right for question 20 even though it lists the right answers in another order.
    answer(1, {1, 0});
    answer(2, {0});
    EXPECT_EQ(missed(), std::vector<int>{});
}

TEST_F(MissedQuestionsTest, SomeWhenAnswersAreWrong)
{
    answer(0, {1});
    answer(1, {0});  // one right answer of two is not enough
    // Question -5 has only answer 0 right, so adding 1 makes the answer wrong.
    answer(2, {0, 1});
    EXPECT_EQ(missed(), (std::vector<int>{1, 2}));
}

TEST_F(MissedQuestionsTest, AllWhileUnansweredAndAgainAfterClearing)
{
    // Unanswered questions count as missed, and the indexes come in question order.
    EXPECT_EQ(missed(), (std::vector<int>{0, 1, 2}));
    answer(0, {1});
    answer(1, {0, 1});
    answer(2, {0});
    // Clearing every result brings back the state from before any answer.
    m_pQuiz->zeroInitAnswerResults();
    EXPECT_EQ(missed(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MissedQuestionsTest, ClearingOneResultMakesOnlyThatQuestionMissed)
{
    answer(0, {1});
    answer(1, {0, 1});
    answer(2, {0});
    // Clearing one result through its own pointer affects only that question.
    m_pQuiz->getAnswerResultAtIndex(1)->zeroInit();
    EXPECT_EQ(missed(), std::vector<int>{1});
}

TEST(AssessmentLookups, FindByShortNameIdAndIndex)
{
    CAssessmentsMgr assessments = makeSampleAssessments();
    EXPECT_EQ(assessments.getAssessmentMgrFromShortName("nosuch"), nullptr);
    EXPECT_EQ(assessments.getAssessmentMgrFromShortName("Quiz1"), nullptr) << "short names are case-sensitive";
    EXPECT_EQ(assessments.getAssessmentMgrFromShortName(""), nullptr);

    CAssessmentMgr* pQuiz = assessments.getAssessmentMgrFromShortName("quiz1");
    ASSERT_NE(pQuiz, nullptr);
    EXPECT_EQ(pQuiz->getDataCollectionCount(), 3u);
    // Indexes follow the order of adding (10, 20, then -5), not ascending ids, which would put -5
    // first.
    EXPECT_EQ(pQuiz->getDataAtIndex(0)->first, 10);
    EXPECT_EQ(pQuiz->getDataAtIndex(2)->getQuestionID(), -5);
    EXPECT_EQ(pQuiz->getDataAtIndex(3), nullptr);
    EXPECT_EQ(pQuiz->getAnswerResultAtIndex(3), nullptr);

    const CQuestionData* pQuestion = pQuiz->getQuestionDataMgr().getQuestionDataForID(20);
    ASSERT_NE(pQuestion, nullptr);
    EXPECT_EQ(pQuestion->getQuestion(), "Which are primes?");
    // The reference text is kept with its line breaks and its empty line.
    EXPECT_EQ(pQuestion->getReferenceText(), "Two is prime.\nThree is prime.\n\nFour is not.");
    EXPECT_EQ(pQuiz->getQuestionDataMgr().getQuestionDataForID(11), nullptr);

    const CABImageSelections& images = pQuiz->getAttributes().getImageSelections();
    const CImageSelectionsInfo* pBanner = images.getImageSelectionsInfoFor(CABImageSelections::eImageBanner);
    ASSERT_NE(pBanner, nullptr);
    // The path comes back exactly as it was given to setImageSelection, here a bare file name.
    EXPECT_EQ(pBanner->getAbsolutePath(), "banner.png");
    // The sample never sets a review picture, and eImageNone can never be set.
    EXPECT_EQ(images.getImageSelectionsInfoFor(CABImageSelections::eImageReview), nullptr);
    EXPECT_EQ(images.getImageSelectionsInfoFor(CABImageSelections::eImageNone), nullptr);
    const CQuestionData* pPictured = pQuiz->getQuestionDataMgr().getQuestionDataForID(10);
    ASSERT_TRUE(pPictured->hasImage());
    // Question 10 was given the slot the sample maps to "q7.jpg", so its id resolves through the
    // assessment's own selections.
    EXPECT_EQ(images.getImageSelectionsInfoFor(pPictured->getImageID())->getAbsolutePath(), "q7.jpg");

    // The same question id in another assessment is another question.
    CAssessmentMgr* pOther = assessments.getAssessmentMgrFromShortName("quiz2");
    ASSERT_NE(pOther, nullptr);
    // Question ids are looked up per assessment, so id 10 finds quiz2's own question.
    EXPECT_EQ(pOther->getQuestionDataMgr().getQuestionDataForID(10)->getQuestion(), "Same id, other assessment?");
}

TEST(AssessmentBuilding, RefusesDuplicates)
{
    CAssessmentMgr quiz("q");
    EXPECT_TRUE(quiz.addQuestion(CQuestionData(1, "a", "")));
    // A second question with id 1 is refused, and the first one, with text "a", is kept.
    EXPECT_FALSE(quiz.addQuestion(CQuestionData(1, "b", "")));
    EXPECT_EQ(quiz.getDataCollectionCount(), 1u);
    EXPECT_EQ(quiz.getQuestionDataMgr().getQuestionDataForID(1)->getQuestion(), "a");

    CAssessmentsMgr assessments;
    EXPECT_TRUE(assessments.addAssessment(quiz));
    // A second assessment with the same short name is refused, and so is one with an empty short
    // name.
    EXPECT_FALSE(assessments.addAssessment(quiz));
    EXPECT_FALSE(assessments.addAssessment(CAssessmentMgr("")));
    EXPECT_EQ(assessments.getAssessmentCount(), 1u);

    CABImageSelections images;
    // eImageNone cannot be selected. Setting review twice replaces the path, so the count stays 1
    // and the later "y.png" wins.
    EXPECT_FALSE(images.setImageSelection(CABImageSelections::eImageNone, "x.png"));
    EXPECT_TRUE(images.setImageSelection(CABImageSelections::eImageReview, "x.png"));
    EXPECT_TRUE(images.setImageSelection(CABImageSelections::eImageReview, "y.png"));
    EXPECT_EQ(images.getCount(), 1u);
    EXPECT_EQ(images.getImageSelectionsInfoFor(CABImageSelections::eImageReview)->getAbsolutePath(), "y.png");
}

TEST(AssessmentCopies, CopyAndAssignmentAreIndependent)
{
    CAssessmentsMgr original = makeSampleAssessments();
    original.getAssessmentMgrFromShortName("quiz1")->getAnswerResultAtIndex(0)->setSelectedAnswerIndexes(toArray({1}));

    CAssessmentsMgr copied(original);
    CAssessmentsMgr assigned;
    // The "stale" assessment must vanish, which shows that assignment replaces the contents rather
    // than adding to them.
    assigned.addAssessment(CAssessmentMgr("stale"));
    assigned = original;
    EXPECT_EQ(assigned.getAssessmentMgrFromShortName("stale"), nullptr);

    // Both copies are checked and then changed in the same way. None of the changes may reach the
    // original, which is checked after the loop.
    for (CAssessmentsMgr* pCopy : {&copied, &assigned}) {
        expectSameAssessments(original, *pCopy);
        CAssessmentMgr* pQuiz = pCopy->getAssessmentMgrFromShortName("quiz1");
        // A different pointer shows that each copy owns its own assessments.
        ASSERT_NE(pQuiz, original.getAssessmentMgrFromShortName("quiz1"));
        wxArrayInt arr;
        pQuiz->getAnswerResultAtIndex(0)->getSelectedAnswerIndexes(arr);
        EXPECT_EQ(toVector(arr), std::vector<int>{1}) << "answers are copied too";

        // Changes the copy's answer, title and banner, which are then looked for in the original
        // below.
        pQuiz->getAnswerResultAtIndex(0)->setSelectedAnswerIndexes(toArray({2}));
        pQuiz->getAttributes().setTitle("changed");
        pQuiz->getAttributes().getImageSelections().setImageSelection(CABImageSelections::eImageBanner, "other.png");
    }
    // Emptying the copy must leave the original's assessments in place.
    copied.zeroInit();
    EXPECT_EQ(copied.getAssessmentCount(), 0u);

    const CAssessmentMgr* pQuiz = original.getAssessmentMgrFromShortName("quiz1");
    ASSERT_NE(pQuiz, nullptr);
    wxArrayInt arr;
    pQuiz->getAnswerResultAtIndex(0)->getSelectedAnswerIndexes(arr);
    EXPECT_EQ(toVector(arr), std::vector<int>{1});
    EXPECT_EQ(pQuiz->getAttributes().getTitle(), "Chapter one");
    EXPECT_EQ(pQuiz->getAttributes().getImageSelections().getImageSelectionsInfoFor(CABImageSelections::eImageBanner)
                  ->getAbsolutePath(),
              "banner.png");
}

TEST(ImageIDs, NamesAndIdsCorrespond)
{
    struct SCase {
        const char* m_pszName;
        bool m_bValid;
        int m_nID;
    };
    // Names map to ids. "question" followed by 0 to 999 without leading zeros maps into the
    // question range. A number past 999, a sign, a space, no number, other capitalisation or an
    // empty name is refused.
    const SCase cases[] = {
        {"banner", true, CABImageSelections::eImageBanner},
        {"answerUnselected", true, CABImageSelections::eImageAnswerUnselected},
        {"answerSelected", true, CABImageSelections::eImageAnswerSelected},
        {"submit", true, CABImageSelections::eImageSubmit},
        {"review", true, CABImageSelections::eImageReview},
        {"congratulations", true, CABImageSelections::eImageCongratulations},
        {"question0", true, CABImageSelections::eImageQuestionFirst},
        {"question999", true, CABImageSelections::eImageQuestionLast},
        {"question1000", false, 0},
        {"question01", false, 0},
        {"question-1", false, 0},
        {"question", false, 0},
        {"question 1", false, 0},
        {"Banner", false, 0},
        {"", false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        // Set to eImageNone beforehand; its value is checked only when the name is valid.
        CABImageSelections::imageID id = CABImageSelections::eImageNone;
        ASSERT_EQ(CABImageSelections::getImageIDFromName(c.m_pszName, id), c.m_bValid);
        if (c.m_bValid) {
            EXPECT_EQ(static_cast<int>(id), c.m_nID);
            // A valid name must survive the round trip from name to id and back to name unchanged.
            EXPECT_EQ(CABImageSelections::getNameOfImageID(id), c.m_pszName);
        }
    }
    EXPECT_FALSE(CABImageSelections::isValidImageID(CABImageSelections::eImageNone));
    // 50 is not a valid id, and its name is the empty string.
    EXPECT_FALSE(CABImageSelections::isValidImageID(50));
    EXPECT_EQ(CABImageSelections::getNameOfImageID(static_cast<CABImageSelections::imageID>(50)), "");
}
