/*
 * Helpers for course tests. runProgram starts a program with posix_spawn and waits for its exit
 * status; runCourseBuilder uses it on a folder written by writeSourceFolder. readCourseContents
 * and patchCourseArchive decode a built course with CTextCodec into a zip in a temporary folder,
 * and the remaining helpers build notes XML and byte patterns as strings.
 */
#include "CourseTestSupport.h"

#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "TestFiles.h"
#include "velmodata/TextCodec.h"

extern char** environ;

int runProgram(const std::string& strProgram, const std::vector<std::string>& args)
{
    // argv points into strProgram and args, which outlive the spawn call; the list ends with
    // nullptr, as the exec family requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input opens on /dev/null so the child never waits on the test's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so strProgram must be a path to the program.
    const int nError = posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0)
        return -1;
    int nStatus = 0;
    // A failed wait or a child ended by a signal also gives -1.
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -1;
    return WEXITSTATUS(nStatus);
}

bool writeSourceFolder(const wxString& strDir, const std::map<std::string, std::string>& files)
{
    for (const auto& file : files) {
        // The name is appended to strDir as it stands, so strDir needs its trailing separator.
        // Names may include sub-folders, which Mkdir with wxPATH_MKDIR_FULL creates.
        const wxFileName path(strDir + wxString::FromUTF8(file.first));
        if (!wxFileName::Mkdir(path.GetPath(), 0700, wxPATH_MKDIR_FULL) ||
            !writeTestFile(path.GetFullPath(), file.second))
            return false;
    }
    return true;
}

bool runCourseBuilder(const wxString& strSourceDir, const wxString& strOutputPath, const wxString& strTitle)
{
    std::vector<std::string> args;
    // --title is passed only for a non-empty title, before the two paths.
    if (!strTitle.empty())
        args = {"--title", strTitle.utf8_string()};
    args.push_back(strSourceDir.utf8_string());
    args.push_back(strOutputPath.utf8_string());
    return runProgram(QV_COURSEBUILDER_PATH, args) == 0;
}

bool readCourseContents(const wxString& strCoursePath, CCourseContents& contents)
{
    CTestTempDir work;
    // The header's encoding type and title are read before decode writes the zip into the work
    // folder.
    CTextCodec codec{wxFileName(strCoursePath), wxFileName(work.file("archive.zip"))};
    contents.m_strEncodingType = codec.getEncodingType();
    contents.m_strTitle = codec.getEmbeddedFileTitle();
    if (!codec.decode())
        return false;
    wxFileInputStream file(work.file("archive.zip"));
    wxZipInputStream zip(file, wxConvUTF8);
    contents.m_members.clear();
    std::unique_ptr<wxZipEntry> pEntry;
    // reset takes ownership of each entry; the loop ends at the first null one.
    while (pEntry.reset(zip.GetNextEntry()), pEntry) {
        std::string bytes;
        char buffer[4096];
        while (zip.Read(buffer, sizeof(buffer)).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        contents.m_members[pEntry->GetInternalName()] = bytes;
    }
    // End of stream is the normal finish; any other stream state fails the read.
    return zip.GetLastError() == wxSTREAM_EOF;
}

bool patchCourseArchive(const wxString& strCoursePath, const std::string& strFrom, const std::string& strTo)
{
    // Equal lengths keep every offset and size in the archive's bytes unchanged.
    if (strFrom.size() != strTo.size())
        return false;
    CTestTempDir work;
    CTextCodec decoder{wxFileName(strCoursePath), wxFileName(work.file("archive.zip"))};
    const wxString strTitle = decoder.getEmbeddedFileTitle();
    if (!decoder.decode())
        return false;
    std::string archive = readTestFile(work.file("archive.zip"));
    // The search resumes one byte after each match.
    for (size_t nAt = archive.find(strFrom); nAt != std::string::npos; nAt = archive.find(strFrom, nAt + 1))
        archive.replace(nAt, strFrom.size(), strTo);
    if (!writeTestFile(work.file("archive.zip"), archive))
        return false;
    CTextCodec encoder{wxFileName(work.file("archive.zip")), wxFileName(strCoursePath)};
    return encoder.encode(strTitle.utf8_string().c_str());
}

std::string noteDataXml(unsigned nNum, const std::string& strTitle, const std::string& strData,
                        const std::string& strSection)
{
    // Values are inserted as given, without XML escaping.
    return "<note_data><version>01.00</version><num>" + std::to_string(nNum) + "</num><title>" + strTitle +
           "</title><data>" + strData + "</data><alpha_section>" + strSection + "</alpha_section></note_data>";
}

std::string notesXml(unsigned nNextNum, const std::vector<std::string>& noteDataElements)
{
    std::string strXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<notes_manager><version>01.00</version><next_num>" +
                         std::to_string(nNextNum) + "</next_num><note_data_coll><version>01.00</version>";
    for (const std::string& strElement : noteDataElements)
        strXml += strElement;
    return strXml + "</note_data_coll></notes_manager>\n";
}

std::string patternBytes(size_t nLength, unsigned nSeed)
{
    std::string bytes(nLength, '\0');
    // The same seed always gives the same bytes; each byte is bits 16 to 23 of the state after one
    // step.
    unsigned nState = nSeed * 2654435761u;
    for (size_t i = 0; i < nLength; ++i) {
        nState = nState * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(nState >> 16);
    }
    return bytes;
}
