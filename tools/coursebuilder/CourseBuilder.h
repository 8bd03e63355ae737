// Builds an encoded course file (OBL) from a folder of sources, with the
// program's own encoders: the course text codec, the supplemental-data
// scrambler and a zip archive.
//
// The source folder:
//   course.txt            the course text (required), copied as it is
//   course_notes.xml      notes XML of the four kinds (each optional);
//   glossary_notes.xml    each must read as a notes store and is copied
//   quick_notes.xml       as it is
//   user_notes.xml
//   assessments.qax       the generated assessment files (optional, both
//   assessments.adf       or neither); they must load as assessments
//   media/                every file one item of the course data, in name
//                         order, each scrambled on its own
// Other files of the folder are not read.
//
// The archive's members are named after the title; their time stamps are
// fixed, so the same sources give the same course file.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class CCourseBuilder {
public:
    static constexpr const char* kCourseTextFileName = "course.txt";
    static constexpr const char* kMediaDirName = "media";
    static constexpr const char* kAssessmentsBaseName = "assessments";

    // One member of the archive: its name and bytes.
    struct CMember {
        wxString m_strName;
        std::string m_bytes;
    };

    // strTitle empty: the output file's name without its extension. False
    // with getError() telling why; an existing output file is then left as
    // it was.
    bool build(const wxString& strSourceDir, const wxString& strOutputPath, const wxString& strTitle = wxString());

    // The members build() would write, in archive order.
    bool collectMembers(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members);

    // Writes the members as a zip archive to the file and encodes it as a
    // course file with that title. Also for tests that need a course
    // whose members the builder itself would refuse.
    bool writeCourse(const std::vector<CMember>& members, const wxString& strTitle, const wxString& strOutputPath);

    // The location member ("adz") for a location text: scrambled, with the
    // marker that the reader looks for in front.
    static std::string scrambleLocationList(const std::string& text);

    const wxString& getError() const { return m_strError; }

private:
    bool fail(const wxString& strError);
    bool checkTitle(const wxString& strTitle);
    bool addNotes(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members);
    bool addMedia(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members);
    bool addAssessments(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members);
    bool writeZip(const std::vector<CMember>& members, const wxString& strZipPath);

    wxString m_strError;
};
