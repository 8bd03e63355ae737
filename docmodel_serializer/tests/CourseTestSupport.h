// Course fixtures: source folders written by the tests, courses built from
// them by the course builder program, and the ways a hostile course is
// made from a good one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "coursebuilder/CourseBuilder.h"

#ifndef QV_COURSEBUILDER_PATH
#error "the course builder's path comes from the build"
#endif

// Runs a program with an argument vector (no shell), standard input from
// /dev/null; gives its exit status, or -1 when it could not run.
int runProgram(const std::string& strProgram, const std::vector<std::string>& args);

// Writes each file (relative name to bytes) under the folder, making
// sub-folders as needed.
bool writeSourceFolder(const wxString& strDir, const std::map<std::string, std::string>& files);

// The course builder program on a source folder; true when it succeeded.
bool runCourseBuilder(const wxString& strSourceDir, const wxString& strOutputPath,
                      const wxString& strTitle = wxString());

// The header lines and the archive's members (name to bytes) of a course
// file, read with the program's own codec and a zip stream.
struct CCourseContents {
    wxString m_strEncodingType;
    wxString m_strTitle;
    std::map<wxString, std::string> m_members;
};
bool readCourseContents(const wxString& strCoursePath, CCourseContents& contents);

// Unscrambles a course, replaces every occurrence of the bytes strFrom in
// its archive by strTo (of the same length) and scrambles it again under
// the same title.
bool patchCourseArchive(const wxString& strCoursePath, const std::string& strFrom, const std::string& strTo);

// A notes XML document of one store.
std::string notesXml(unsigned nNextNum, const std::vector<std::string>& noteDataElements);
std::string noteDataXml(unsigned nNum, const std::string& strTitle, const std::string& strData,
                        const std::string& strSection = "A");

// Bytes of a recognisable pattern.
std::string patternBytes(size_t nLength, unsigned nSeed = 1);
