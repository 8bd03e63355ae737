// The data manager's working folder, the extraction of a course's embedded
// files into it, the program's resource folders, a course's practice
// programs and the debug log.
//
// Extraction runs on the engine's worker thread (course media) and on the
// user-interface thread (assessment images). Neither holds the map's guard
// while it reads and writes files: each writes its copy under a fresh
// unique name, and only a complete copy is entered in the map. When both
// extract the same name at once, the first entry stays and the second
// copy is removed, so both callers get the same good file. The model lock
// is taken only briefly, to copy the location of an item, and never while
// the map's guard is held.
#include "docmodel/DataManager.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/log.h>

#include "serializer/SafeFileOutput.h"
#include "velmodata/FileUtils.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"
#include "velmodata/TextCase.h"
#include "velmodata/ThreadCopy.h"
#include "velmodata/UserMessage.h"

namespace {

const int kPrivateFileMode = 0600;
const size_t kMaxExtensionLength = 8;
const char* const kExtractedFilePrefix = "qvlink";
const char* const kPracticumsDirName = "Practicums";

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

void logCorruptDataFile(CDataManager::eLinkFileDataInfoType eType, const wxString& strName)
{
    if (eType == CDataManager::eOBLLinkFileData)
        wxLogError("ERROR: Corrupt OBL Data File.\n\nThe given name '%s' was not found in the data location list.",
                   strName);
    else
        wxLogError("ERROR: Corrupt Assessment Data File.\n\nThe given name '%s' was not found in the data "
                   "location list.",
                   strName);
}

bool isAsciiAlnum(wxUniChar ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// The title comes from the course file: it may name a file of the working
// folder only as one plain name.
bool isPlainFileName(const wxString& strName)
{
    if (strName.empty() || strName == "." || strName == "..")
        return false;
    for (wxUniChar ch : strName) {
        if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\')
            return false;
    }
    return true;
}

// The extension of an embedded name: the text after its last full stop,
// empty when it has none. Only short ASCII extensions are taken; any other
// text after a full stop (a blank, a separator, nothing) rejects the name.
bool getAcceptedExtension(const wxString& strName, wxString& strExt)
{
    const int nDot = strName.Find('.', true);
    if (nDot == wxNOT_FOUND) {
        strExt.clear();
        return true;
    }
    const wxString strCandidate = strName.Mid(static_cast<size_t>(nDot) + 1);
    if (strCandidate.empty() || strCandidate.length() > kMaxExtensionLength)
        return false;
    for (wxUniChar ch : strCandidate) {
        if (!isAsciiAlnum(ch))
            return false;
    }
    strExt = strCandidate;
    return true;
}

// "<folder><title>.<ext>", or empty when the title is not a plain name or
// the result would lie outside the folder.
wxString dataFilePathFor(const wxString& strTmpDirPath, const wxString& strTitle, const char* pszExt)
{
    if (strTmpDirPath.empty() || !isPlainFileName(strTitle))
        return wxString();
    const wxFileName folder = wxFileName::DirName(strTmpDirPath);
    const wxFileName dataFile(strTmpDirPath, strTitle + "." + pszExt);
    if (dataFile.GetPath() != folder.GetPath())
        return wxString();
    return dataFile.GetFullPath();
}

// Creates an empty private file with a name of its own in the folder; the
// name ends in ".<ext>" unless the extension is empty.
bool reserveUniqueFile(const wxString& strDirPathWithSep, const wxString& strExt, wxString& strPath)
{
    if (strDirPathWithSep.empty())
        return false;
    const wxString strSuffix = strExt.empty() ? wxString() : "." + strExt;
    std::string templ = (strDirPathWithSep + kExtractedFilePrefix + "XXXXXX" + strSuffix).utf8_string();
    const int nFd = ::mkstemps(templ.data(), static_cast<int>(strSuffix.length()));
    if (nFd < 0)
        return false;
    // mkstemps makes it 0600 already; say so rather than rely on it.
    const bool bOk = ::fchmod(nFd, kPrivateFileMode) == 0;
    ::close(nFd);
    strPath = wxString::FromUTF8(templ);
    if (!bOk) {
        ::unlink(templ.c_str());
        return false;
    }
    return true;
}

void removeFile(const wxString& strPath)
{
    if (!strPath.empty())
        ::unlink(strPath.utf8_string().c_str());
}

// A reserved file that is removed again unless it is kept.
class CReservedFile {
public:
    explicit CReservedFile(const wxString& strPath) : m_strPath(strPath) {}
    ~CReservedFile()
    {
        if (!m_bKeep)
            removeFile(m_strPath);
    }
    CReservedFile(const CReservedFile&) = delete;
    CReservedFile& operator=(const CReservedFile&) = delete;

    const wxString& path() const { return m_strPath; }
    void keep() { m_bKeep = true; }

private:
    wxString m_strPath;
    bool m_bKeep = false;
};

bool writeAll(wxOutputStream& out, const unsigned char* pData, size_t nLength)
{
    if (nLength == 0)
        return true;
    return out.Write(pData, nLength).LastWrite() == nLength && out.IsOk();
}

// Where one course item lies, copied out of the model.
struct COBLItemLocation {
    wxString m_strDataFilePath;
    int m_nOffset = 0;
    int m_nLength = 0;
};

// The course data file and the range of the first location record whose
// name equals strName regardless of letter case (Unicode case folding,
// whatever the locale). Logs the corrupt-file message and gives false
// when there is none or the course's title cannot name a file.
bool locateOBLItem(CDataManager& dm, const wxString& strName, COBLItemLocation& location)
{
    bool bFound = false;
    wxString strTitle;
    const wxString strFoldedName = CTextCase::fold(strName);
    {
        CDataManager::CModelLock lock(dm);
        for (const CDataFileLocationInfo* pInfo : *dm.getOBLDataFileLocationInfo()) {
            if (pInfo && CTextCase::fold(pInfo->getName()) == strFoldedName) {
                location.m_nOffset = pInfo->getOffset();
                location.m_nLength = pInfo->getLength();
                bFound = true;
                break;
            }
        }
        strTitle = dm.getEmbeddedFileTitle();  // already a copy of its own
    }
    if (bFound)
        location.m_strDataFilePath = dataFilePathFor(dm.getTmpDirPath(), strTitle, COBLDataFile::kDTZ_FileExtension);
    if (!bFound || location.m_strDataFilePath.empty()) {
        logCorruptDataFile(CDataManager::eOBLLinkFileData, strName);
        return false;
    }
    return true;
}

// Hands the unscrambled bytes of a course item to the sink a block at a
// time. A failed read of the data file is shown to the user; a sink that
// stops the stream is the sink's own failure and is not.
bool streamOBLItem(const COBLItemLocation& location,
                   const std::function<bool(const unsigned char*, size_t)>& sink)
{
    COBLDataFile dataFile{wxFileName(location.m_strDataFilePath)};
    bool bSinkFailed = false;
    const bool bOk =
        dataFile.streamBinaryData(location.m_nOffset, location.m_nLength, [&](unsigned char* pBlock, size_t nLength) {
            COBLSupplementalDataCodec::transformBlock(pBlock, nLength);
            bSinkFailed = !sink(pBlock, nLength);
            return !bSinkFailed;
        });
    if (!bOk && !bSinkFailed)
        CUserMessageSeam::show(dataFile.getErrorMsg(), wxString(), wxOK | wxCENTRE);
    return bOk;
}

// The folder's files in the order the directory gives them that are
// regular files the user may run.
void appendRunnableFiles(const wxString& strDirPath, wxArrayString& arrPaths)
{
    wxDir dir(strDirPath);
    if (!dir.IsOpened())
        return;
    const wxString strDirWithSep = wxFileName::DirName(strDirPath).GetPathWithSep();
    wxString strName;
    for (bool bMore = dir.GetFirst(&strName, wxString(), wxDIR_FILES); bMore; bMore = dir.GetNext(&strName)) {
        const wxString strPath = strDirWithSep + strName;
        const std::string path = strPath.utf8_string();
        struct stat info;
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0)
            arrPaths.Add(strPath);
    }
}

// The application folder, absolute, as a folder name.
wxFileName appDirName(const wxString& strAppPath)
{
    wxFileName dir = wxFileName::DirName(strAppPath);
    if (!dir.IsAbsolute())
        dir.MakeAbsolute();
    return dir;
}

}  // namespace

// ---- Working folder ------------------------------------------------------

bool CDataManager::initTmpDir()
{
    wxString strUserDirPath;
    if (!m_osSpecific.getOsTmpDirPath(m_strAppPath, strUserDirPath) || !wxFileName::DirExists(strUserDirPath))
        return false;
    // Every document empties the folder: a folder of this process's own,
    // so another running copy keeps its files.
    if (!m_processWorkDir.create(strUserDirPath))
        return false;
    m_strTmpDirPath = m_processWorkDir.getPath();
    return true;
}

wxString CDataManager::getTmpDirPath() const
{
    return m_strTmpDirPath;
}

bool CDataManager::deleteAllFilesFromTmpDir()
{
    if (m_strTmpDirPath.empty())
        return true;
    return CFileUtils::deleteAllFilesFromDirCommon(m_strTmpDirPath);
}

void CDataManager::clearLinkFileDataStore()
{
    std::lock_guard<std::mutex> guard(m_mutexLinkFileData);
    m_mapLinkFileData.clear();
    m_nLinkFileDataGeneration = getContentsGeneration();
}

bool CDataManager::enterExtractedFile(const wxString& strName, const wxString& strCopyPath, uint64_t nGeneration,
                                      wxString& strPath)
{
    std::lock_guard<std::mutex> guard(m_mutexLinkFileData);
    // Tested under the map's guard: a reset raises the generation before
    // it clears the map, so an entry made before the raise is cleared and
    // none is made after it.
    if (!isCurrentContentsGeneration(nGeneration))
        return false;
    if (m_nLinkFileDataGeneration != nGeneration) {
        m_mapLinkFileData.clear();
        m_nLinkFileDataGeneration = nGeneration;
    }
    CLinkFileDataHashMap::iterator it = m_mapLinkFileData.find(strName);
    if (it != m_mapLinkFileData.end() && wxFileName::FileExists(it->second)) {
        // Another thread finished the same name first: use its copy.
        strPath = it->second;
        return true;
    }
    m_mapLinkFileData[strName] = strCopyPath;
    strPath = strCopyPath;
    return true;
}

// ---- Embedded files ------------------------------------------------------

void CDataManager::addOBLDataFileLocation(CDataFileLocationInfo* pLocationInfo)
{
    if (!pLocationInfo)
        return;
    CModelLock lock(*this);
    m_listDataFileLocationInfo.Append(pLocationInfo);
}

bool CDataManager::getLinkFileDataStoreAsFile(eLinkFileDataInfoType eType, const wxString& strNameIn,
                                              wxString& strPath)
{
    const wxString strName = CThreadCopy::of(strNameIn);
    // The document the bytes are taken from; a reset while they are
    // copied makes the copy worthless (a review does not: it leaves the
    // document's files as they are).
    const uint64_t nGeneration = getContentsGeneration();
    {
        std::lock_guard<std::mutex> guard(m_mutexLinkFileData);
        CLinkFileDataHashMap::const_iterator it = m_mapLinkFileData.find(strName);
        if (m_nLinkFileDataGeneration == nGeneration && it != m_mapLinkFileData.end() &&
            wxFileName::FileExists(it->second)) {
            strPath = it->second;
            return true;
        }
    }

    wxString strExt;
    if (!getAcceptedExtension(strName, strExt)) {
        logCorruptDataFile(eType, strName);
        return false;
    }

    // For course media the location is checked before a file is made.
    COBLItemLocation location;
    std::vector<unsigned char> bytes;
    if (eType == eOBLLinkFileData) {
        if (!locateOBLItem(*this, strName, location))
            return false;
    } else if (!getAssessmentLinkFileData(strName, bytes)) {
        return false;
    }

    wxString strReservedPath;
    if (!reserveUniqueFile(m_strTmpDirPath, strExt, strReservedPath))
        return false;
    CReservedFile reserved(strReservedPath);
    // Written beside the reserved name and renamed over it only when
    // complete; the replaced file's 0600 mode carries over.
    CSafeFileOutput output(reserved.path(), kPrivateFileMode);
    if (!output.open())
        return false;
    wxOutputStream& out = *output.getStream();
    bool bWritten;
    if (eType == eOBLLinkFileData)
        bWritten = streamOBLItem(location, [&out](const unsigned char* pBlock, size_t nLength) {
            return writeAll(out, pBlock, nLength);
        });
    else
        bWritten = writeAll(out, bytes.data(), bytes.size());
    if (!bWritten || !output.commit())
        return false;

    wxString strUsedPath;
    if (!enterExtractedFile(strName, reserved.path(), nGeneration, strUsedPath))
        return false;
    if (strUsedPath == reserved.path())
        reserved.keep();
    strPath = strUsedPath;
    return true;
}

bool CDataManager::getOBLLinkFileData(const wxString& strName, std::vector<unsigned char>& bytes)
{
    COBLItemLocation location;
    if (!locateOBLItem(*this, strName, location))
        return false;
    std::vector<unsigned char> data;
    bool bReserved = false;
    const bool bOk = streamOBLItem(location, [&](const unsigned char* pBlock, size_t nLength) {
        // The range has been checked against the file by now.
        if (!bReserved) {
            data.reserve(static_cast<size_t>(location.m_nLength));
            bReserved = true;
        }
        data.insert(data.end(), pBlock, pBlock + nLength);
        return true;
    });
    if (!bOk)
        return false;
    bytes.swap(data);
    return true;
}

bool CDataManager::getAssessmentLinkFileData(const wxString& strName, std::vector<unsigned char>& bytes)
{
    bool bFound = false;
    int nOffset = 0;
    int nLength = 0;
    wxString strTitle;
    {
        CModelLock lock(*this);
        const CDataFileLocationInfoArray& arrLocations = m_assessmentsMgr.getDataFileLocationInfoArray();
        for (size_t i = 0; i < arrLocations.GetCount(); ++i) {
            if (arrLocations[i].getName() == strName) {
                nOffset = arrLocations[i].getOffset();
                nLength = arrLocations[i].getLength();
                bFound = true;
                break;
            }
        }
        strTitle = CThreadCopy::of(m_strEmbeddedFileTitle);
    }
    const wxString strDataFilePath =
        bFound ? dataFilePathFor(m_strTmpDirPath, strTitle, CAssessmentsADFSerializer::kExt) : wxString();
    if (strDataFilePath.empty()) {
        logCorruptDataFile(eAssessmentLinkFileData, strName);
        return false;
    }

    CFilePtr file(std::fopen(strDataFilePath.utf8_string().c_str(), "rb"));
    if (!file) {
        wxLogError("ERROR: Assessment Data File not found.");
        return false;
    }
    // Offset and length come from a file: both are checked against the
    // data file before anything is allocated.
    off_t nFileSize = -1;
    if (fseeko(file.get(), 0, SEEK_END) == 0)
        nFileSize = ftello(file.get());
    if (nFileSize < 0 || nOffset < 0 || nOffset > nFileSize || fseeko(file.get(), nOffset, SEEK_SET) != 0)
        return false;
    if (nLength < 0 || static_cast<off_t>(nLength) > nFileSize - nOffset) {
        wxLogError("ERROR: Failed to read binary data from Assessment Data File.");
        return false;
    }
    std::vector<unsigned char> data(static_cast<size_t>(nLength));
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
        wxLogError("ERROR: Failed to read binary data from Assessment Data File.");
        return false;
    }
    bytes.swap(data);
    return true;
}

// ---- Resource folders ----------------------------------------------------

wxString CDataManager::getResourcesDirPath() const
{
    wxFileName dir = appDirName(m_strAppPath);
    dir.AppendDir(kResourcesDirName);
    return dir.GetPath(wxPATH_GET_VOLUME);
}

wxString CDataManager::getResourcesImagesDirPath() const
{
    wxFileName dir = wxFileName::DirName(getResourcesDirPath());
    dir.AppendDir(kImagesDirName);
    return dir.GetPath(wxPATH_GET_VOLUME);
}

wxString CDataManager::getResourcesImageTypeDirPath(const wxString& strSubDir) const
{
    wxFileName dir = wxFileName::DirName(getResourcesImagesDirPath());
    if (!strSubDir.empty())
        dir.AppendDir(strSubDir);
    return dir.GetPath(wxPATH_GET_VOLUME);
}

// ---- Practice programs ---------------------------------------------------

bool CDataManager::getPracticumNames(wxArrayString& arrNames) const
{
    arrNames.Empty();
    if (!m_fileName.IsOk() || !m_fileName.HasName())
        return false;
    wxFileName dir = wxFileName::DirName(m_fileName.GetPath());
    dir.AppendDir(kPracticumsDirName);
    dir.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                  wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
    if (!dir.DirExists())
        return false;
    // Programs of this desktop are the files the user may execute (a
    // course's "*.exe" programs cannot run here).
    appendRunnableFiles(dir.GetPath(), arrNames);
    return true;
}

bool CDataManager::doPracticumsExist() const
{
    wxArrayString arrNames;
    return getPracticumNames(arrNames) && !arrNames.IsEmpty();
}

// ---- Debug log -----------------------------------------------------------

bool CDataManager::logToDebugFile(const wxString& strMessage) const
{
    const wxFileName logFile(appDirName(m_strAppPath).GetPath(), kLogFileName);
    CFilePtr file(std::fopen(logFile.GetFullPath().utf8_string().c_str(), "a"));
    if (!file)
        return false;
    const std::string line = strMessage.utf8_string() + "\n";
    const bool bWritten = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    return std::fclose(file.release()) == 0 && bWritten;
}
