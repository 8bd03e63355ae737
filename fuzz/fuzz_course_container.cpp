// The course file (OBL): encoding tag, title, and a scrambled zip archive
// whose members are unpacked into the working folder and read (course
// text, location list, notes, assessments).
//
// The first input byte picks the form. Bit 0 set: the rest is the archive
// as it is. Bit 0 clear: the rest is a list of members (name NUL bytes NUL
// ...), zipped here (bit 1: deflated) so that the fuzzer reaches the
// members' readers; a member named "*.adz" is scrambled as a location list.
// Bit 2 set: the course title is the first member's name, else "course".
//
// Checks: no crash, leak or hang on any course; nothing is written outside
// the working folder, and in the model's own folder only plain files,
// never a folder or a link; the course text is removed once read; every location of an
// accepted course lies inside its data member.
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "CourseArchive.h"
#include "FuzzSupport.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "velmodata/DataFileLocationInfo.h"

namespace {

void checkWorkFolder(const wxString& strModelDir)
{
    const std::string strDir = strModelDir.utf8_string();
    DIR* pDir = ::opendir(strDir.c_str());
    QV_FUZZ_CHECK(pDir, "the working folder stays");
    while (dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName == "." || strName == "..")
            continue;
        struct stat info;
        QV_FUZZ_CHECK(::lstat((strDir + strName).c_str(), &info) == 0 && S_ISREG(info.st_mode),
                      "only plain files in the working folder: " + strName);
    }
    ::closedir(pDir);
}

long long sizeOf(const wxString& strPath)
{
    struct stat info;
    return ::stat(strPath.utf8_string().c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    qvfuzz::CInputReader input(pData, nSize);
    const uint8_t byForm = input.byte();
    std::string title = "course";
    std::string archive;
    if (byForm & 1) {
        archive = input.rest();
    } else {
        qvfuzz::CMembers members = qvfuzz::parseMembers(input.rest());
        if ((byForm & 4) && !members.empty())
            title = members.front().first;
        for (auto& member : members) {
            if (member.first.size() > 4 && member.first.compare(member.first.size() - 4, 4, ".adz") == 0)
                member.second = qvfuzz::scrambledLocationList(member.second);
        }
        archive = qvfuzz::zipArchive(members, byForm & 2);
    }
    const std::string file = qvfuzz::encodedCourse(title, archive);

    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    bool bLoaded;
    {
        COBLFileParser parser(&dm, qvfuzz::writeInput(file.data(), file.size(), "lesson.obl"));
        bLoaded = parser.load();
    }
    checkWorkFolder(dm.getTmpDirPath());
    if (bLoaded) {
        const wxString strTitle = dm.getEmbeddedFileTitle();
        QV_FUZZ_CHECK(sizeOf(dm.getTmpDirPath() + strTitle + ".obz") < 0, "the course text is removed once read");
        // A course without a data member has room for empty items only.
        const long long llData = std::max(0LL, sizeOf(dm.getTmpDirPath() + strTitle + ".dtz"));
        for (CDataFileLocationInfo* pLocation : *dm.getOBLDataFileLocationInfo())
            QV_FUZZ_CHECK(pLocation->getOffset() >= 0 && pLocation->getLength() >= 0 &&
                              pLocation->getOffset() + static_cast<long long>(pLocation->getLength()) <= llData,
                          "a location lies inside the data member");
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
