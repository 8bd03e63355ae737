// PDF import through the PDF tools of the tools folder ("Xpdf_tools"):
// the page tool "pdftoxml" (tools/pdfpagetool) reports the document's
// properties through poppler's pdfinfo and writes one page file per PDF
// page through poppler's pdftotext; each page file is then read by a
// CXpdfPagesXMLParser, one PDF page to one page of the document.
//
// The tools folder lies beside the program, <program folder>/Xpdf_tools,
// in the build tree and in an installed tree alike (kInstalledToolsSubPath
// tells the layouts). The page files go to the
// private output folder <working folder>/Xpdf_output (0700), which is
// emptied before the import and when the parser is deleted; a folder that
// was refused (a link, another's, no working folder) is never emptied.
//
// The tools are started through the process runner (an argument vector,
// no shell, standard input /dev/null, no inherited descriptor, a time
// limit), with the PDF's absolute path. The page tool converts many pages
// per run.
//
// Runs on the user-interface thread and blocks it while the tools work.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "docmodel_serializer/XpdfInfo.h"
#include "serializer/ParserBase.h"

class CDataManager;

class CPDFFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kPDFExtension = "pdf";

    CPDFFileParser(CDataManager* pDataManager, const wxString& strPath)
        : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
    {
    }

    bool doLoad() override = 0;
    // Names the document after the PDF with the extension "pdf". PDF
    // documents keep their own pages: no virtual pages.
    bool doPostLoad() override;
};

class CXpdfFileParser : public CPDFFileParser {
public:
    static constexpr const char* kRootDirName = "Xpdf_tools";
    static constexpr const char* kXpdfOutputDirName = "Xpdf_output";
    static constexpr const char* kPageToolName = "pdftoxml";
    // The build tree has the program in build/app with Xpdf_tools (and
    // resources) beside it, its libraries in build/lib. An installed tree
    // (prefix P) keeps the program, its libraries, Xpdf_tools and
    // resources side by side in P/lib/quorvel6, and P/bin/Quorvel6 is a
    // link to that program. The program's folder is that of the real file,
    // so both find the tools beside the program; this path leads from
    // P/bin to them, for a program folder taken as the link's.
    static constexpr const char* kInstalledToolsSubPath = "../lib/quorvel6";
    static constexpr const char* kPageFileFormat = "page_%u.xml";
    // Pages converted by one run of the page tool.
    static constexpr wxUint32 kPagesPerToolRun = 1000;
    static constexpr int kInfoTimeoutMs = 90 * 1000;
    // A run of the page tool gets this plus the per-page time of each of
    // its pages.
    static constexpr int kPagesBaseTimeoutMs = 90 * 1000;
    static constexpr int kPagesPerPageTimeoutMs = 3 * 1000;

    static constexpr const char* kInfoFailedMessage = "ERROR: 1: Xpdf utility failed.";
    static constexpr const char* kPagesFailedMessage = "ERROR: 2: Xpdf utility failed.";

    CXpdfFileParser(CDataManager* pDataManager, const wxString& strPath);
    // Empties the output folder, when doPreLoad accepted it.
    ~CXpdfFileParser() override;

    void zeroInit();

    // Opens and closes the file (the tools read it), finds the folders,
    // creates the output folder (0700) and empties it. The folder must lie
    // in the working folder by an absolute path and be a real folder of
    // this user's: anything else is refused.
    bool doPreLoad() override;
    // Info, pages, then the page files; a failing tool is reported.
    bool doLoad() override;

    // The tools folder for a program folder: the first of the build-tree
    // and installed-tree places that holds the page tool, else the
    // build-tree place.
    static wxFileName findToolsDir(const wxString& strAppPath);

    const CXpdfInfo& getInfo() const { return m_info; }
    const wxFileName& getToolsDir() const { return m_toolsDir; }
    const wxFileName& getOutputDir() const { return m_outputDir; }
    wxString getPageFilePath(wxUint32 uiPage) const;

    bool runXpdfInfoUtility();
    bool runXpdfToXmlUtility();
    bool parsePageFiles();
    // Deletes the files of the output folder that doPreLoad accepted
    // (nothing before that, or after a refusal); true.
    bool emptyOutputRootDir();

private:
    wxString getPageToolPath() const;
    wxString getPdfPath() const;

    wxFileName m_toolsDir;
    wxFileName m_outputDir;
    // doPreLoad made or checked m_outputDir: only then may it be emptied.
    bool m_bOutputDirChecked = false;
    CXpdfInfo m_info;
};
