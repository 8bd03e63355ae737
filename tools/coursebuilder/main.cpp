// qv_coursebuilder [--title TITLE] SOURCE_FOLDER OUTPUT.obl
//
// Builds an encoded course file from a source folder (see
// CourseBuilder.h). Exit status 0 on success; otherwise 1 with the reason
// on standard error, and an existing output file is left as it was.
#include <cstdio>
#include <cstring>

#include <wx/init.h>
#include <wx/log.h>

#include "coursebuilder/CourseBuilder.h"

namespace {
int usage()
{
    std::fprintf(stderr, "usage: qv_coursebuilder [--title TITLE] SOURCE_FOLDER OUTPUT.obl\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "qv_coursebuilder: the toolkit cannot be initialised.\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    wxString strTitle;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--title") == 0) {
        strTitle = wxString::FromUTF8(argv[i + 1]);
        i += 2;
    }
    if (argc - i != 2)
        return usage();

    CCourseBuilder builder;
    if (!builder.build(wxString::FromUTF8(argv[i]), wxString::FromUTF8(argv[i + 1]), strTitle)) {
        std::fprintf(stderr, "qv_coursebuilder: %s\n", builder.getError().utf8_string().c_str());
        return 1;
    }
    return 0;
}
