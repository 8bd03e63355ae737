/*
 * Checks a whole set of assessments before the library accepts or writes it. validateAssessments
 * first walks the data file locations and collects their names. It then checks each assessment
 * against those names: its short name, its questions in the order asked, and the member behind
 * each listed picture. validateStorableTexts separately scans short names, titles, questions,
 * reference texts and answers for characters an XML 1.0 file cannot hold. Each check stops at the
 * first fault and leaves a readable reason in strError.
 */
#include "examdata/AssessmentsValidation.h"

#include <set>

#include "examdata/AssessmentsMgr.h"

namespace {

bool isControlChar(wxUniChar ch)
{
    // This covers the C0 controls and DEL, including tab, line feed and carriage return;
    // isStorableText lets those three back in.
    return ch < 0x20 || ch == 0x7F;
}

bool validateLocations(const CDataFileLocationInfoArray& arrLocations, long long llDataFileSize,
                       std::set<wxString>& names, wxString& strError)
{
    for (size_t i = 0; i < arrLocations.GetCount(); ++i) {
        const CDataFileLocationInfo& location = arrLocations[i];
        const wxString strName = location.getName();
        if (!isPlainMemberName(strName)) {
            strError = wxString::Format("the member name '%s' is not one plain file name", strName);
            return false;
        }
        // This also fills names, the set validateAssessment later checks every picture against.
        if (!names.insert(strName).second) {
            strError = wxString::Format("the member '%s' is listed twice", strName);
            return false;
        }
        // Signs are checked first, so a negative offset cannot pull a too-long member's end back
        // inside the file.
        if (location.getOffset() < 0 || location.getLength() < 0) {
            strError = wxString::Format("the member '%s' has a negative offset or length", strName);
            return false;
        }
        // The end is computed in long long: offset 2147483000 plus length 1000 gives 2147484000,
        // which an int sum would wrap. With a 5000-byte file, offset 4000 and length 1000 end at
        // 5000 and pass, while length 1001 fails.
        long long llEnd = static_cast<long long>(location.getOffset()) + location.getLength();
        if (llEnd > llDataFileSize) {
            strError = wxString::Format("the member '%s' reaches past the end of the data file (%lld bytes)", strName,
                                        llDataFileSize);
            return false;
        }
    }
    return true;
}

bool validateQuestion(const CAssessmentMgr& assessment, const CQuestionData& question, wxString& strError)
{
    const wxString strWhere =
        wxString::Format("assessment '%s', question %d", assessment.getShortName(), question.getID());
    if (question.getAnswerCount() == 0) {
        strError = strWhere + " has no answers";
        return false;
    }
    if (question.getCorrectAnswerCount() == 0) {
        strError = strWhere + " has no right answer";
        return false;
    }
    // A question's picture must be one its own assessment lists. Whether that picture is a data
    // file member is checked once per assessment, in validateAssessment.
    if (question.hasImage() &&
        assessment.getAttributes().getImageSelections().getImageSelectionsInfoFor(question.getImageID()) == NULL) {
        strError = strWhere + " shows a picture that its assessment does not list";
        return false;
    }
    return true;
}

bool validateAssessment(const CAssessmentMgr& assessment, const std::set<wxString>& memberNames, wxString& strError)
{
    if (assessment.getDataCollectionCount() == 0) {
        strError = wxString::Format("assessment '%s' has no questions", assessment.getShortName());
        return false;
    }
    for (unsigned i = 0; i < assessment.getDataCollectionCount(); ++i) {
        // Each entry's question id must resolve in the assessment's own question store, in the
        // order asked.
        const CQuestionData* pQuestion =
            assessment.getQuestionDataMgr().getQuestionDataForID(assessment.getDataAtIndex(i)->getQuestionID());
        if (pQuestion == NULL) {
            strError = wxString::Format("assessment '%s' lacks the question of entry %u", assessment.getShortName(), i);
            return false;
        }
        if (!validateQuestion(assessment, *pQuestion, strError))
            return false;
    }
    const CABImageSelections& images = assessment.getAttributes().getImageSelections();
    for (unsigned i = 0; i < images.getCount(); ++i) {
        const CImageSelectionsInfo* pInfo = images.getImageSelectionsInfoAtIndex(i);
        // Each listed picture's path must equal a member name exactly, case included, since
        // std::set compares whole strings.
        if (memberNames.count(pInfo->getAbsolutePath()) == 0) {
            strError = wxString::Format("assessment '%s' shows the picture '%s', which the data file does not hold",
                                        assessment.getShortName(), pInfo->getAbsolutePath());
            return false;
        }
    }
    return true;
}

bool isStorableText(const wxString& strText)
{
    for (wxUniChar ch : strText) {
        // Tab, line feed and carriage return pass, so "a\nb" is storable while a string holding
        // character 0x01 is not.
        if (isControlChar(ch) && ch != '\t' && ch != '\n' && ch != '\r')
            return false;
    }
    return true;
}

}  // namespace

bool isPlainMemberName(const wxString& strName)
{
    // "." and ".." are refused along with the empty name, because as file names they denote
    // directories.
    if (strName.empty() || strName == "." || strName == "..")
        return false;
    for (wxUniChar ch : strName) {
        // Both separators are refused on every platform, so "pics/a.png" and "pics\\a.png" each
        // fail.
        if (ch == '/' || ch == '\\' || isControlChar(ch))
            return false;
    }
    return true;
}

bool validateAssessments(const CAssessmentsMgr& assessments, long long llDataFileSize, wxString& strError)
{
    std::set<wxString> memberNames;
    // Locations are checked first because memberNames must be complete before any assessment's
    // pictures are checked against it.
    if (!validateLocations(assessments.getDataFileLocationInfoArray(), llDataFileSize, memberNames, strError))
        return false;
    std::set<wxString> shortNames;
    for (unsigned i = 0; i < assessments.getAssessmentCount(); ++i) {
        const CAssessmentMgr& assessment = *assessments.getAssessmentAtIndex(i);
        if (assessment.getShortName().empty()) {
            // Positions are reported 1-based: the first assessment appears as "assessment 1".
            strError = wxString::Format("assessment %u has no short name", i + 1);
            return false;
        }
        if (!shortNames.insert(assessment.getShortName()).second) {
            strError = wxString::Format("the short name '%s' is used twice", assessment.getShortName());
            return false;
        }
        if (!validateAssessment(assessment, memberNames, strError))
            return false;
    }
    return true;
}

bool validateStorableTexts(const CAssessmentsMgr& assessments, wxString& strError)
{
    for (unsigned i = 0; i < assessments.getAssessmentCount(); ++i) {
        const CAssessmentMgr& assessment = *assessments.getAssessmentAtIndex(i);
        // Each loop condition stops at the first failing text. The fault is reported per
        // assessment, without saying which text held it.
        bool bStorable = isStorableText(assessment.getShortName()) && isStorableText(assessment.getAttributes().getTitle());
        const CQuestionDataMgr& questions = assessment.getQuestionDataMgr();
        for (unsigned q = 0; bStorable && q < questions.getCount(); ++q) {
            const CQuestionData& question = *questions.getQuestionDataAtIndex(q);
            bStorable = isStorableText(question.getQuestion()) && isStorableText(question.getReferenceText());
            for (unsigned a = 0; bStorable && a < question.getAnswerCount(); ++a)
                bStorable = isStorableText(question.getAnswerText(a));
        }
        if (!bStorable) {
            strError = wxString::Format("a text of assessment '%s' holds a control character", assessment.getShortName());
            return false;
        }
    }
    return true;
}
