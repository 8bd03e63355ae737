/*
 * Keeps the questions of an assessment together with the reader's answers. addQuestion stores a
 * question in the question data manager and, only if that manager accepts it, adds an entry
 * holding the question's ID and an empty answer result, so both lists grow together. Accessors
 * take a 0-based entry index and return NULL when it is out of range. Whether a question was
 * missed is worked out on each call, by finding the entry's question through its ID and checking
 * the stored answer against it.
 */
#include "examdata/AssessmentMgr.h"

const CAssessmentMgrData* CAssessmentMgr::getDataAtIndex(unsigned nIndex) const
{
    return nIndex < m_collection.size() ? &m_collection[nIndex] : NULL;
}

CAnswerResult* CAssessmentMgr::getAnswerResultAtIndex(unsigned nIndex)
{
    return nIndex < m_collection.size() ? &m_collection[nIndex].getAnswerResult() : NULL;
}

const CAnswerResult* CAssessmentMgr::getAnswerResultAtIndex(unsigned nIndex) const
{
    return nIndex < m_collection.size() ? &m_collection[nIndex].getAnswerResult() : NULL;
}

bool CAssessmentMgr::isQuestionMissedAtIndex(unsigned nIndex) const
{
    // An index past the end counts as not missed, so callers never get a false miss for an entry
    // that does not exist.
    if (nIndex >= m_collection.size())
        return false;
    const CAssessmentMgrData& entry = m_collection[nIndex];
    const CQuestionData* pQuestion = m_questionDataMgr.getQuestionDataForID(entry.getQuestionID());
    // Entries and questions are added together, so a question is always found.
    return pQuestion == NULL || !pQuestion->isAnsweredCorrectlyBy(entry.getAnswerResult());
}

unsigned CAssessmentMgr::getNumMissedQuestions() const
{
    unsigned nMissed = 0;
    for (unsigned i = 0; i < m_collection.size(); ++i) {
        if (isQuestionMissedAtIndex(i))
            ++nMissed;
    }
    return nMissed;
}

void CAssessmentMgr::getMissedQuestionIndexes(wxArrayInt& arr) const
{
    // The array is cleared first, so it holds only this call's indexes, in ascending order.
    arr.Clear();
    for (unsigned i = 0; i < m_collection.size(); ++i) {
        if (isQuestionMissedAtIndex(i))
            arr.Add(static_cast<int>(i));
    }
}

bool CAssessmentMgr::addQuestion(const CQuestionData& question)
{
    // A question that the data manager refuses adds no entry and returns false.
    if (!m_questionDataMgr.addQuestionData(question))
        return false;
    m_collection.emplace_back(question.getID());
    return true;
}

void CAssessmentMgr::zeroInitAnswerResults()
{
    // Only the answers are cleared; the entries and their questions stay.
    for (CAssessmentMgrData& entry : m_collection)
        entry.getAnswerResult().zeroInit();
}
