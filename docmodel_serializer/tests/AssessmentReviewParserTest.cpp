/*
 * Tests of CAssessmentReviewParser. After a load the exam data list is active and holds, for each
 * question answered wrong, its text under the bold question tag and then its passage, followed by
 * the review's end. Further cases cover no question missed, a second review replacing the first
 * while an existing tag keeps its colour, and a missing assessment.
 */
#include "ErrorLogRecorder.h"
#include "ImportTestSupport.h"
#include "docmodel_serializer/AssessmentReviewParser.h"
#include "examdata/examdata.h"

namespace {

class AssessmentReviewParserTest : public CImportTest {
protected:
    // Three questions; the answers given are right for the indexes in
    // rightOnes and wrong for the others.
    static CAssessmentMgr makeAssessment(std::initializer_list<unsigned> rightOnes)
    {
        CAssessmentMgr assessment("quiz");
        const char* const texts[][2] = {{"What is fast?", "Reading is fast."},
                                        {"Who reads?", "Readers read.\nEvery day."},
                                        {"Why?", "Because."}};
        for (int i = 0; i < 3; ++i) {
            CQuestionData question(10 + i, texts[i][0], texts[i][1]);
            question.addAnswer("right", true);
            question.addAnswer("wrong", false);
            EXPECT_TRUE(assessment.addQuestion(question));
        }
        for (unsigned i = 0; i < 3; ++i) {
            wxArrayInt arr;
            arr.Add(1);
            for (unsigned nRight : rightOnes)
                if (nRight == i)
                    arr[0] = 0;
            assessment.getAnswerResultAtIndex(i)->setSelectedAnswerIndexes(arr);
        }
        return assessment;
    }
    // getExamDataInfo is reached through a const_cast because renderedReview itself is const.
    wxString renderedReview() const { return CDocBuilder::render(*const_cast<CDataManager&>(m_dm).getExamDataInfo()); }
};

TEST_F(AssessmentReviewParserTest, MissedQuestionsAreFollowedByTheirPassages)
{
    CDocBuilder::appendText(m_dm, "the course text");
    const CAssessmentMgr assessment = makeAssessment({0});
    CAssessmentReviewParser parser(&m_dm, &assessment);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(m_dm.getActiveDataInfoListID(), CDataManager::eExamDataInfoList);
    EXPECT_EQ(renderedReview(),
              "{tag:QuestionTextColorBold}Who reads?\n{tag}Readers read.\nEvery day.\n"
              "{tag:QuestionTextColorBold}Why?\n{tag}Because.\n{review}");
    // Words of the review are numbered from 1 again; the document keeps its own.
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eExamDataInfoList), 8u);
    // The three words of "the course text", added before the review, remain the document's own
    // count.
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eMasterDataInfoList), 3u);
    const CTagInfo* pBold = m_dm.getTagAtNode(m_dm.getTagNodeFor("QuestionTextColorBold"));
    ASSERT_NE(pBold, nullptr);
    EXPECT_EQ(pBold->getColour(), wxColour(0, 255, 0));
    EXPECT_TRUE(pBold->getFlag());
    EXPECT_FALSE(m_dm.getTagAtNode(m_dm.getTagNodeFor("QuestionTextColor"))->getFlag());
}

TEST_F(AssessmentReviewParserTest, NoMissedQuestionsGiveOnlyTheEndOfTheReview)
{
    const CAssessmentMgr assessment = makeAssessment({0, 1, 2});
    CAssessmentReviewParser parser(&m_dm, &assessment);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(renderedReview(), "{review}");
}

TEST_F(AssessmentReviewParserTest, AnExistingTagKeepsItsColourAndASecondReviewReplacesTheFirst)
{
    // A plain tag made before any review, coloured (1, 2, 3) and not flagged.
    m_dm.addTag(new CTagInfo("QuestionTextColor", wxColour(1, 2, 3), false));
    CAssessmentMgr assessment = makeAssessment({});
    CAssessmentReviewParser first(&m_dm, &assessment);
    ASSERT_TRUE(first.load());
    // With answers 0 and 1 right, the second review holds only the third question.
    assessment = makeAssessment({0, 1});
    CAssessmentReviewParser second(&m_dm, &assessment);
    ASSERT_TRUE(second.load());
    EXPECT_EQ(renderedReview(), "{tag:QuestionTextColorBold}Why?\n{tag}Because.\n{review}");
    EXPECT_EQ(m_dm.getTagAtNode(m_dm.getTagNodeFor("QuestionTextColor"))->getColour(), wxColour(1, 2, 3));
    // The existing tag and the bold one: two reviews add no second copy of either.
    EXPECT_EQ(m_dm.getTagInfo()->GetCount(), 2u);
}

TEST_F(AssessmentReviewParserTest, WithoutAnAssessmentTheLoadFailsAndSaysSo)
{
    CErrorLogRecorder log;
    CAssessmentReviewParser parser(&m_dm, NULL);
    EXPECT_FALSE(parser.load());
    EXPECT_EQ(log.allErrors(), "Failed to createExamDataInfoList from questions.\n");
}

}  // namespace
