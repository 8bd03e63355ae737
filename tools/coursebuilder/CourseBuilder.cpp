/*
 * Packs a source folder into one course file named after a title. collectMembers gathers the
 * course text, the media items as a scrambled location list plus one data member, any notes files
 * and any assessment pair, each as a name and its bytes; writeCourse writes them into a working
 * zip beside the output and has CTextCodec encode that zip into the output under the title. Each
 * step stores its message through fail and returns false, so build's chain of calls stops at the
 * first failure and m_strError says why. The working zip is unlinked when writeCourse returns.
 */
#include "coursebuilder/CourseBuilder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "examdata/examdata.h"
#include "notekeep/NotesManager.h"
#include "notekeep/NotesManagerSerializer.h"
#include "velmodata/FileUtils.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"
#include "velmodata/TextCase.h"
#include "velmodata/TextCodec.h"

namespace {

const char* const kCourseTextExt = "obz";
const char* const kLocationsExt = "adz";
// Location names must read back through the reader's scan set.
const char* const kLocationNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ .";
// Counted in wxString characters, not bytes.
const size_t kMaxLocationNameLength = 259;
// Counted in UTF-8 bytes; checkTitle keeps four of them for a dot and a three-letter extension, so
// a 251-byte title passes (255) and a 252-byte one fails (256).
const size_t kMaxFileNameBytes = 255;

// Pairs a notes file expected in the source folder with the extension its member gets.
struct CNotesSource {
    const char* m_pszFileName;
    const char* m_pszExt;
};
// Checked in this order, which is also the order of the notes members in the archive.
const CNotesSource kNotesSources[] = {
    {"course_notes.xml", CCourseNotesManager::kCourseNotesFileExtension},
    {"glossary_notes.xml", CGlossaryNotesManager::kGlossaryNotesFileExtension},
    {"quick_notes.xml", CQuorNotesManager::kQuorNotesFileExtension},
    {"user_notes.xml", CUserNotesManager::kUserNotesFileExtension},
};

// Whole file as bytes; false only when it cannot be opened or a read fails hard, so an empty file
// gives true with empty bytes.
bool readFile(const wxString& strPath, std::string& bytes)
{
    std::ifstream in(strPath.utf8_string(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// wxFileName puts in the separator, so strDir may or may not end in one.
wxString joined(const wxString& strDir, const wxString& strName) { return wxFileName(strDir, strName).GetFullPath(); }

// Removes a file when it goes out of scope.
class CScopedFile {
public:
    explicit CScopedFile(const wxString& strPath) : m_strPath(strPath) {}
    ~CScopedFile()
    {
        if (!m_strPath.empty())
            ::unlink(m_strPath.utf8_string().c_str());
    }
    CScopedFile(const CScopedFile&) = delete;
    CScopedFile& operator=(const CScopedFile&) = delete;

private:
    wxString m_strPath;
};

}  // namespace

// Lets every check end with return fail(...): the message is kept and the caller's chain stops.
bool CCourseBuilder::fail(const wxString& strError)
{
    m_strError = strError;
    return false;
}

bool CCourseBuilder::checkTitle(const wxString& strTitle)
{
    // The title names every member and is read back as a trimmed line.
    if (!CFileUtils::isPlainFileName(strTitle) || strTitle != wxString(strTitle).Trim(true) ||
        strTitle.utf8_string().size() + 4 > kMaxFileNameBytes)
        return fail(wxString::Format("The title '%s' cannot name the course's members: it must be one plain file "
                                     "name without blanks at its end.",
                                     strTitle));
    return true;
}

std::string CCourseBuilder::scrambleLocationList(const std::string& text)
{
    // The marker is scrambled with the text and then written plain over
    // its scrambled form: the reader checks it, unscrambles the whole
    // member and drops the first two characters.
    std::string bytes = "cb" + text;
    // Scrambles the marker together with the text, in place over the whole buffer, so the text's
    // scrambling starts at the same offset the reader uses.
    COBLSupplementalDataCodec::transformBlock(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    bytes[0] = 'c';
    bytes[1] = 'b';
    return bytes;
}

// A notes file that is absent is skipped; one that is present must load, or the build stops. The
// load is only a check: the member holds the file's own bytes, named title plus the kind's
// extension.
bool CCourseBuilder::addNotes(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members)
{
    for (const CNotesSource& source : kNotesSources) {
        const wxString strPath = joined(strSourceDir, source.m_pszFileName);
        if (!wxFileName::FileExists(strPath))
            continue;
        // Read as the reader will read it; any kind's store takes any notes.
        CCourseNotesManager store;
        CNotesManagerSerializer serializer(&store, strPath);
        if (!serializer.loadFromFile())
            return fail(wxString::Format("The notes file '%s' does not read as notes.", strPath));
        CMember member{strTitle + "." + source.m_pszExt, std::string()};
        if (!readFile(strPath, member.m_bytes))
            return fail(wxString::Format("The notes file '%s' cannot be read.", strPath));
        members.push_back(std::move(member));
    }
    return true;
}

bool CCourseBuilder::addMedia(const wxString& strSourceDir, const wxString& strTitle, std::vector<CMember>& members)
{
    std::vector<wxString> names;
    const wxString strMediaDir = joined(strSourceDir, kMediaDirName);
    if (wxFileName::DirExists(strMediaDir)) {
        wxDir dir(strMediaDir);
        wxString strName;
        for (bool bMore = dir.GetFirst(&strName, wxString(), wxDIR_FILES | wxDIR_HIDDEN); bMore;
             bMore = dir.GetNext(&strName))
            names.push_back(strName);
    }
    // Sorting makes offsets and the location list independent of directory order, so the same
    // folder gives the same bytes.
    std::sort(names.begin(), names.end());

    // Every scrambled item appended in sorted order; locations holds one text line per item
    // pointing into it.
    std::string data;
    std::string locations;
    std::set<wxString> foldedNames;
    for (const wxString& strName : names) {
        // The reader finds items by name regardless of letter case and reads
        // names through a fixed set of characters.
        if (strName.length() > kMaxLocationNameLength ||
            strName.find_first_not_of(kLocationNameChars) != wxString::npos)
            return fail(wxString::Format("The media file name '%s' is not made of letters, digits, '-', '_', '.' "
                                         "and blanks only (at most %u characters).",
                                         strName, unsigned(kMaxLocationNameLength)));
        // Fails on the second of two names that fold alike, e.g. Intro.png after intro.PNG.
        if (!foldedNames.insert(CTextCase::fold(strName)).second)
            return fail(
                wxString::Format("The media file name '%s' differs from another only in letter case.", strName));
        std::string bytes;
        if (!readFile(joined(strMediaDir, strName), bytes))
            return fail(wxString::Format("The media file '%s' cannot be read.", strName));
        // Checked before appending, since offsets are written as unsigned numbers: data holding
        // INT_MAX - 10 bytes plus an 11-byte item stops here.
        if (data.size() + bytes.size() > static_cast<size_t>(INT_MAX))
            return fail("The media files are larger than a course data file can address.");
        // Each item is scrambled from its own start, as the reader
        // unscrambles it.
        COBLSupplementalDataCodec::transformBlock(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
        // Name, offset of the item's first byte in data, and its length: a 100-byte a.png then a
        // 50-byte b.png give a.png,0,100 and b.png,100,50.
        locations +=
            wxString::Format("%s,%u,%u\n", strName, unsigned(data.size()), unsigned(bytes.size())).utf8_string();
        data += bytes;
    }
    // Both members are added even with no media folder: then the list holds only the marker and
    // the data member is empty.
    members.push_back(CMember{strTitle + "." + kLocationsExt, scrambleLocationList(locations)});
    members.push_back(CMember{strTitle + "." + COBLDataFile::kDTZ_FileExtension, std::move(data)});
    return true;
}

bool CCourseBuilder::addAssessments(const wxString& strSourceDir, const wxString& strTitle,
                                    std::vector<CMember>& members)
{
    // CAssessmentsMgr derives the definition and data paths from a course path in the source
    // folder built on kAssessmentsBaseName.
    const wxString strSourceCourse = joined(strSourceDir, wxString(kAssessmentsBaseName) + ".obl");
    const wxString strDefinition = CAssessmentsMgr::getDefinitionFilePath(strSourceCourse);
    const wxString strData = CAssessmentsMgr::getDataFilePath(strSourceCourse);
    const bool bDefinition = wxFileName::FileExists(strDefinition);
    // Only one of the pair present is an error; neither present means a course without
    // assessments.
    if (bDefinition != wxFileName::FileExists(strData))
        return fail(wxString::Format("'%s' and '%s' come together or not at all.", strDefinition, strData));
    if (!bDefinition)
        return true;
    CAssessmentsMgr assessments;
    // Loading is only a check; the members keep the files' raw bytes.
    if (!assessments.parseGeneratedOutputFiles(strSourceCourse))
        return fail(wxString::Format("The assessments in '%s' do not load.", strDefinition));
    for (const wxString& strPath : {strDefinition, strData}) {
        // Each member keeps its source file's extension after the title.
        CMember member{strTitle + "." + wxFileName(strPath).GetExt(), std::string()};
        if (!readFile(strPath, member.m_bytes))
            return fail(wxString::Format("'%s' cannot be read.", strPath));
        members.push_back(std::move(member));
    }
    return true;
}

bool CCourseBuilder::collectMembers(const wxString& strSourceDir, const wxString& strTitle,
                                    std::vector<CMember>& members)
{
    // Cleared so that members of an earlier, failed call never mix in.
    members.clear();
    if (!checkTitle(strTitle))
        return false;
    // The course text is always the first member; its absence ends the build.
    CMember text{strTitle + "." + kCourseTextExt, std::string()};
    if (!readFile(joined(strSourceDir, kCourseTextFileName), text.m_bytes))
        return fail(
            wxString::Format("The course text '%s' cannot be read.", joined(strSourceDir, kCourseTextFileName)));
    members.push_back(std::move(text));
    // Members follow this order: text, location list, data, notes, assessments.
    return addMedia(strSourceDir, strTitle, members) && addNotes(strSourceDir, strTitle, members) &&
           addAssessments(strSourceDir, strTitle, members);
}

bool CCourseBuilder::writeZip(const std::vector<CMember>& members, const wxString& strZipPath)
{
    wxFileOutputStream file(strZipPath);
    if (!file.IsOk())
        return fail(wxString::Format("'%s' cannot be written.", strZipPath));
    // A fixed time stamp: the same sources give the same bytes.
    const wxDateTime stamp(1, wxDateTime::Jan, 2024, 12, 0, 0);
    // Member names are stored as UTF-8.
    wxZipOutputStream zip(file, -1, wxConvUTF8);
    for (const CMember& member : members) {
        // The zip stream takes ownership of the entry passed to PutNextEntry.
        wxZipEntry* pEntry = new wxZipEntry(member.m_strName, stamp);
        // Plain read-write for the owner and read for others, whatever the source files' modes.
        pEntry->SetMode(0644);
        if (!zip.PutNextEntry(pEntry))
            return fail(wxString::Format("The member '%s' cannot be added.", member.m_strName));
        // An empty member still gets its entry; only the write is skipped.
        if (!member.m_bytes.empty() &&
            zip.Write(member.m_bytes.data(), member.m_bytes.size()).LastWrite() != member.m_bytes.size())
            return fail(wxString::Format("The member '%s' cannot be written.", member.m_strName));
    }
    // Closing the zip writes its central directory; both closes must succeed or the archive is
    // incomplete.
    if (!zip.Close() || !file.Close())
        return fail(wxString::Format("'%s' cannot be completed.", strZipPath));
    return true;
}

bool CCourseBuilder::writeCourse(const std::vector<CMember>& members, const wxString& strTitle,
                                 const wxString& strOutputPath)
{
    // The archive is made beside the output and removed again.
    const wxFileName output(strOutputPath);
    // A hidden name in the output's folder, e.g. out/course.dat gives out/.course.dat.zip.XXXXXX;
    // an output without a folder uses the current one.
    std::string templ = wxFileName(output.GetPath().empty() ? wxString(".") : output.GetPath(),
                                   "." + output.GetFullName() + ".zip.XXXXXX")
                            .GetFullPath()
                            .utf8_string();
    // mkstemp creates the file and reserves a unique name; the descriptor is closed because
    // writeZip reopens it by path.
    const int nFd = ::mkstemp(templ.data());
    if (nFd < 0)
        return fail(wxString::Format("No working file can be made beside '%s'.", strOutputPath));
    ::close(nFd);
    const wxString strZipPath = wxString::FromUTF8(templ);
    // Unlinks the working zip on every return below, success or failure.
    CScopedFile zipFile(strZipPath);
    if (!writeZip(members, strZipPath))
        return false;
    // Reads the finished zip and writes the encoded course to the output path.
    CTextCodec codec{wxFileName(strZipPath), output};
    if (!codec.encode(strTitle.utf8_string().c_str()))
        return fail(wxString::Format("'%s' cannot be written.", strOutputPath));
    return true;
}

bool CCourseBuilder::build(const wxString& strSourceDir, const wxString& strOutputPath, const wxString& strTitleIn)
{
    // Cleared so that a message from an earlier build does not outlive a success.
    m_strError.clear();
    // Without a title, the output's name without extension is used: out/course.dat gives course.
    const wxString strTitle = strTitleIn.empty() ? wxFileName(strOutputPath).GetName() : strTitleIn;
    std::vector<CMember> members;
    return collectMembers(strSourceDir, strTitle, members) && writeCourse(members, strTitle, strOutputPath);
}
