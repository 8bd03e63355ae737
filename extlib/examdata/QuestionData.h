// The questions of an assessment: text, the course passage it refers to,
// the answers with the right ones marked, and an optional picture.
#pragma once

#include <map>
#include <vector>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "examdata/ImageSelections.h"

class CAnswerResult;

class CQuestionData {
public:
    CQuestionData() = default;
    CQuestionData(int nID, const wxString& strQuestion, const wxString& strReferenceText);

    int getID() const { return m_nID; }
    void setID(int nID) { m_nID = nID; }

    const wxString& getQuestion() const { return m_strQuestion; }
    void setQuestion(const wxString& strQuestion) { m_strQuestion = strQuestion; }

    // The course passage the question refers to; read again in a review.
    const wxString& getReferenceText() const { return m_strReferenceText; }
    void setReferenceText(const wxString& strText) { m_strReferenceText = strText; }

    void addAnswer(const wxString& strText, bool bCorrect);
    unsigned getAnswerCount() const { return static_cast<unsigned>(m_answers.size()); }
    // Empty text and false past the last answer.
    wxString getAnswerText(unsigned nIndex) const;
    bool isAnswerCorrect(unsigned nIndex) const;
    // Replaces the contents of arr with the right answers' indexes, ascending.
    void getCorrectAnswerIndexes(wxArrayInt& arr) const;
    unsigned getCorrectAnswerCount() const;
    // More than one answer is right: the page lets the reader select several.
    bool isMultipleAnswer() const { return getCorrectAnswerCount() > 1; }

    // The question's own picture in the assessment's image selections;
    // eImageNone when it has none.
    CABImageSelections::imageID getImageID() const { return m_eImageID; }
    void setImageID(CABImageSelections::imageID id) { m_eImageID = id; }
    bool hasImage() const { return m_eImageID != CABImageSelections::eImageNone; }

    // An answer is right when the set of selected indexes equals the set
    // of right ones: a missing right answer, an extra wrong one or no
    // selection at all make it wrong. Order and repeats do not matter.
    bool isAnsweredCorrectlyBy(const CAnswerResult& result) const;

private:
    struct SAnswer {
        wxString m_strText;
        bool m_bCorrect = false;
    };

    int m_nID = 0;
    wxString m_strQuestion;
    wxString m_strReferenceText;
    std::vector<SAnswer> m_answers;
    CABImageSelections::imageID m_eImageID = CABImageSelections::eImageNone;
};

// The questions of one assessment by id.
class CQuestionDataMgr {
public:
    CQuestionDataMgr() = default;

    void zeroInit();

    // The question with that id, NULL when there is none. The pointer
    // stays valid until the next add or zeroInit.
    const CQuestionData* getQuestionDataForID(int nID) const;

    // False when a question with the same id is already held.
    bool addQuestionData(const CQuestionData& question);

    unsigned getCount() const { return static_cast<unsigned>(m_questions.size()); }
    // In the order added; NULL past the end.
    const CQuestionData* getQuestionDataAtIndex(unsigned nIndex) const;

private:
    std::vector<CQuestionData> m_questions;
    std::map<int, size_t> m_indexOfID;
};
