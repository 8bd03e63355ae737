// One assessment (quiz) of a course: its questions in the order asked,
// the reader's answer to each, and how its pages look.
#pragma once

#include <utility>
#include <vector>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "examdata/ABAttributes.h"
#include "examdata/AnswerResult.h"
#include "examdata/QuestionData.h"

// One entry of an assessment: first the question id, second the reader's
// answer to that question.
class CAssessmentMgrData : public std::pair<int, CAnswerResult> {
public:
    CAssessmentMgrData() : std::pair<int, CAnswerResult>(0, CAnswerResult()) {}
    explicit CAssessmentMgrData(int nQuestionID) : std::pair<int, CAnswerResult>(nQuestionID, CAnswerResult()) {}

    int getQuestionID() const { return first; }
    const CAnswerResult& getAnswerResult() const { return second; }
    CAnswerResult& getAnswerResult() { return second; }
};

class CAssessmentMgr {
public:
    CAssessmentMgr() = default;
    explicit CAssessmentMgr(const wxString& strShortName) : m_strShortName(strShortName) {}

    // The name by which the course text's assessment links call it.
    const wxString& getShortName() const { return m_strShortName; }
    void setShortName(const wxString& strShortName) { m_strShortName = strShortName; }

    // Number of questions.
    unsigned getDataCollectionCount() const { return static_cast<unsigned>(m_collection.size()); }
    // The entry of the question at a 0-based index; NULL past the end.
    const CAssessmentMgrData* getDataAtIndex(unsigned nIndex) const;

    const CQuestionDataMgr& getQuestionDataMgr() const { return m_questionDataMgr; }

    const CABAttributes& getAttributes() const { return m_attributes; }
    CABAttributes& getAttributes() { return m_attributes; }

    // The reader's answer to the question at a 0-based index; NULL past the end.
    CAnswerResult* getAnswerResultAtIndex(unsigned nIndex);
    const CAnswerResult* getAnswerResultAtIndex(unsigned nIndex) const;

    // Questions answered wrongly, judged as CQuestionData::isAnsweredCorrectlyBy
    // says; an unanswered question counts as wrong.
    unsigned getNumMissedQuestions() const;
    // Replaces the contents of arr with the 0-based indexes of the wrongly
    // answered questions, ascending.
    void getMissedQuestionIndexes(wxArrayInt& arr) const;
    bool isQuestionMissedAtIndex(unsigned nIndex) const;

    // Appends a question with an empty answer; false when the assessment
    // already has a question with that id.
    bool addQuestion(const CQuestionData& question);

    // Forgets every answer, keeps the questions.
    void zeroInitAnswerResults();

private:
    wxString m_strShortName;
    std::vector<CAssessmentMgrData> m_collection;
    CQuestionDataMgr m_questionDataMgr;
    CABAttributes m_attributes;
};
