/*
 * Reads and writes the definition file as XML: a root <assessments version="1"> holding
 * <assessment> elements and one <dataFile> list of <member> records. Loading reads the file
 * through CXmlLoader and walks the tree, turning each assessment element into a CAssessmentMgr. It
 * then reads the member records straight into the manager's m_arrLocations, which the friend
 * declaration permits. The reader reports the first missing element, missing attribute or
 * malformed number with a place such as "assessment 'q1', question 3", and skips elements with
 * other names. It does not check cross-references between questions, pictures and members;
 * validateAssessments does that afterwards. Writing builds the same tree with CChildAppender,
 * saves it as UTF-8 into memory and returns the bytes.
 */
#include "examdata/AssessmentsXMLSerializer.h"

#include <climits>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "examdata/AssessmentsMgr.h"
#include "xmlload/XmlLoader.h"

namespace {

// Reading and writing share these names, so changing one changes what both sides produce and
// expect.
const char kRootElement[] = "assessments";
const char kVersionAttr[] = "version";
// Loading accepts only this exact string: "1" passes, while "1.0" or " 1" fails.
const char kVersion[] = "1";
const char kAssessmentElement[] = "assessment";
const char kShortNameAttr[] = "shortName";
const char kAttributesElement[] = "attributes";
const char kTitleElement[] = "title";
const char kImageElement[] = "image";
const char kImageIdAttr[] = "id";
const char kImageMemberAttr[] = "member";
const char kQuestionsElement[] = "questions";
const char kQuestionElement[] = "question";
const char kQuestionIdAttr[] = "id";
const char kQuestionImageAttr[] = "image";
const char kTextElement[] = "text";
const char kReferenceElement[] = "reference";
const char kAnswersElement[] = "answers";
const char kAnswerElement[] = "answer";
const char kCorrectAttr[] = "correct";
const char kTrue[] = "true";
const char kFalse[] = "false";
const char kDataFileElement[] = "dataFile";
const char kMemberElement[] = "member";
const char kMemberNameAttr[] = "name";
const char kMemberOffsetAttr[] = "offset";
const char kMemberLengthAttr[] = "length";

// ---- reading ----

bool isElement(const wxXmlNode* pNode, const char* pszName)
{
    // Names are ASCII: compared without a trip through the locale's converter,
    // which a course of many assessments would pay for every node.
    return pNode->GetType() == wxXML_ELEMENT_NODE && pNode->GetName() == wxString::FromAscii(pszName);
}

const wxXmlNode* findChild(const wxXmlNode* pParent, const char* pszName)
{
    // Only the first matching child is returned, so a second <text> in a question, for example, is
    // ignored.
    for (const wxXmlNode* pChild = pParent->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (isElement(pChild, pszName))
            return pChild;
    }
    return NULL;
}

bool requireChild(const wxXmlNode* pParent, const char* pszName, const wxString& strWhere, const wxXmlNode*& pChild,
                  wxString& strError)
{
    pChild = findChild(pParent, pszName);
    if (pChild == NULL) {
        strError = wxString::Format("%s has no <%s> element", strWhere, pszName);
        return false;
    }
    return true;
}

bool requireAttr(const wxXmlNode* pNode, const char* pszName, const wxString& strWhere, wxString& strValue,
                 wxString& strError)
{
    // An attribute that is present but empty passes, with strValue set to an empty string.
    if (!pNode->GetAttribute(wxString::FromAscii(pszName), &strValue)) {
        strError = wxString::Format("%s has no '%s' attribute", strWhere, pszName);
        return false;
    }
    return true;
}

// All text of the element, white space included (the file is read with
// white-space nodes kept).
wxString textOf(const wxXmlNode* pNode)
{
    wxString strText;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        // Text and CDATA pieces are joined in order, while comments and nested elements are
        // skipped, so "<text>a<b/>c</text>" reads as "ac".
        if (pChild->GetType() == wxXML_TEXT_NODE || pChild->GetType() == wxXML_CDATA_SECTION_NODE)
            strText += pChild->GetContent();
    }
    return strText;
}

// Decimal digits with an optional minus sign and nothing else, within int.
bool parseStrictInt(const wxString& strText, int& nValue)
{
    // A leading '-' is stepped over before counting digits. "+5", " 5" and "5 " all fail the digit
    // test, and a lone "-" fails on length.
    size_t nStart = (!strText.empty() && strText[0] == '-') ? 1 : 0;
    // More than ten digits can never fit an int. Up to ten are summed in long long, which cannot
    // overflow at that length, and range-checked afterwards: "2147483648" is refused and
    // "-2147483648" is accepted.
    if (strText.length() == nStart || strText.length() - nStart > 10)
        return false;
    long long llValue = 0;
    for (size_t i = nStart; i < strText.length(); ++i) {
        wxUniChar ch = strText[i];
        if (ch < '0' || ch > '9')
            return false;
        llValue = llValue * 10 + static_cast<long long>(ch.GetValue() - '0');
    }
    if (nStart == 1)
        llValue = -llValue;
    if (llValue < INT_MIN || llValue > INT_MAX)
        return false;
    nValue = static_cast<int>(llValue);
    return true;
}

bool requireIntAttr(const wxXmlNode* pNode, const char* pszName, const wxString& strWhere, int& nValue,
                    wxString& strError)
{
    wxString strValue;
    if (!requireAttr(pNode, pszName, strWhere, strValue, strError))
        return false;
    if (!parseStrictInt(strValue, nValue)) {
        strError = wxString::Format("%s: '%s' is not a whole number (%s)", strWhere, strValue, pszName);
        return false;
    }
    return true;
}

bool parseImageID(const wxString& strName, const wxString& strWhere, CABImageSelections::imageID& id,
                  wxString& strError)
{
    // Any name getImageIDFromName does not recognise is refused, with the place and the name in
    // the message.
    if (!CABImageSelections::getImageIDFromName(strName, id)) {
        strError = wxString::Format("%s names the unknown picture '%s'", strWhere, strName);
        return false;
    }
    return true;
}

bool parseAttributes(const wxXmlNode* pNode, const wxString& strWhere, CABAttributes& attributes, wxString& strError)
{
    // A missing <title> leaves the title unset, and only the first <title> counts.
    if (const wxXmlNode* pTitle = findChild(pNode, kTitleElement))
        attributes.setTitle(textOf(pTitle));
    CABImageSelections& images = attributes.getImageSelections();
    // Every <image> child is read in document order. Its id is parsed only after both attributes
    // have been found.
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!isElement(pChild, kImageElement))
            continue;
        wxString strID, strMember;
        CABImageSelections::imageID id;
        if (!requireAttr(pChild, kImageIdAttr, strWhere + " picture", strID, strError) ||
            !requireAttr(pChild, kImageMemberAttr, strWhere + " picture", strMember, strError) ||
            !parseImageID(strID, strWhere, id, strError))
            return false;
        // A second <image> with the same id ends parsing instead of being stored.
        if (images.getImageSelectionsInfoFor(id) != NULL) {
            strError = wxString::Format("%s lists the picture '%s' twice", strWhere, strID);
            return false;
        }
        images.setImageSelection(id, strMember);
    }
    return true;
}

bool parseAnswers(const wxXmlNode* pNode, const wxString& strWhere, CQuestionData& question, wxString& strError)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!isElement(pChild, kAnswerElement))
            continue;
        // correct is optional and defaults to "false". Any value other than exactly "true" or
        // "false", such as "TRUE" or "1", is refused.
        wxString strCorrect = kFalse;
        pChild->GetAttribute(wxString::FromAscii(kCorrectAttr), &strCorrect);
        if (strCorrect != kTrue && strCorrect != kFalse) {
            strError = wxString::Format("%s: an answer is marked correct=\"%s\"", strWhere, strCorrect);
            return false;
        }
        // Answers are added in document order, so answer indexes follow the file.
        question.addAnswer(textOf(pChild), strCorrect == kTrue);
    }
    return true;
}

bool parseQuestion(const wxXmlNode* pNode, const wxString& strAssessmentWhere, CQuestionData& question,
                   wxString& strError)
{
    int nID = 0;
    if (!requireIntAttr(pNode, kQuestionIdAttr, strAssessmentWhere + ", a question", nID, strError))
        return false;
    question.setID(nID);
    const wxString strWhere = wxString::Format("%s, question %d", strAssessmentWhere, nID);

    const wxXmlNode* pText = NULL;
    const wxXmlNode* pReference = NULL;
    const wxXmlNode* pAnswers = NULL;
    // All three children must be present even when empty; an empty <reference/> reads back as an
    // empty text.
    if (!requireChild(pNode, kTextElement, strWhere, pText, strError) ||
        !requireChild(pNode, kReferenceElement, strWhere, pReference, strError) ||
        !requireChild(pNode, kAnswersElement, strWhere, pAnswers, strError))
        return false;
    question.setQuestion(textOf(pText));
    question.setReferenceText(textOf(pReference));

    wxString strImage;
    // The image attribute is optional, and without it no picture id is set on the question.
    if (pNode->GetAttribute(wxString::FromAscii(kQuestionImageAttr), &strImage)) {
        CABImageSelections::imageID id;
        if (!parseImageID(strImage, strWhere, id, strError))
            return false;
        question.setImageID(id);
    }
    // A question with no <answer> elements still parses here; validation refuses it later.
    return parseAnswers(pAnswers, strWhere, question, strError);
}

bool parseAssessment(const wxXmlNode* pNode, CAssessmentMgr& assessment, wxString& strError)
{
    wxString strShortName;
    // A missing shortName fails here. An empty one passes and is then refused by addAssessment in
    // load.
    if (!requireAttr(pNode, kShortNameAttr, "an assessment", strShortName, strError))
        return false;
    assessment.setShortName(strShortName);
    const wxString strWhere = wxString::Format("assessment '%s'", strShortName);

    const wxXmlNode* pAttributes = NULL;
    const wxXmlNode* pQuestions = NULL;
    // <attributes> is required even for an assessment with no title or pictures, and the writer
    // always emits it.
    if (!requireChild(pNode, kAttributesElement, strWhere, pAttributes, strError) ||
        !requireChild(pNode, kQuestionsElement, strWhere, pQuestions, strError) ||
        !parseAttributes(pAttributes, strWhere, assessment.getAttributes(), strError))
        return false;

    // Questions are added in document order, which becomes the order asked, and addQuestion
    // refuses a repeated id.
    for (const wxXmlNode* pChild = pQuestions->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!isElement(pChild, kQuestionElement))
            continue;
        CQuestionData question;
        if (!parseQuestion(pChild, strWhere, question, strError))
            return false;
        if (!assessment.addQuestion(question)) {
            strError = wxString::Format("%s has the question id %d twice", strWhere, question.getID());
            return false;
        }
    }
    return true;
}

bool parseMembers(const wxXmlNode* pNode, CDataFileLocationInfoArray& arrLocations, wxString& strError)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!isElement(pChild, kMemberElement))
            continue;
        wxString strName;
        int nOffset = 0;
        int nLength = 0;
        if (!requireAttr(pChild, kMemberNameAttr, "a data file member", strName, strError))
            return false;
        const wxString strWhere = wxString::Format("data file member '%s'", strName);
        if (!requireIntAttr(pChild, kMemberOffsetAttr, strWhere, nOffset, strError) ||
            !requireIntAttr(pChild, kMemberLengthAttr, strWhere, nLength, strError))
            return false;
        // No range checks happen here: negative offsets and ends past the file are left to
        // validateLocations.
        arrLocations.Add(CDataFileLocationInfo(strName, nOffset, nLength));
    }
    return true;
}

// ---- writing ----

// Appends children in O(1) each: wxXmlNode::AddChild walks the whole list.
class CChildAppender {
public:
    explicit CChildAppender(wxXmlNode* pParent) : m_pParent(pParent) {}

    // The first child goes through AddChild and each later one is inserted right after the
    // remembered tail. This relies on nothing else adding children to the same parent while the
    // appender is in use.
    wxXmlNode* append(wxXmlNode* pChild)
    {
        if (m_pTail == NULL)
            m_pParent->AddChild(pChild);
        else
            m_pParent->InsertChildAfter(pChild, m_pTail);
        m_pTail = pChild;
        return pChild;
    }

    // The new node is handed to the parent, which owns it from then on.
    wxXmlNode* appendElement(const char* pszName) { return append(new wxXmlNode(wxXML_ELEMENT_NODE, pszName)); }

    wxXmlNode* appendTextElement(const char* pszName, const wxString& strText)
    {
        wxXmlNode* pElement = appendElement(pszName);
        // An empty text gets no text node, and the resulting empty element reads back through
        // textOf as an empty string.
        if (!strText.empty())
            pElement->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), strText));
        return pElement;
    }

private:
    wxXmlNode* m_pParent;
    // NULL until the first append, which is how append picks AddChild for the first child.
    wxXmlNode* m_pTail = NULL;
};

void appendAttributes(CChildAppender& parent, const CABAttributes& attributes)
{
    // <attributes> is written even when empty, because parseAssessment requires it.
    wxXmlNode* pAttributes = parent.appendElement(kAttributesElement);
    CChildAppender children(pAttributes);
    // An empty title is left out, so reading the file back leaves the title unset.
    if (!attributes.getTitle().empty())
        children.appendTextElement(kTitleElement, attributes.getTitle());
    const CABImageSelections& images = attributes.getImageSelections();
    for (unsigned i = 0; i < images.getCount(); ++i) {
        const CImageSelectionsInfo* pInfo = images.getImageSelectionsInfoAtIndex(i);
        wxXmlNode* pImage = children.appendElement(kImageElement);
        pImage->AddAttribute(kImageIdAttr, CABImageSelections::getNameOfImageID(pInfo->getImageID()));
        pImage->AddAttribute(kImageMemberAttr, pInfo->getAbsolutePath());
    }
}

void appendQuestion(CChildAppender& parent, const CQuestionData& question)
{
    wxXmlNode* pQuestion = parent.appendElement(kQuestionElement);
    // Written with %d, the shape parseStrictInt accepts: plain digits with an optional minus sign.
    pQuestion->AddAttribute(kQuestionIdAttr, wxString::Format("%d", question.getID()));
    if (question.hasImage())
        pQuestion->AddAttribute(kQuestionImageAttr, CABImageSelections::getNameOfImageID(question.getImageID()));
    CChildAppender children(pQuestion);
    children.appendTextElement(kTextElement, question.getQuestion());
    children.appendTextElement(kReferenceElement, question.getReferenceText());
    // <text>, <reference> and <answers> are always written, the three children parseQuestion
    // requires.
    CChildAppender answers(children.appendElement(kAnswersElement));
    for (unsigned i = 0; i < question.getAnswerCount(); ++i) {
        wxXmlNode* pAnswer = answers.appendTextElement(kAnswerElement, question.getAnswerText(i));
        // Every answer states correct explicitly, even though the reader would treat a missing
        // value as false.
        pAnswer->AddAttribute(kCorrectAttr, question.isAnswerCorrect(i) ? kTrue : kFalse);
    }
}

void appendAssessment(CChildAppender& parent, const CAssessmentMgr& assessment)
{
    wxXmlNode* pAssessment = parent.appendElement(kAssessmentElement);
    pAssessment->AddAttribute(kShortNameAttr, assessment.getShortName());
    CChildAppender children(pAssessment);
    appendAttributes(children, assessment.getAttributes());
    CChildAppender questions(children.appendElement(kQuestionsElement));
    for (unsigned i = 0; i < assessment.getDataCollectionCount(); ++i) {
        // Questions are written in the order asked, following the entries rather than the question
        // store. An entry whose question cannot be found is skipped; validateAssessment refuses
        // that case before a store.
        const CQuestionData* pQuestion =
            assessment.getQuestionDataMgr().getQuestionDataForID(assessment.getDataAtIndex(i)->getQuestionID());
        if (pQuestion != NULL)
            appendQuestion(questions, *pQuestion);
    }
}

void appendMembers(CChildAppender& parent, const CDataFileLocationInfoArray& arrLocations)
{
    // <dataFile> follows all assessments and is written even with no members, because load
    // requires the element.
    CChildAppender members(parent.appendElement(kDataFileElement));
    for (size_t i = 0; i < arrLocations.GetCount(); ++i) {
        wxXmlNode* pMember = members.appendElement(kMemberElement);
        pMember->AddAttribute(kMemberNameAttr, arrLocations[i].getName());
        pMember->AddAttribute(kMemberOffsetAttr, wxString::Format("%d", arrLocations[i].getOffset()));
        pMember->AddAttribute(kMemberLengthAttr, wxString::Format("%d", arrLocations[i].getLength()));
    }
}

}  // namespace

bool CAssessmentsXMLSerializer::load(const wxString& strPath, CAssessmentsMgr& assessments, wxString& strError)
{
    wxXmlDocument doc;
    CXmlLoader loader;
    // CXmlLoader's own message is passed up unchanged.
    if (!loader.loadFile(strPath, doc)) {
        strError = loader.getErrorMessage();
        return false;
    }
    if (doc.GetRoot() == NULL) {
        strError = "the file holds no root element";
        return false;
    }
    const wxXmlNode* pRoot = doc.GetRoot();
    if (!isElement(pRoot, kRootElement)) {
        strError = wxString::Format("the root element is <%s>, not <%s>", pRoot->GetName(), kRootElement);
        return false;
    }
    wxString strVersion;
    if (!requireAttr(pRoot, kVersionAttr, "the root element", strVersion, strError))
        return false;
    if (strVersion != kVersion) {
        strError = wxString::Format("version %s of the format is not supported", strVersion);
        return false;
    }

    // Only direct <assessment> children of the root count; other elements and text between them
    // are skipped.
    for (const wxXmlNode* pChild = pRoot->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (!isElement(pChild, kAssessmentElement))
            continue;
        CAssessmentMgr assessment;
        if (!parseAssessment(pChild, assessment, strError))
            return false;
        // addAssessment refuses an empty or repeated short name, so the first such assessment ends
        // loading.
        if (!assessments.addAssessment(assessment)) {
            strError = wxString::Format("the short name '%s' is empty or used twice", assessment.getShortName());
            return false;
        }
    }

    const wxXmlNode* pDataFile = NULL;
    // <dataFile> may stand anywhere among the root's children. Assessments and members are both
    // appended, so only a fresh manager, like the one parseGeneratedOutputFiles passes, ends up
    // holding just the file's contents.
    return requireChild(pRoot, kDataFileElement, "the root element", pDataFile, strError) &&
           parseMembers(pDataFile, assessments.m_arrLocations, strError);
}

std::string CAssessmentsXMLSerializer::toBytes(const CAssessmentsMgr& assessments)
{
    // SetRoot hands pRoot to the document, which frees the whole tree when it goes out of scope.
    wxXmlNode* pRoot = new wxXmlNode(wxXML_ELEMENT_NODE, kRootElement);
    pRoot->AddAttribute(kVersionAttr, kVersion);
    wxXmlDocument doc;
    doc.SetRoot(pRoot);
    doc.SetFileEncoding("UTF-8");

    CChildAppender children(pRoot);
    for (unsigned i = 0; i < assessments.getAssessmentCount(); ++i)
        appendAssessment(children, *assessments.getAssessmentAtIndex(i));
    appendMembers(children, assessments.getDataFileLocationInfoArray());

    // The document is saved to memory, so the whole text exists before any file is opened and the
    // caller can write it through its own output.
    wxMemoryOutputStream stream;
    doc.Save(stream);
    // The string is sized to the stream's length and then filled by CopyTo.
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
