// The definition file of a course's assessments, "<title>.qax":
//
//   <assessments version="1">
//     <assessment shortName="quiz1">
//       <attributes>
//         <title>Chapter one</title>                    (optional)
//         <image id="banner" member="top.png"/>         (any number)
//       </attributes>
//       <questions>
//         <question id="7" image="question0">           (image optional)
//           <text>...</text>
//           <reference>...</reference>
//           <answers>
//             <answer correct="true">...</answer>       (correct optional,
//             <answer>...</answer>                       "true" or "false")
//           </answers>
//         </question>
//       </questions>
//     </assessment>
//     <dataFile>
//       <member name="top.png" offset="0" length="1234"/>
//     </dataFile>
//   </assessments>
//
// Picture ids are the names of CABImageSelections::getNameOfImageID.
// Elements of other names are ignored; the ones shown are required unless
// marked optional.
#pragma once

#include <string>
#include <wx/string.h>

class CAssessmentsMgr;

class CAssessmentsXMLSerializer {
public:
    // Extension of the definition file: "<title>.qax".
    static constexpr const char* kExt = "qax";

    // Reads the file's structure into an empty manager (assessments and
    // locations); the cross-checks are validateAssessments' job. False with
    // the reason in strError.
    static bool load(const wxString& strPath, CAssessmentsMgr& assessments, wxString& strError);

    // The file's UTF-8 bytes for the manager's assessments and locations.
    static std::string toBytes(const CAssessmentsMgr& assessments);
};
