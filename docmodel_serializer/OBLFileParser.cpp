// The container side of COBLFileParser: the encoded file, the archive and
// its members (see OBLFileParser.h). The course text grammar is in
// OBLCourseTextGrammar.cpp.
#include "docmodel_serializer/OBLFileParser.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/BoundedScanner.h"
#include "notekeep/NotesManagerSerializer.h"
#include "velmodata/FileUtils.h"
#include "velmodata/OBLSupplementalDataCodec.h"
#include "velmodata/TextDecoding.h"
#include "velmodata/UserMessage.h"

namespace {

const mode_t kPrivateFileMode = 0600;
const size_t kCopyBlockSize = 64 * 1024;
// The longest file name the folder takes, in bytes.
const size_t kMaxFileNameBytes = 255;
// The title is followed by a full stop and an extension of three letters.
const size_t kMemberSuffixBytes = 4;

// A location name: letters, digits, hyphen, underscore, blank and full
// stop, every one listed.
const char* const kLocationNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ .";

// Zip local file header: signature, then the name's length at 26 and the
// name itself at 30.
const unsigned char kLocalHeaderSignature[4] = {'P', 'K', 3, 4};
const size_t kLocalHeaderSize = 30;
const size_t kLocalHeaderNameLengthAt = 26;

std::string toPath(const wxString& strPath) { return strPath.utf8_string(); }

class CFd {
public:
    explicit CFd(int nFd = -1) : m_nFd(nFd) {}
    ~CFd()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_nFd; }
    // Closes now; false when the close reports an error.
    bool close()
    {
        const int nFd = m_nFd;
        m_nFd = -1;
        return nFd < 0 || ::close(nFd) == 0;
    }

private:
    int m_nFd;
};

bool writeAll(int nFd, const char* pData, size_t nLength)
{
    while (nLength > 0) {
        const ssize_t n = ::write(nFd, pData, nLength);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nLength -= static_cast<size_t>(n);
    }
    return true;
}

bool readAllAt(int nFd, unsigned char* pData, size_t nLength, off_t nOffset)
{
    while (nLength > 0) {
        const ssize_t n = ::pread(nFd, pData, nLength, nOffset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nLength -= static_cast<size_t>(n);
        nOffset += n;
    }
    return true;
}

// The member's name exactly as its local header stores it (the zip stream
// hands out names with a leading "/" or "./" already removed). False when
// there is no local header at that offset or the name is not UTF-8.
bool readStoredName(int nArchiveFd, wxFileOffset nOffset, wxString& strName)
{
    unsigned char header[kLocalHeaderSize];
    if (nOffset < 0 || !readAllAt(nArchiveFd, header, sizeof(header), static_cast<off_t>(nOffset)))
        return false;
    for (size_t i = 0; i < sizeof(kLocalHeaderSignature); ++i) {
        if (header[i] != kLocalHeaderSignature[i])
            return false;
    }
    const size_t nNameLength = header[kLocalHeaderNameLengthAt] | (header[kLocalHeaderNameLengthAt + 1] << 8);
    std::vector<unsigned char> name(nNameLength);
    if (!readAllAt(nArchiveFd, name.data(), name.size(), static_cast<off_t>(nOffset + kLocalHeaderSize)))
        return false;
    const std::string bytes(name.begin(), name.end());
    if (!CTextDecoding::isValidUtf8(bytes.data(), bytes.size()))
        return false;
    strName = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}

// The title names the course's members in the working folder.
bool isAcceptableTitle(const wxString& strTitle)
{
    return CFileUtils::isPlainFileName(strTitle) &&
           strTitle.utf8_string().size() + kMemberSuffixBytes <= kMaxFileNameBytes;
}

long long fileSize(const wxString& strPath)
{
    struct stat info;
    if (::stat(toPath(strPath).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<long long>(info.st_size);
}

void removeFile(const wxString& strPath) { ::unlink(toPath(strPath).c_str()); }

}  // namespace

COBLFileParser::COBLFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
    zeroInit();
}

COBLFileParser::~COBLFileParser() { zeroInit(); }

void COBLFileParser::zeroInit()
{
    m_bTagSwitch = false;
    m_bLineStart = false;
    m_pBackgroundLinkNode = NULL;
    m_pTagNode = NULL;
    m_codec.zeroInit();
}

bool COBLFileParser::doPreLoad()
{
    // No input stream yet: the course file itself is read by the codec.
    if (!CParserBase::doPreLoad() || !m_pDataManager || m_pDataManager->getTmpDirPath().empty())
        return false;
    m_codec.setSrcFileName(m_fileName);
    // A folder only: the codec names the unscrambled archive after the
    // course file.
    m_codec.setDestFileName(wxFileName::DirName(m_pDataManager->getTmpDirPath()));
    wxFileName documentName(m_fileName);
    documentName.SetExt(kOBLExtension);
    m_pDataManager->setFileName(documentName);
    m_pDataManager->setEmbeddedFileTitle(m_codec.getEmbeddedFileTitle());
    return true;
}

bool COBLFileParser::doLoad()
{
    if (!m_pDataManager)
        return false;
    const wxString strCoursePath = m_codec.getSrcFileName().GetFullPath();
    // The title names files in the working folder: anything but one plain
    // name is refused like a file of an unsupported format.
    if (m_codec.getEncodingType() != kSupportedEncodingVersion || !isAcceptableTitle(m_codec.getEmbeddedFileTitle())) {
        CUserMessageSeam::show(wxString::Format("The file '%s' is no longer supported.  Contact customer support "
                                                "for an updated version.",
                                                strCoursePath),
                               "Invalid File Format", wxOK | wxICON_INFORMATION);
        return false;
    }
    if (!m_codec.decode())
        return reportCorruptCourse("The course could not be unpacked into the working folder.");
    if (!unzipSourceFile())
        return false;

    if (!buildDataFilePathName(m_fileName, kOBZ_CompressedVerboseFileExtension) || !openInputStream())
        return reportCorruptCourse("The course text is missing.");
    const bool bTextRead = parseDIZFileData();
    closeInputStream();
    if (!bTextRead || ::unlink(toPath(m_fileName.GetFullPath()).c_str()) != 0)
        return false;

    if (!buildDataFilePathName(m_fileName, kADZ_CompressedAddressFileExtension) || !openInputStream())
        return reportCorruptCourse("The location list of the course data is missing.");
    const bool bLocationsRead = parseSupplementalDataLocationFile();
    closeInputStream();
    if (!bLocationsRead)
        return false;

    return parseCourseNotesFile() && parseGlossaryNotesFile() && parseQuorNotesFile() && parseUserNotesFile() &&
           parseAssessmentFiles();
}

bool COBLFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->removeExtraneousDataInfoItems() &&
           m_pDataManager->generateVirtualPages();
}

bool COBLFileParser::reportCorruptCourse(const wxString& strReason) const
{
    wxLogError("ERROR: Corrupt OBL File.\n\nThe file '%s' cannot be read: %s", m_codec.getSrcFileName().GetFullPath(),
               strReason);
    return false;
}

bool COBLFileParser::buildDataFilePathName(wxFileName& fileName, const char* pszExt) const
{
    if (!m_pDataManager)
        return false;
    const wxString strTitle = m_pDataManager->getEmbeddedFileTitle();
    if (!isAcceptableTitle(strTitle))
        return false;
    fileName.Assign(m_pDataManager->getTmpDirPath(), strTitle + "." + pszExt);
    return true;
}

// ---- Archive -------------------------------------------------------------

bool COBLFileParser::unzipSourceFile()
{
    const wxString strArchivePath = m_codec.getDestFileName().GetFullPath();
    wxString strFault;
    {
        // The zip stream would report its faults to the log in its own
        // words; the reason given afterwards is ours.
        wxLogNull noLog;
        const int nFd = ::open(toPath(strArchivePath).c_str(), O_RDONLY | O_CLOEXEC);
        CFd archive(nFd >= 0 ? ::dup(nFd) : -1);  // for the names as stored
        std::unique_ptr<wxFileInputStream> pFile(nFd >= 0 ? new wxFileInputStream(nFd) : nullptr);
        if (!pFile || !pFile->IsOk() || archive.get() < 0) {
            strFault = "The unpacked course archive cannot be opened.";
        } else {
            wxZipInputStream zip(*pFile, wxConvUTF8);
            std::unique_ptr<wxZipEntry> pEntry;
            while (strFault.empty() && (pEntry.reset(zip.GetNextEntry()), pEntry))
                extractMember(zip, *pEntry, archive.get(), strFault);
            // After the last member the stream stands at its end; anything
            // else is a damaged or cut archive.
            if (strFault.empty() && zip.GetLastError() != wxSTREAM_EOF)
                strFault = "The course archive is damaged or incomplete.";
        }
    }
    // The unpacked archive goes, whether or not its members were good.
    const bool bDeleted = ::unlink(toPath(strArchivePath).c_str()) == 0;
    if (!strFault.empty())
        return reportCorruptCourse(strFault);
    return bDeleted;
}

bool COBLFileParser::extractMember(wxZipInputStream& zip, const wxZipEntry& entry, int nArchiveFd, wxString& strFault)
{
    const wxString strName = entry.GetInternalName();
    wxString strStoredName;
    const bool bStored = readStoredName(nArchiveFd, entry.GetOffset(), strStoredName);
    if (!bStored || entry.IsDir() || strStoredName != strName || !CFileUtils::isPlainFileName(strStoredName)) {
        strFault = wxString::Format("The archive member '%s' is not one plain file name.",
                                    bStored ? strStoredName : strName);
        return false;
    }
    const wxString strDir = m_pDataManager->getTmpDirPath();
    const wxFileName member(strDir, strName);
    if (member.GetPath() != wxFileName::DirName(strDir).GetPath()) {
        strFault = wxString::Format("The archive member '%s' lies outside the working folder.", strName);
        return false;
    }

    // Made new: a second member of the same name, or a link left in the
    // way, is never written through.
    const wxString strPath = member.GetFullPath();
    CFd file(::open(toPath(strPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (file.get() < 0) {
        strFault = wxString::Format("The archive member '%s' cannot be created in the working folder.", strName);
        return false;
    }

    std::vector<char> block(kCopyBlockSize);
    bool bOk = true;
    long long llCopied = 0;
    for (;;) {
        zip.Read(block.data(), block.size());
        const size_t nRead = zip.LastRead();
        if (nRead > 0 && !writeAll(file.get(), block.data(), nRead)) {
            bOk = false;
            break;
        }
        llCopied += static_cast<long long>(nRead);
        const wxStreamError eError = zip.GetLastError();
        if (eError == wxSTREAM_EOF)
            break;
        if (eError != wxSTREAM_NO_ERROR || nRead == 0) {
            bOk = false;
            break;
        }
    }
    bOk = file.close() && bOk;
    if (bOk && entry.GetSize() >= 0 && llCopied != entry.GetSize())
        bOk = false;
    if (!bOk) {
        removeFile(strPath);
        strFault = wxString::Format("The archive member '%s' cannot be unpacked.", strName);
        return false;
    }
    return true;
}

// ---- Supplemental data locations -------------------------------------------

bool COBLFileParser::getSupplementalDataFromFile(wxString& strText)
{
    strText.clear();
    if (!m_pInputStream)
        return false;
    // The scrambler counts in int.
    const wxFileOffset nLength = m_pInputStream->GetLength();
    if (nLength < 0 || nLength > INT_MAX)
        return reportCorruptCourse("The location list of the course data cannot be read.");
    std::vector<unsigned char> bytes(static_cast<size_t>(nLength));
    if (!bytes.empty() && m_pInputStream->Read(bytes.data(), bytes.size()).LastRead() != bytes.size())
        return false;
    // An empty member is an empty list.
    if (bytes.empty())
        return true;
    if (bytes.size() < 2 || bytes[0] != 'c' || bytes[1] != 'b') {
        CUserMessageSeam::show("The OBL file in this format is no longer supported.  Contact customer support for "
                               "additional help.",
                               wxString(), wxOK | wxCENTRE);
        return false;
    }
    // The marker is unscrambled with the rest and then dropped; the text
    // ends at the first NUL after it.
    COBLSupplementalDataCodec codec(bytes.data(), static_cast<int>(bytes.size()));
    codec.decodeBuffer();
    const char* pText = reinterpret_cast<const char*>(codec.getBuffer()) + 2;
    const std::string text(pText);
    strText = CTextDecoding::decodeBytes(text);
    return true;
}

bool COBLFileParser::parseSupplementalDataLocationFile()
{
    wxString strText;
    if (!getSupplementalDataFromFile(strText))
        return false;
    wxFileName dataFile;
    if (!buildDataFilePathName(dataFile, kDTZ_CompressedDataFileExtension))
        return false;
    const long long llDataSize = fileSize(dataFile.GetFullPath());

    wxStringTokenizer lines(strText, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString strLine = lines.GetNextToken();
        // "%[name set],%d,%d": a name that does not scan is empty, numbers
        // that do not scan are 0.
        CBoundedScanner scanner(strLine);
        wxString strName;
        int nOffset = 0;
        int nLength = 0;
        scanner.readSet(kLocationNameChars, kMaxLocationNameLength, strName) && scanner.literal(",") &&
            scanner.readInt(nOffset) && scanner.literal(",") && scanner.readInt(nLength);
        // Offsets and lengths come from the file: every item must lie
        // inside the data member.
        if (nOffset < 0 || nLength < 0 || static_cast<long long>(nOffset) + nLength > llDataSize) {
            wxLogError("ERROR: Corrupt OBL Data File.\n\nThe item '%s' (offset %d, length %d) does not lie inside "
                       "the data file.",
                       strName, nOffset, nLength);
            return false;
        }
        m_pDataManager->addOBLDataFileLocation(new CDataFileLocationInfo(strName, nOffset, nLength));
    }
    return true;
}

// ---- Notes and assessments ---------------------------------------------------

bool COBLFileParser::parseNotesFile(const char* pszExt, CNotesManager* pNotesManager)
{
    wxFileName notesFile;
    if (!buildDataFilePathName(notesFile, pszExt))
        return false;
    if (!notesFile.FileExists())
        return true;
    CNotesManagerSerializer serializer(pNotesManager, notesFile.GetFullPath());
    if (!serializer.loadFromFile())
        return reportCorruptCourse(wxString::Format("The notes file '%s' cannot be read.", notesFile.GetFullName()));
    return true;
}

bool COBLFileParser::parseCourseNotesFile()
{
    return parseNotesFile(CCourseNotesManager::kCourseNotesFileExtension, m_pDataManager->getCourseNotesManager());
}

bool COBLFileParser::parseGlossaryNotesFile()
{
    return parseNotesFile(CGlossaryNotesManager::kGlossaryNotesFileExtension,
                          m_pDataManager->getGlossaryNotesManager());
}

bool COBLFileParser::parseQuorNotesFile()
{
    return parseNotesFile(CQuorNotesManager::kQuorNotesFileExtension, m_pDataManager->getQuorNotesManager());
}

bool COBLFileParser::parseUserNotesFile()
{
    return parseNotesFile(CUserNotesManager::kUserNotesFileExtension, m_pDataManager->getUserNotesManager());
}

bool COBLFileParser::parseAssessmentFiles()
{
    wxFileName courseFile;
    if (!buildDataFilePathName(courseFile, kOBLExtension))
        return false;
    CAssessmentsMgr* pAssessments = m_pDataManager->getAssessmentsMgr();
    if (!pAssessments->doGeneratedAssessmentFilesExist(courseFile.GetFullPath()))
        return true;
    if (!pAssessments->parseGeneratedOutputFiles(courseFile.GetFullPath())) {
        wxLogError("Failed to parse generated output assessment files.");
        return false;
    }
    return true;
}
