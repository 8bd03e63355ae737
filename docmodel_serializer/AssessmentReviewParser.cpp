/*
 * Turns the missed questions of an assessment into the model's assessment list. doPreLoad makes
 * that list active and empty and adds the question tags, and doLoad walks the missed indexes. For
 * each question it opens the bold question tag, appends the question's text, closes the tag with a
 * NULL reference and appends the reference text, each through a character parser. One
 * CDITAssessmentReview item is added only after every question succeeded, and the first failure
 * stops the load.
 */
#include "docmodel_serializer/AssessmentReviewParser.h"

#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "examdata/AssessmentMgr.h"
#include "velmodata/VelmoColours.h"

const wxColour CAssessmentReviewParser::kQuestionTextColor(CVelmoColours::kGreen);

CAssessmentReviewParser::CAssessmentReviewParser(CDataManager* pDataManager, const CAssessmentMgr* pAssessmentMgr)
    : CDataManagerSerializerBase(pDataManager), m_pAssessmentMgr(pAssessmentMgr)
{
}

bool CAssessmentReviewParser::doPreLoad()
{
    if (!m_pDataManager)
        return false;
    m_pDataManager->setActiveDataInfoListID(CDataManager::eExamDataInfoList);
    m_pDataManager->initExamDataInfoList();
    // Both tags take the question colour and differ only in their third argument; each is added
    // only when the document lacks it, so a second load adds no duplicates.
    struct {
        const char* pszName;
        bool bFlag;
    } const tags[] = {{kQuestionTextColorTagName, false}, {kQuestionTextColorBoldTagName, true}};
    for (const auto& tag : tags) {
        if (!m_pDataManager->getTagNodeFor(tag.pszName))
            m_pDataManager->addTag(new CTagInfo(tag.pszName, kQuestionTextColor, tag.bFlag));
    }
    return true;
}

bool CAssessmentReviewParser::doLoad()
{
    if (createExamDataInfoList())
        return true;
    wxLogError("Failed to createExamDataInfoList from questions.");
    return false;
}

bool CAssessmentReviewParser::createExamDataInfoList()
{
    if (!m_pDataManager || !m_pAssessmentMgr)
        return false;
    wxArrayInt arrMissed;
    m_pAssessmentMgr->getMissedQuestionIndexes(arrMissed);
    const CQuestionDataMgr& questions = m_pAssessmentMgr->getQuestionDataMgr();
    // Questions follow the order of the missed indexes; an index with no entry, or an entry whose
    // ID (its first member) names no question, fails the whole load.
    for (size_t i = 0; i < arrMissed.GetCount(); ++i) {
        const CAssessmentMgrData* pEntry = m_pAssessmentMgr->getDataAtIndex(static_cast<unsigned>(arrMissed[i]));
        const CQuestionData* pQuestion = pEntry ? questions.getQuestionDataForID(pEntry->first) : NULL;
        if (!pQuestion || !parseQuestionData(*pQuestion)) {
            wxLogError("Failed to parse QuestionData and add to DataManager.");
            return false;
        }
    }
    return m_pDataManager->addExamData(new CDITAssessmentReview) != NULL;
}

bool CAssessmentReviewParser::appendText(const wxString& strText)
{
    // The trailing newline ends each text's line, so the next text starts on a line of its own.
    CCharacterParser parser(m_pDataManager, strText + wxUniChar(CVelmoChars::kNewlineChar));
    return parser.load();
}

bool CAssessmentReviewParser::parseQuestionData(const CQuestionData& questionData)
{
    if (!m_pDataManager->addData(new CDITTagInfoRef(m_pDataManager->getTagNodeFor(kQuestionTextColorBoldTagName))))
        return false;
    if (!appendText(questionData.getQuestion()))
        return false;
    // The NULL tag reference ends the question tag, so the reference text follows without it.
    if (!m_pDataManager->addData(new CDITTagInfoRef(NULL)))
        return false;
    return appendText(questionData.getReferenceText());
}
