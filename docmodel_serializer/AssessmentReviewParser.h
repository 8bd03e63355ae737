// Builds the review of an assessment as the model's assessment list: for
// each wrongly answered question its text in the question colour, then the
// course passage it refers to in the default colour, and at the end an
// assessment-review item that tells the engine the review is over.
//
// Loading resets the assessment list (CDataManager::initExamDataInfoList),
// so the engine must have been stopped first (CTurboManager::stopAndWait).
// The caller owns and deletes the parser.
#pragma once

#include <wx/colour.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CAssessmentMgr;
class CQuestionData;

class CAssessmentReviewParser : public CParserBase, public CDataManagerSerializerBase {
public:
    static constexpr const char* kQuestionTextColorTagName = "QuestionTextColor";
    static constexpr const char* kQuestionTextColorBoldTagName = "QuestionTextColorBold";
    // A copy of CVelmoColours::kGreen.
    static const wxColour kQuestionTextColor;

    // Neither is owned.
    CAssessmentReviewParser(CDataManager* pDataManager, const CAssessmentMgr* pAssessmentMgr);

    // Makes the assessment list active and empty and adds the two question
    // tags the document does not have yet. The framework's own step is not
    // called.
    bool doPreLoad() override;
    bool doLoad() override;

    bool createExamDataInfoList();
    bool parseQuestionData(const CQuestionData& questionData);

private:
    bool appendText(const wxString& strText);

    const CAssessmentMgr* m_pAssessmentMgr;
};
