// The checks that hold for every set of assessments the library accepts,
// whether read from a course or about to be written.
#pragma once

#include <wx/string.h>

class CAssessmentsMgr;

// One plain file name: not empty, no path separator, not "." or "..", no
// control character.
bool isPlainMemberName(const wxString& strName);

// Every location lies inside a data file of that size, with a plain,
// unique name; every assessment has a unique short name and at least one
// question; every question has an answer and at least one right answer;
// every picture is a listed member and every question's picture is one of
// its assessment's pictures.
bool validateAssessments(const CAssessmentsMgr& assessments, long long llDataFileSize, wxString& strError);

// Every text can be held by an XML 1.0 file (no control characters but
// tab, line feed and carriage return).
bool validateStorableTexts(const CAssessmentsMgr& assessments, wxString& strError);
