/*
 * Picks the object that reads or writes a file from the path's lower-case extension. Parser
 * lookups try their own table first and writer lookups try the handheld export first; both then
 * fall back to getFileSerializerFor, which gives out a Q2D serializer only for "q2d". Every lookup
 * starts with getLowerCaseExtension, so a path without an extension shows the message once and
 * fails. On the clipboard side, any offered text, Unicode or plain, leads to a text clipboard
 * parser. Both stored pointers are kept, not owned.
 */
#include "docmodel_serializer/SerializerManager.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>

#include "docmodel_serializer/ClipboardParser.h"
#include "docmodel_serializer/DOCFileParser.h"
#include "docmodel_serializer/EmailXMLParser.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "docmodel_serializer/PDFFileParser.h"
#include "docmodel_serializer/Q2DFileSerializer.h"
#include "docmodel_serializer/QVDFileWriter.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "velmodata/UserMessage.h"

namespace {
// An HTML file goes to the plain-text parser, so its tags end up in the document as text.
constexpr const char* kHTMLExtension = "html";
}  // namespace

void CSerializerManager::zeroInit()
{
    m_pDataManager = NULL;
    m_pAppConstants = NULL;
}

bool CSerializerManager::initialize(CDataManager* pDataManager, CAppConstantsBase* pAppConstants)
{
    m_pDataManager = pDataManager;
    m_pAppConstants = pAppConstants;
    return true;
}

bool CSerializerManager::getLowerCaseExtension(const wxString& strPath, wxString& strExt)
{
    // GetExt gives the text after the name's last dot, so "Notes.TXT" gives "txt", "a.tar.gz"
    // gives "gz" and "README" gives an empty extension, which fails below.
    strExt = wxFileName(strPath).GetExt().Lower();
    if (!strExt.empty())
        return true;
    CUserMessageSeam::show(kNoExtensionMessage, kNoExtensionCaption, wxOK | wxCENTRE);
    return false;
}

bool CSerializerManager::getFileParserFor(const wxString& strPath, CFileParser** ppParser)
{
    if (!ppParser)
        return false;
    wxString strExt;
    if (!getLowerCaseExtension(strPath, strExt))
        return false;
    CFileParser* pParser = NULL;
    // The email_xml parser is the only one also handed this manager; "pdf" leads to
    // CXpdfFileParser.
    if (strExt == CTXTFileParser::kTXTExtension || strExt == kHTMLExtension)
        pParser = new CTXTFileParser(m_pDataManager, strPath);
    else if (strExt == COBLFileParser::kOBLExtension)
        pParser = new COBLFileParser(m_pDataManager, strPath);
    else if (strExt == CPDFFileParser::kPDFExtension)
        pParser = new CXpdfFileParser(m_pDataManager, strPath);
    else if (strExt == CEmailXMLParser::kEmailXMLExtension)
        pParser = new CEmailXMLParser(this, m_pDataManager, strPath);
    else if (strExt == CDOCFileParser::kDOCExtension)
        pParser = new CDOCFileParser(m_pDataManager, strPath);
    if (pParser) {
        *ppParser = pParser;
        return true;
    }
    // Any other extension falls back to the serializer lookup, so "q2d" comes back as a
    // CQ2DFileSerializer through its parser base; an unknown extension fails there without a
    // message.
    CFileSerializer* pSerializer = NULL;
    if (!getFileSerializerFor(strPath, &pSerializer))
        return false;
    *ppParser = pSerializer;
    return true;
}

bool CSerializerManager::getFileWriterFor(const wxString& strPath, CFileWriter** ppWriter)
{
    if (!ppWriter)
        return false;
    wxString strExt;
    if (!getLowerCaseExtension(strPath, strExt))
        return false;
    // "qvd" always gets the plain database layout; no path chooses another layout here.
    if (strExt == CQVDFileWriter::kQVDExtension) {
        *ppWriter = new CQVDFileWriter(m_pDataManager, strPath, eQVDPalmDatabaseFormat);
        return true;
    }
    CFileSerializer* pSerializer = NULL;
    if (!getFileSerializerFor(strPath, &pSerializer))
        return false;
    *ppWriter = pSerializer;
    return true;
}

bool CSerializerManager::getFileSerializerFor(const wxString& strPath, CFileSerializer** ppSerializer)
{
    if (!ppSerializer)
        return false;
    wxString strExt;
    if (!getLowerCaseExtension(strPath, strExt))
        return false;
    // The extension is already lower-cased, so "Doc.Q2D" matches too.
    if (strExt != CQ2DFileSerializer::kQ2DExtension)
        return false;
    *ppSerializer = new CQ2DFileSerializer(m_pDataManager, strPath);
    return true;
}

bool CSerializerManager::getClipboardSupportedDataFormat(wxDataFormat& format)
{
    // Either text format counts, but the format handed back is always wxDF_TEXT, even when only
    // Unicode text is offered.
    if (!wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT)) &&
        !wxTheClipboard->IsSupported(wxDataFormat(wxDF_TEXT)))
        return false;
    format = wxDataFormat(wxDF_TEXT);
    return true;
}

bool CSerializerManager::getBestFittingClipboardParser(CClipboardParser** ppParser)
{
    if (!ppParser)
        return false;
    wxDataFormat format;
    if (!getClipboardSupportedDataFormat(format))
        return false;
    *ppParser = new CTXTClipboardParser(m_pDataManager);
    return *ppParser != NULL;
}
