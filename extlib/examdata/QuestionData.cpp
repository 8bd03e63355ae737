/*
 * Holds one question's answers as text-and-right pairs and grades a reader's selection by
 * comparing index sets. CQuestionDataMgr keeps questions in insertion order in a vector, plus a
 * map from id to vector index for lookup by id. Pointers handed out point into that vector.
 */
#include "examdata/QuestionData.h"

#include <algorithm>

#include "examdata/AnswerResult.h"

CQuestionData::CQuestionData(int nID, const wxString& strQuestion, const wxString& strReferenceText)
    : m_nID(nID), m_strQuestion(strQuestion), m_strReferenceText(strReferenceText)
{
}

void CQuestionData::addAnswer(const wxString& strText, bool bCorrect)
{
    SAnswer answer;
    answer.m_strText = strText;
    answer.m_bCorrect = bCorrect;
    m_answers.push_back(answer);
}

wxString CQuestionData::getAnswerText(unsigned nIndex) const
{
    return nIndex < m_answers.size() ? m_answers[nIndex].m_strText : wxString();
}

bool CQuestionData::isAnswerCorrect(unsigned nIndex) const
{
    return nIndex < m_answers.size() && m_answers[nIndex].m_bCorrect;
}

void CQuestionData::getCorrectAnswerIndexes(wxArrayInt& arr) const
{
    arr.Clear();
    // Walking the indexes upward is what makes the result ascending, which isAnsweredCorrectlyBy
    // relies on.
    for (size_t i = 0; i < m_answers.size(); ++i) {
        if (m_answers[i].m_bCorrect)
            arr.Add(static_cast<int>(i));
    }
}

unsigned CQuestionData::getCorrectAnswerCount() const
{
    return static_cast<unsigned>(std::count_if(m_answers.begin(), m_answers.end(),
                                               [](const SAnswer& answer) { return answer.m_bCorrect; }));
}

bool CQuestionData::isAnsweredCorrectlyBy(const CAnswerResult& result) const
{
    wxArrayInt arrSelected;
    result.getSelectedAnswerIndexes(arrSelected);
    std::vector<int> selected(arrSelected.begin(), arrSelected.end());
    // Sorting and then dropping adjacent repeats puts the selection in the same ascending,
    // repeat-free form as the right indexes. For example, {2, 0, 2} becomes {0, 2} and equals
    // right answers {0, 2}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());

    wxArrayInt arrCorrect;
    getCorrectAnswerIndexes(arrCorrect);
    std::vector<int> correct(arrCorrect.begin(), arrCorrect.end());
    // Plain vector equality works because both sides are now sorted and free of repeats.
    return selected == correct;
}

void CQuestionDataMgr::zeroInit()
{
    m_questions.clear();
    m_indexOfID.clear();
}

const CQuestionData* CQuestionDataMgr::getQuestionDataForID(int nID) const
{
    auto it = m_indexOfID.find(nID);
    return it == m_indexOfID.end() ? NULL : &m_questions[it->second];
}

bool CQuestionDataMgr::addQuestionData(const CQuestionData& question)
{
    if (m_indexOfID.count(question.getID()) != 0)
        return false;
    // The current size is the index the question will occupy after push_back, so the map must be
    // written before the push.
    m_indexOfID[question.getID()] = m_questions.size();
    m_questions.push_back(question);
    return true;
}

const CQuestionData* CQuestionDataMgr::getQuestionDataAtIndex(unsigned nIndex) const
{
    return nIndex < m_questions.size() ? &m_questions[nIndex] : NULL;
}
