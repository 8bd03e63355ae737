// Shared fixtures of the assessment library's tests: a sample set of
// assessments with its data members, a deep comparison and a recorder of
// the toolkit's error log.
#pragma once

#include <string>
#include <vector>
#include <wx/log.h>

#include "ErrorLogRecorder.h"
#include "examdata/examdata.h"

// Two assessments: "quiz1" (three questions, one with several right
// answers, one with a picture; four pictures) and "quiz2" (one question
// whose id also occurs in quiz1; no pictures).
CAssessmentsMgr makeSampleAssessments();
// The members quiz1's pictures name, plus an empty one.
CAssessmentDataMemberArray makeSampleMembers();

CAssessmentDataMember makeMember(const wxString& strName, const std::string& bytes);
wxArrayInt toArray(const std::vector<int>& values);
std::vector<int> toVector(const wxArrayInt& arr);

// Every question, answer, picture and location equal (answer results are
// not part of the files and are not compared).
void expectSameAssessments(const CAssessmentsMgr& expected, const CAssessmentsMgr& actual);

