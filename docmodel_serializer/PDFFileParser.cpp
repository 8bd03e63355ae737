/*
 * Imports a PDF by running the external page tool. doPreLoad locates the tools folder and prepares
 * a private output folder. doLoad runs the tool once for the document's properties, then in page
 * batches that write one XML file per page, and the page files are read into the model in page
 * order. The page count that the info run stores in m_info drives both the batches and the
 * reading, so the info run must come first.
 */
#include "docmodel_serializer/PDFFileParser.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/tokenzr.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/XpdfPagesXMLParser.h"
#include "velmodata/FileUtils.h"
#include "velmodata/ProcessRunner.h"
#include "velmodata/TextDecoding.h"
#include "velmodata/UserMessage.h"

namespace {

bool isExecutable(const wxString& strPath)
{
    return wxFileName::FileExists(strPath) && ::access(strPath.fn_str(), X_OK) == 0;
}

bool isRealDir(const wxString& strDir)
{
    struct stat st;
    // lstat does not follow links, so a link to a folder does not count as a real folder.
    return ::lstat(strDir.fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The output folder is ours alone: a real folder (never a link), 0700.
bool makePrivateDir(const wxString& strDir)
{
    struct stat st;
    const wxCharBuffer path = strDir.fn_str();
    if (::lstat(path, &st) == 0) {
        // An existing path that is a file, a link or another user's folder is refused rather than
        // reused.
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            return false;
        // Our own folder with wider rights is narrowed to 0700; one already at 0700 needs no
        // chmod.
        return (st.st_mode & 0777) == 0700 || ::chmod(path, 0700) == 0;
    }
    // A new folder is created with 0700, which the umask can only narrow.
    return ::mkdir(path, 0700) == 0;
}

void showError(const wxString& strText) { CUserMessageSeam::show(strText, wxString(), wxOK | wxCENTRE); }

}  // namespace

bool CPDFFileParser::doPostLoad()
{
    if (!CFileParser::doPostLoad() || !m_pDataManager)
        return false;
    wxFileName documentName(m_fileName);
    documentName.SetExt(kPDFExtension);
    m_pDataManager->setFileName(documentName);
    return true;
}

CXpdfFileParser::CXpdfFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CPDFFileParser(pDataManager, strPath)
{
    zeroInit();
}

CXpdfFileParser::~CXpdfFileParser() { emptyOutputRootDir(); }

void CXpdfFileParser::zeroInit()
{
    m_toolsDir.Clear();
    m_outputDir.Clear();
    m_bOutputDirChecked = false;
    m_info.zeroInit();
}

wxFileName CXpdfFileParser::findToolsDir(const wxString& strAppPath)
{
    // Example: for the program folder /opt/q/bin the candidates are /opt/q/bin/Xpdf_tools and,
    // once the '..' is resolved, /opt/q/lib/quorvel6/Xpdf_tools.
    wxFileName buildTree = wxFileName::DirName(strAppPath);
    buildTree.MakeAbsolute();
    buildTree.AppendDir(kRootDirName);
    wxFileName installed = wxFileName::DirName(strAppPath + wxFILE_SEP_PATH + kInstalledToolsSubPath);
    installed.MakeAbsolute();
    installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    installed.AppendDir(kRootDirName);
    for (const wxFileName& candidate : {buildTree, installed}) {
        if (isExecutable(wxFileName(candidate.GetPath(), kPageToolName).GetFullPath()))
            return candidate;
    }
    // When neither place holds the tool, the build-tree place is returned, and the first tool run
    // then fails to start.
    return buildTree;
}

wxString CXpdfFileParser::getPageToolPath() const { return wxFileName(m_toolsDir.GetPath(), kPageToolName).GetFullPath(); }

wxString CXpdfFileParser::getPdfPath() const
{
    wxFileName pdf(m_fileName);
    pdf.MakeAbsolute();
    return pdf.GetFullPath();
}

wxString CXpdfFileParser::getPageFilePath(wxUint32 uiPage) const
{
    return wxFileName(m_outputDir.GetPath(), wxString::Format(kPageFileFormat, uiPage)).GetFullPath();
}

bool CXpdfFileParser::doPreLoad()
{
    if (!m_pDataManager || !CFileParser::doPreLoad())
        return false;
    // The tools read the PDF themselves by path, so the stream opened by the base step is closed.
    closeInputStream();
    m_toolsDir = findToolsDir(m_pDataManager->getAppPath());
    const wxString strTmpDir = m_pDataManager->getTmpDirPath();
    m_outputDir = wxFileName::DirName(strTmpDir + kXpdfOutputDirName);
    // A relative folder would be one of whatever the current folder is.
    m_bOutputDirChecked = false;
    if (strTmpDir.empty() || !m_outputDir.IsAbsolute() || !makePrivateDir(m_outputDir.GetPath())) {
        showError(wxString("ERROR: Failed to create temporary output ") + "directory: " + m_outputDir.GetPath());
        return false;
    }
    // Set only after every check passed; emptyOutputRootDir and the destructor empty the folder
    // only while this is true.
    m_bOutputDirChecked = true;
    // Page files left by an earlier import are deleted so they cannot be read as this document's
    // pages.
    return emptyOutputRootDir();
}

bool CXpdfFileParser::doLoad()
{
    if (!runXpdfInfoUtility()) {
        showError(kInfoFailedMessage);
        return false;
    }
    if (!runXpdfToXmlUtility()) {
        showError(kPagesFailedMessage);
        return false;
    }
    return parsePageFiles();
}

bool CXpdfFileParser::runXpdfInfoUtility()
{
    const wxString strPdf = getPdfPath();
    if (!wxFileName::FileExists(strPdf))
        return false;
    const CProcessResult result = CProcessRunner::run({getPageToolPath(), "--info", strPdf}, kInfoTimeoutMs,
                                                      CProcessRunner::kDefaultMaxOutput, false);
    if (!result.succeeded())
        return false;
    const wxArrayString arrLines =
        wxStringTokenize(CTextDecoding::decodeBytes(result.m_strOutput), "\n", wxTOKEN_RET_EMPTY_ALL);
    CXpdfInfoParser parser(arrLines, &m_info);
    return parser.load();
}

bool CXpdfFileParser::runXpdfToXmlUtility()
{
    const wxString strPdf = getPdfPath();
    if (!wxFileName::FileExists(strPdf))
        return false;
    const wxString strTool = getPageToolPath();
    const wxUint64 uiCount = m_info.m_uiPageCount;
    // Example: 2500 pages give runs 1–1000, 1001–2000 and 2001–2500, the last with 90000 + 500 ×
    // 3000 = 1590000 ms; zero pages give no run and success.
    for (wxUint64 uiFirst = 1; uiFirst <= uiCount; uiFirst += kPagesPerToolRun) {
        const wxUint64 uiLast = std::min<wxUint64>(uiCount, uiFirst + kPagesPerToolRun - 1);
        const int nTimeoutMs = kPagesBaseTimeoutMs + static_cast<int>(uiLast - uiFirst + 1) * kPagesPerPageTimeoutMs;
        const CProcessResult result = CProcessRunner::run(
            {strTool, "--pages", "-f", wxString::Format("%llu", static_cast<unsigned long long>(uiFirst)), "-l",
             wxString::Format("%llu", static_cast<unsigned long long>(uiLast)), strPdf, m_outputDir.GetPath()},
            nTimeoutMs, CProcessRunner::kDefaultMaxOutput, false);
        // A tool that could not be started is reported here with its path, ahead of the general
        // message doLoad shows.
        if (!result.m_bStarted) {
            showError("Failed to parse PDF file \n'" + strTool + "'");
            return false;
        }
        // A tool that fails or hangs leaves pages missing: say so here
        // rather than fail later without a word.
        if (!result.succeeded())
            return false;
    }
    return true;
}

bool CXpdfFileParser::parsePageFiles()
{
    // Page files are read as page_1.xml, page_2.xml and onward, and the first one that fails to
    // load ends the import; uiPage != 0 stops the loop should the 32-bit counter wrap.
    for (wxUint32 uiPage = 1; uiPage <= m_info.m_uiPageCount && uiPage != 0; ++uiPage) {
        CXpdfPagesXMLParser parser(m_pDataManager, getPageFilePath(uiPage));
        if (!parser.load())
            return false;
    }
    return true;
}

bool CXpdfFileParser::emptyOutputRootDir()
{
    // Only the folder that doPreLoad made or checked, and only while it is
    // still a real folder: emptying through a link would delete the files
    // of wherever it points.
    if (m_bOutputDirChecked && m_outputDir.IsOk() && isRealDir(m_outputDir.GetPath()))
        CFileUtils::deleteAllFilesFromDirCommon(m_outputDir.GetPath());
    return true;
}
