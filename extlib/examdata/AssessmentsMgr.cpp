/*
 * Holds a course's assessments in memory, finds them by short name or by position, and loads or
 * writes the two generated files beside the course path. Loading parses the definition into a
 * scratch manager, measures the data file and validates the pair before moving the result over
 * this one, so a failed load never leaves half-read contents. Writing validates a copy that
 * carries the new member layout, writes the data file and then the definition, commits both, and
 * only then takes the new locations. m_indexOfShortName must map each short name to its position
 * in m_assessments, and addAssessment, zeroInit and assignment keep the two in step.
 */
#include "examdata/AssessmentsMgr.h"

#include <utility>
#include <wx/filename.h>
#include <wx/log.h>

#include "examdata/AssessmentsValidation.h"
#include "examdata/AssessmentsXMLSerializer.h"
#include "serializer/SafeFileOutput.h"

namespace {

// Names from a course file may hold control characters; the log shows
// them as '?'.
wxString printable(wxString strText)
{
    for (wxString::iterator it = strText.begin(); it != strText.end(); ++it) {
        // This is the same range isControlChar uses in the validation code, so tab and line feed
        // are replaced too: "a\tb" is logged as "a?b".
        if (*it < 0x20 || *it == 0x7F)
            *it = '?';
    }
    return strText;
}

wxString siblingWithExt(const wxString& strCoursePath, const char* pszExt)
{
    // Only the extension changes: "/c/Intro.obl" with "qax" gives "/c/Intro.qax", and a path
    // without an extension gains one.
    wxFileName fileName(strCoursePath);
    fileName.SetExt(pszExt);
    return fileName.GetFullPath();
}

}  // namespace

void CAssessmentsMgr::zeroInit()
{
    // All three are cleared together, so the name index never points into an emptied deque.
    m_assessments.clear();
    m_indexOfShortName.clear();
    m_arrLocations.Clear();
}

wxString CAssessmentsMgr::getDefinitionFilePath(const wxString& strCoursePath)
{
    return siblingWithExt(strCoursePath, CAssessmentsXMLSerializer::kExt);
}

wxString CAssessmentsMgr::getDataFilePath(const wxString& strCoursePath)
{
    return siblingWithExt(strCoursePath, CAssessmentsADFSerializer::kExt);
}

bool CAssessmentsMgr::doGeneratedAssessmentFilesExist(const wxString& strCoursePath) const
{
    // The definition decides: without it a data file has nothing to show;
    // with it a missing data file is a fault that loading reports.
    return wxFileName::FileExists(getDefinitionFilePath(strCoursePath));
}

bool CAssessmentsMgr::parseGeneratedOutputFiles(const wxString& strCoursePath)
{
    const wxString strDefinitionPath = getDefinitionFilePath(strCoursePath);
    // The file is parsed into a separate manager, so the current contents stay untouched until
    // every check has passed.
    CAssessmentsMgr loaded;
    long long llDataFileSize = 0;
    wxString strError;
    // The steps short-circuit in order. The data file's size is read only once the definition
    // parses, and validation needs that size to check each member's offset plus length.
    bool bLoaded = CAssessmentsXMLSerializer::load(strDefinitionPath, loaded, strError) &&
                   CAssessmentsADFSerializer::getDataFileSize(getDataFilePath(strCoursePath), llDataFileSize, strError) &&
                   validateAssessments(loaded, llDataFileSize, strError);
    if (!bLoaded) {
        // No earlier assessments are kept, so a failed load never leaves a previous course's data
        // showing.
        zeroInit();
        wxLogError("The assessments in '%s' cannot be used: %s.", strDefinitionPath, printable(strError));
        return false;
    }
    *this = std::move(loaded);
    return true;
}

bool CAssessmentsMgr::storeGeneratedOutputFiles(const wxString& strCoursePath, const CAssessmentDataMemberArray& members)
{
    // The work is done on a copy: the locations are laid out and validated there, and this manager
    // changes only after both files are committed.
    CAssessmentsMgr toWrite(*this);
    wxString strError;
    bool bStored = CAssessmentsADFSerializer::layOutMembers(members, toWrite.m_arrLocations, strError);
    if (bStored) {
        long long llDataFileSize = 0;
        // The sum of the member sizes equals the end of the last laid-out location, which
        // layOutMembers has already kept within INT_MAX.
        for (const CAssessmentDataMember& member : members)
            llDataFileSize += static_cast<long long>(member.m_bytes.size());
        // These are the same checks loading applies, plus the XML text check, so whatever is
        // written can be read back.
        bStored = validateAssessments(toWrite, llDataFileSize, strError) && validateStorableTexts(toWrite, strError);
    }
    if (bStored) {
        // Both files are complete on disk before either replaces its
        // predecessor, so a failed write leaves the old pair intact.
        const std::string definition = CAssessmentsXMLSerializer::toBytes(toWrite);
        const wxString strDataPath = getDataFilePath(strCoursePath);
        const wxString strDefinitionPath = getDefinitionFilePath(strCoursePath);
        CSafeFileOutput dataFile(strDataPath, 0600);
        CSafeFileOutput definitionFile(strDefinitionPath, 0600);
        // The data file goes first, and the definition is tried only if that succeeded. strError
        // names whichever file failed.
        bStored = dataFile.open() && CAssessmentsADFSerializer::writeMembers(*dataFile.getStream(), members) &&
                  dataFile.finish();
        if (!bStored)
            strError = wxString::Format("the file '%s' cannot be written", strDataPath);
        if (bStored) {
            bStored = definitionFile.open() &&
                      definitionFile.getStream()->Write(definition.data(), definition.size()).IsOk() &&
                      definitionFile.finish();
            if (!bStored)
                strError = wxString::Format("the file '%s' cannot be written", strDefinitionPath);
        }
        // The data file is committed before the definition. Because of &&, a failed data commit
        // means the definition commit is never attempted.
        if (bStored && !(dataFile.commit() && definitionFile.commit())) {
            bStored = false;
            strError = wxString::Format("the files of '%s' cannot be replaced", strCoursePath);
        }
    }
    if (!bStored) {
        wxLogError("The assessments of '%s' cannot be written: %s.", strCoursePath, printable(strError));
        return false;
    }
    // Only the locations are taken back, because toWrite's assessments are unchanged copies of
    // this manager's own.
    m_arrLocations = toWrite.m_arrLocations;
    return true;
}

CAssessmentMgr* CAssessmentsMgr::getAssessmentMgrFromShortName(const wxString& strShortName)
{
    // The map holds deque positions, not pointers, so the entry is looked up and then indexed.
    auto it = m_indexOfShortName.find(strShortName);
    return it == m_indexOfShortName.end() ? NULL : &m_assessments[it->second];
}

const CAssessmentMgr* CAssessmentsMgr::getAssessmentMgrFromShortName(const wxString& strShortName) const
{
    // This reuses the non-const lookup, which only reads.
    return const_cast<CAssessmentsMgr*>(this)->getAssessmentMgrFromShortName(strShortName);
}

CAssessmentMgr* CAssessmentsMgr::getAssessmentAtIndex(unsigned nIndex)
{
    return nIndex < m_assessments.size() ? &m_assessments[nIndex] : NULL;
}

const CAssessmentMgr* CAssessmentsMgr::getAssessmentAtIndex(unsigned nIndex) const
{
    return nIndex < m_assessments.size() ? &m_assessments[nIndex] : NULL;
}

bool CAssessmentsMgr::addAssessment(const CAssessmentMgr& assessment)
{
    // The add is refused before anything changes, so a rejected add leaves the deque and the index
    // as they were.
    if (assessment.getShortName().empty() || m_indexOfShortName.count(assessment.getShortName()) != 0)
        return false;
    m_assessments.push_back(assessment);
    // size() - 1 is the position of the element just pushed, for example 0 for the first
    // assessment.
    m_indexOfShortName.emplace(assessment.getShortName(), m_assessments.size() - 1);
    return true;
}
