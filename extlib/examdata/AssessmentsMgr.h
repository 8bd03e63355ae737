// All assessments of the open document, with the locations of their
// pictures inside the assessment data file.
//
// A course's assessments come as two generated files beside the course
// path "<dir>/<title>.obl": the definition "<title>.qax" (XML: the
// assessments, their questions and answers, the pictures of their pages
// and the list of members of the data file) and the data file
// "<title>.adf" (the members' raw bytes, one after the other).
#pragma once

#include <deque>
#include <map>
#include <wx/string.h>

#include "examdata/AssessmentMgr.h"
#include "examdata/AssessmentsADFSerializer.h"
#include "velmodata/DataFileLocationInfo.h"

class CAssessmentsMgr {
public:
    CAssessmentsMgr() = default;
    CAssessmentsMgr(const CAssessmentsMgr& other) = default;
    CAssessmentsMgr& operator=(const CAssessmentsMgr& other) = default;
    CAssessmentsMgr(CAssessmentsMgr&& other) = default;
    CAssessmentsMgr& operator=(CAssessmentsMgr&& other) = default;
    virtual ~CAssessmentsMgr() = default;

    // Empties it: no assessments, no locations.
    void zeroInit();

    // The definition file "<title>.qax" and data file "<title>.adf" that
    // belong to a course path "<dir>/<title>.<ext>".
    static wxString getDefinitionFilePath(const wxString& strCoursePath);
    static wxString getDataFilePath(const wxString& strCoursePath);

    // True when the course at that path has generated assessment files
    // (its definition file exists); loading then requires the data file.
    bool doGeneratedAssessmentFilesExist(const wxString& strCoursePath) const;

    // Loads the generated files of the course at that path in place of the
    // current contents. Everything is checked before it is accepted; on any
    // fault the reason goes to the toolkit's error log, the manager is left
    // empty and the result is false.
    bool parseGeneratedOutputFiles(const wxString& strCoursePath);

    // Writes the current assessments and the given members as the generated
    // files of the course at that path: members are laid out one after the
    // other in the given order, and the locations become this manager's.
    // Each file is replaced only once both are completely written. What
    // loading would reject is not written: false with the reason logged.
    bool storeGeneratedOutputFiles(const wxString& strCoursePath, const CAssessmentDataMemberArray& members);

    // Where each member lies in the data file (raw, unscrambled bytes).
    const CDataFileLocationInfoArray& getDataFileLocationInfoArray() const { return m_arrLocations; }

    // The assessment with that short name (case-sensitive), NULL when none.
    // Pointers stay valid until the assessments change (add, load, zeroInit
    // or assignment). The manager finds assessments by their short names:
    // never rename one through these pointers.
    CAssessmentMgr* getAssessmentMgrFromShortName(const wxString& strShortName);
    const CAssessmentMgr* getAssessmentMgrFromShortName(const wxString& strShortName) const;

    unsigned getAssessmentCount() const { return static_cast<unsigned>(m_assessments.size()); }
    // In file order; NULL past the end.
    CAssessmentMgr* getAssessmentAtIndex(unsigned nIndex);
    const CAssessmentMgr* getAssessmentAtIndex(unsigned nIndex) const;

    // Appends a copy; false when the short name is empty or already taken.
    bool addAssessment(const CAssessmentMgr& assessment);

private:
    friend class CAssessmentsXMLSerializer;

    // A deque: appending never copies the assessments already held.
    std::deque<CAssessmentMgr> m_assessments;
    // Short name to index in m_assessments: a course may hold tens of
    // thousands, and each add checks its name.
    std::map<wxString, size_t> m_indexOfShortName;
    CDataFileLocationInfoArray m_arrLocations;
};
