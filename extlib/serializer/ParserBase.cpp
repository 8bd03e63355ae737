/*
 * Implements the load steps of the parser bases. A file parser opens its input stream in the pre
 * step. The XML parser's load step reads that stream into a document through CXmlLoader and hands
 * the root to loadFromXML.
 */
#include "serializer/ParserBase.h"

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include "xmlload/XmlLoader.h"

CParserBase::~CParserBase() = default;

// && stops at the first failing step, so a failed pre step skips load and post; a failed post step
// fails after load has run.
bool CParserBase::load() { return doPreLoad() && doLoad() && doPostLoad(); }

bool CParserBase::doPreLoad() { return true; }

bool CParserBase::doPostLoad() { return true; }

CFileParser::CFileParser(const char* pszPath) : CFileParser(wxString(pszPath ? pszPath : "")) {}

CFileParser::CFileParser(const wxString& strPath)
{
    if (!strPath.empty())
        m_fileName.Assign(strPath);
}

CFileParser::~CFileParser() { closeInputStream(); }

bool CFileParser::doPreLoad() { return CParserBase::doPreLoad() && openInputStream(); }

bool CFileParser::openInputStream()
{
    closeInputStream();
    // A NULL or empty path never assigned m_fileName, so it is not Ok and the pre step fails here.
    if (!m_fileName.IsOk())
        return false;
    const wxString strPath = m_fileName.GetFullPath();
    if (!wxFileName::FileExists(strPath))
        return false;
    wxLogNull noLog;  // the caller reports the failure in its own words
    auto pStream = std::make_unique<wxFileInputStream>(strPath);
    if (!pStream->IsOk())
        return false;
    m_pInputStream = std::move(pStream);
    return true;
}

void CFileParser::closeInputStream() { m_pInputStream.reset(); }

bool CXMLParser::doLoad()
{
    if (!m_pInputStream)
        return false;
    m_strXMLLoadError.clear();
    wxXmlDocument doc;
    CXmlLoader loader;
    if (!loader.loadStream(*m_pInputStream, doc)) {
        m_strXMLLoadError = loader.getErrorMessage();
        return false;
    }
    // A document without a root fails without calling loadFromXML.
    wxXmlNode* pRoot = doc.GetRoot();
    return pRoot && loadFromXML(pRoot);
}
