/*
 * Turns the add-in's mail XML into document data. loadFromXML first records every attachment path,
 * then numbers and parses each mail_item in order. For each mail, parseMailItemNode adds an e-mail
 * item node and walks its children, adding bold labels and text through the character parser.
 * Bodies go through parseEmailTextBodyCommon: it cleans the text, splits off quoted messages,
 * writes a temporary file and reads that file back with the markup parser. Attachments are checked
 * by readableAttachmentPath and loaded by the parser the serializer manager picks; the destructor
 * deletes files using the recorded paths.
 */
#include "docmodel_serializer/EmailXMLParser.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include "docmodel/DataManager.h"
#include "docmodel/EmailItemAttachment.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/EmailHtmlBody.h"
#include "docmodel_serializer/SerializerManager.h"
#include "docmodel_serializer/TXTMarkupFileParser.h"
#include "velmodata/FileUtils.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/VelmoColours.h"
#include "velmodata/XdgDirs.h"
#include "velmodata/wxXMLUtils.h"

namespace {

const wxChar kLinkNeutraliser = 0x2039;  // SINGLE LEFT-POINTING ANGLE QUOTATION MARK
const char* const kOriginalMessage = "Original Message";
const char* const kKeptHeaderPrefixes[] = {"From:", "Date:", "Subject:"};

// Only ASCII whitespace counts, so a non-breaking or other Unicode space survives trimming.
bool isAsciiSpace(wxChar ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// The element's text: its text and CDATA children, in order.
wxString elementText(const wxXmlNode* pNode)
{
    wxString strText;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        // Child elements and their text are left out: for <a>x<b>y</b>z</a> the result is "xz".
        if (pChild->GetType() == wxXML_TEXT_NODE || pChild->GetType() == wxXML_CDATA_SECTION_NODE)
            strText += pChild->GetContent();
    }
    return strText;
}

wxString trimmedBothEnds(const wxString& str)
{
    size_t nStart = 0;
    size_t nEnd = str.length();
    while (nStart < nEnd && isAsciiSpace(str[nStart]))
        ++nStart;
    while (nEnd > nStart && isAsciiSpace(str[nEnd - 1]))
        --nEnd;
    // An all-space string leaves nStart equal to nEnd, which gives an empty result.
    return str.Mid(nStart, nEnd - nStart);
}

bool isDashOrSpace(const wxString& str)
{
    for (wxChar ch : str) {
        if (ch != '-' && !isAsciiSpace(ch))
            return false;
    }
    // An empty string passes, so the caller must make sure each side is non-empty.
    return true;
}

// ^[-[:space:]]+Original Message[-[:space:]]+$
bool isOriginalMessageLine(const wxString& strLine)
{
    const size_t nPos = strLine.find(kOriginalMessage);
    // Only the first occurrence is tested; a position of 0 means nothing comes before the phrase,
    // and the pattern needs at least one character there.
    if (nPos == wxString::npos || nPos == 0)
        return false;
    const size_t nAfter = nPos + wxStrlen(kOriginalMessage);
    // Example: "-- Original Message --" has nPos 3, nAfter 19 and length 22, so both sides are
    // tested; "-- Original Message" stops here.
    if (nAfter >= strLine.length())
        return false;
    return isDashOrSpace(strLine.Left(nPos)) && isDashOrSpace(strLine.Mid(nAfter));
}

bool isKeptHeaderLine(const wxString& strLine)
{
    for (const char* pszPrefix : kKeptHeaderPrefixes) {
        // Matching is case sensitive and anchored at the start, so "from:" is dropped.
        if (strLine.StartsWith(pszPrefix))
            return true;
    }
    return false;
}

// The file name after the last separator of either kind: the add-in may
// run where '\\' separates folders.
wxString baseName(const wxString& strPath)
{
    // "C:\\mail\\a.pdf" and "dir/a.pdf" both give "a.pdf"; a path ending in a separator gives an
    // empty name.
    const size_t nSlash = strPath.find_last_of("/\\");
    return nSlash == wxString::npos ? strPath : strPath.Mid(nSlash + 1);
}

// The real path (links resolved); empty when it cannot be had.
wxString realPath(const wxString& strPath)
{
    char szResolved[PATH_MAX];
    // realpath needs the path to exist, so a missing file or folder yields an empty string, and
    // callers treat that as a mismatch.
    if (strPath.empty() || !::realpath(strPath.fn_str(), szResolved))
        return wxString();
    return wxString(szResolved, *wxConvFileName);
}

}  // namespace

CEmailXMLParser::CEmailXMLParser(CSerializerManager* pSerializerManager, CDataManager* pDataManager,
                                 const wxString& strPath)
    : CXMLParser(strPath), CDataManagerSerializerBase(pDataManager), m_pSerializerManager(pSerializerManager)
{
    // This calls the class's own zeroInit, which hides the base one, so the data manager stored by
    // the base constructor is kept.
    zeroInit();
}

CEmailXMLParser::~CEmailXMLParser() { deleteExportFiles(); }

void CEmailXMLParser::zeroInit()
{
    m_strVersion.clear();
    m_labelStyle.zeroInit();
    // Every label word is created with a pointer to this one bold style.
    m_labelStyle.setFlag(eStyleBold, true);
    m_pEmailItemNode = NULL;
}

wxString CEmailXMLParser::getAddinExportDir()
{
    return CXdgDirs::getDataHome() + wxFILE_SEP_PATH + kAddinDataDirName + wxFILE_SEP_PATH + kAddinExportDirName;
}

bool CEmailXMLParser::doPreLoad()
{
    if (!m_pDataManager || !CXMLParser::doPreLoad())
        return false;
    // The active list is switched here, before any mail is added.
    m_pDataManager->setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    return true;
}

bool CEmailXMLParser::doPostLoad()
{
    if (!CXMLParser::doPostLoad() || !m_pDataManager)
        return false;
    wxFileName documentName;
    // Only a name is set, with no folder, so the document is not tied to the XML file's location.
    documentName.SetName(kDocumentName);
    m_pDataManager->setFileName(documentName);
    return true;
}

bool CEmailXMLParser::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pDataManager || !CwxXMLUtils::isElementNamed(pNode, kMailItemsElementName))
        return false;
    // The paths are recorded before any mail is parsed, so the destructor's clean-up covers every
    // attachment even if a mail fails partway.
    rememberNamedFiles(pNode);
    // Mails are numbered from 0 in file order; only mail_item elements advance the count.
    wxUint32 uiMailNumber = 0;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (CwxXMLUtils::isElementNamed(pChild, kVersionElementName)) {
            m_strVersion = elementText(pChild);
        } else if (CwxXMLUtils::isElementNamed(pChild, kMailItemElementName)) {
            // A failed mail stops the load; the mails already added stay in the document.
            if (!parseMailItemNode(pChild, uiMailNumber++))
                return false;
        }
    }
    return true;
}

bool CEmailXMLParser::addLabel(const char* pszLabel)
{
    return m_pDataManager->addData(new CDITWord(wxString(pszLabel), &m_labelStyle)) != NULL;
}

bool CEmailXMLParser::addText(const wxString& strText)
{
    // Each piece of text is parsed separately by a new CCharacterParser.
    CCharacterParser parser(m_pDataManager, strText);
    return parser.load();
}

bool CEmailXMLParser::parseMailItemNode(const wxXmlNode* pNode, wxUint32 uiMailNumber)
{
    if (!CwxXMLUtils::isElementNamed(pNode, kMailItemElementName))
        return false;
    // The node is stored so that attachments added later in this mail refer to this mail's item.
    m_pEmailItemNode = m_pDataManager->addData(new CDITEmailItem(uiMailNumber));
    if (!m_pEmailItemNode)
        return false;
    // Bodies are handled in element order. A text body that is only whitespace does not count. At
    // most one HTML body is used, and only if no non-blank text body came before it.
    bool bHasTextBody = false;
    bool bHasHtmlBody = false;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& strName = pChild->GetName();
        bool bOk = true;
        if (strName == kSenderNameElementName) {
            bOk = addLabel("from") && addText(": " + elementText(pChild) + "\n");
        } else if (strName == kReceivedDateInfoElementName) {
            // Example: a date D and a time T give ": D T"; a time alone gives ": T".
            wxString strLine = ": ";
            for (const wxXmlNode* pPart = pChild->GetChildren(); pPart; pPart = pPart->GetNext()) {
                if (CwxXMLUtils::isElementNamed(pPart, kDateElementName))
                    strLine += elementText(pPart) + " ";
                else if (CwxXMLUtils::isElementNamed(pPart, kTimeElementName))
                    strLine += elementText(pPart);
            }
            bOk = addLabel("date") && addText(strLine + "\n");
        } else if (strName == kSubjectElementName) {
            bOk = addLabel("subject") && addText(": " + elementText(pChild) + "\n");
            // The attachment names are listed right after the subject, taken from the first
            // attachments element that follows it.
            for (const wxXmlNode* pLater = pChild->GetNext(); bOk && pLater; pLater = pLater->GetNext()) {
                if (!CwxXMLUtils::isElementNamed(pLater, kAttachmentsElementName))
                    continue;
                for (const wxXmlNode* pAttachment = pLater->GetChildren(); bOk && pAttachment;
                     pAttachment = pAttachment->GetNext()) {
                    if (CwxXMLUtils::isElementNamed(pAttachment, kAttachmentElementName))
                        bOk = addLabel("attachment") && addText(": " + baseName(elementText(pAttachment)) + "\n");
                }
                // Only that first later attachments element is listed; the outer loop still
                // reaches it to load the files.
                break;
            }
        } else if (strName == kTextBodyElementName) {
            const wxString strBody = elementText(pChild);
            if (!trimmedBothEnds(strBody).empty()) {
                bHasTextBody = true;
                bOk = parseEmailTextBodyCommon(strBody);
            }
        } else if (strName == kHtmlBodyElementName) {
            if (!bHasTextBody && !bHasHtmlBody) {
                bHasHtmlBody = true;
                wxString strText;
                // Without a display there is no layout: the HTML body adds
                // nothing then.
                if (CEmailHtmlBody::convertToText(elementText(pChild), strText))
                    bOk = parseEmailTextBodyCommon(strText);
            }
        } else if (strName == kAttachmentsElementName) {
            // Each named file is loaded here; the names were already listed under the subject.
            for (const wxXmlNode* pAttachment = pChild->GetChildren(); bOk && pAttachment;
                 pAttachment = pAttachment->GetNext()) {
                if (CwxXMLUtils::isElementNamed(pAttachment, kAttachmentElementName))
                    bOk = parseAttachmentNode(pAttachment);
            }
        }
        if (!bOk)
            return false;
    }
    return true;
}

void CEmailXMLParser::neutraliseLinkMarkup(wxString& strText)
{
    const wxString strMarkup("<link");
    // Replacing one character keeps the length, so positions stay valid. Resuming at nPos + 1 also
    // finds the next match, so "<link<link" loses both '<'.
    for (size_t nPos = strText.find(strMarkup); nPos != wxString::npos; nPos = strText.find(strMarkup, nPos + 1))
        strText[nPos] = kLinkNeutraliser;
}

bool CEmailXMLParser::parseEmbeddedMessages(const wxString& strBody, CEmbeddedMessageArray& arrMessages)
{
    arrMessages.clear();
    CEmbeddedMessage current;
    bool bHeaderMode = false;
    size_t nStart = 0;
    const size_t nLength = strBody.length();
    // Using <= reads the text after the last '\n'; a body that ends in '\n' adds one final empty
    // line.
    while (nStart <= nLength) {
        size_t nEnd = strBody.find('\n', nStart);
        if (nEnd == wxString::npos)
            nEnd = nLength;
        // nStart moves past the '\n' to the next line; after the last line it passes nLength and
        // the loop ends.
        wxString strLine = trimmedBothEnds(strBody.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
        size_t nQuote = 0;
        // Leading quote marks and spaces are removed, so "> > From: A" becomes "From: A".
        while (nQuote < strLine.length() && (strLine[nQuote] == ' ' || strLine[nQuote] == '>'))
            ++nQuote;
        strLine.erase(0, nQuote);

        // A separator line closes the current message, even an empty first one, and starts a
        // header that begins with the separator.
        if (isOriginalMessageLine(strLine)) {
            arrMessages.push_back(current);
            current = CEmbeddedMessage();
            current.m_strHeader = "\n" + strLine;
            bHeaderMode = true;
        } else if (!bHeaderMode) {
            current.m_strText += strLine + "\n";
        } else if (strLine.empty()) {
            bHeaderMode = false;
        } else if (isKeptHeaderLine(strLine)) {
            // Header lines other than From, Date and Subject are dropped.
            current.m_strHeader += "\n" + strLine;
        }
    }
    // The last message is always pushed, so the array is never empty. Example: "Hi\n--- Original
    // Message ---\nFrom: A\nTo: B\n\nold" gives two messages. The first has the text "Hi\n". The
    // second has the header "\n--- Original Message ---\nFrom: A" and the text "old\n".
    arrMessages.push_back(current);
    return true;
}

bool CEmailXMLParser::parseEmailTextBodyCommon(const wxString& strBody)
{
    CQVFormattingUtils utils;
    wxString strText = strBody;
    if (!utils.replaceUnsupportedCharacters(strText))
        return false;
    // This must come before the URL and mailto rewrites, which insert their own link markup;
    // afterwards only that markup still reads as a link.
    neutraliseLinkMarkup(strText);

    CEmbeddedMessageArray arrMessages;
    if (!parseEmbeddedMessages(strText, arrMessages))
        return false;
    wxString strJoined;
    for (CEmbeddedMessage& message : arrMessages) {
        // Lines are joined within each message, so a header never merges into text.
        if (!utils.joinLines(message.m_strText, true))
            return false;
        strJoined += message.m_strHeader + "\n" + message.m_strText + "\n";
    }
    if (!utils.removeMultipleNewlines(strJoined) || !utils.replaceNonSchema_www_URLMatch(strJoined) ||
        !utils.replaceSchemaURLMatch(strJoined) || !utils.replaceMailtoMatch(strJoined))
        return false;

    // One temporary file path is used for every body; each body is read back before the next one
    // overwrites it.
    const wxString strTmpFile = m_pDataManager->getTmpDirPath() + kTextBodyFileName;
    // An empty working-folder path is refused, which keeps the file from being written at a bare
    // relative name.
    if (m_pDataManager->getTmpDirPath().empty() ||
        !CXdgDirs::writeFileAtomically(strTmpFile, strJoined.utf8_string(), 0600))
        return false;

    // A delimiter line is added before each body.
    if (!addText(wxString(kDelimiter) + "\n"))
        return false;
    CTXTMarkupFileParser markupParser(m_pDataManager, strTmpFile);
    return markupParser.load() && addText("\n\n");
}

wxString CEmailXMLParser::readableAttachmentPath(const wxString& strNamed) const
{
    wxFileName xmlFile(m_fileName);
    xmlFile.MakeAbsolute();
    // The XML file's folder is resolved to its real path; relative attachment names are made
    // absolute against that folder.
    const wxString strXmlDir = realPath(xmlFile.GetPath());
    wxFileName attachment(strNamed);
    if (!attachment.IsAbsolute())
        attachment.MakeAbsolute(xmlFile.GetPath());
    // The attachment is refused if the XML folder has no real path, if the name is not plain, if
    // its extension is e-mail XML in any case, or if its real parent folder differs. So
    // "sub/x.pdf" and "../x.pdf" are refused.
    if (strXmlDir.empty() || !CFileUtils::isPlainFileName(attachment.GetFullName()) ||
        attachment.GetExt().Lower() == kEmailXMLExtension || realPath(attachment.GetPath()) != strXmlDir)
        return wxString();
    // A link that leads out of the folder counts as out of it.
    const wxString strReal = realPath(attachment.GetFullPath());
    // A file that does not exist has an empty real path, passes this test, and is left to the
    // parser.
    if (!strReal.empty() && wxFileName(strReal).GetPath() != strXmlDir)
        return wxString();
    return attachment.GetFullPath();
}

bool CEmailXMLParser::parseAttachmentNode(const wxXmlNode* pNode)
{
    const wxString strNamed = elementText(pNode);
    const wxString strPath = readableAttachmentPath(strNamed);
    // An attachment that is refused, or that has no parser, is skipped without failing the mail.
    if (strPath.empty() || !m_pSerializerManager)
        return true;
    CFileParser* pRawParser = NULL;
    if (!m_pSerializerManager->getFileParserFor(strPath, &pRawParser) || !pRawParser)
        return true;
    // The unique_ptr owns the parser from here on, so every return deletes it.
    std::unique_ptr<CFileParser> pParser(pRawParser);

    if (!m_pDataManager->addData(new CDITEmailItemAttachmentAnnounce) ||
        !m_pDataManager->addData(new CDITEmailItemAttachmentSkip))
        return false;
    unsigned int uiIndex = 0;
    // appendEmailItemAttachment reports the new attachment's index in uiIndex; the info-reference
    // item stores it.
    if (!m_pDataManager->getEmailItemAttachmentManager()->appendEmailItemAttachment(
            new CEmailItemAttachment(wxFileName(strPath), m_pEmailItemNode), uiIndex) ||
        !m_pDataManager->addData(new CDITEmailItemAttachmentInfoRef(uiIndex)))
        return false;
    const wxString strDelimiterLine = wxString("\n") + kDelimiter + "\n";
    if (!addText(strDelimiterLine) || !addLabel("attachment") || !addText(": " + baseName(strPath) + "\n\n"))
        return false;
    // A failing attachment parser fails the whole load, unlike an attachment that has no parser.
    if (!pParser->load())
        return false;
    return addText(strDelimiterLine);
}

void CEmailXMLParser::rememberNamedFiles(const wxXmlNode* pRoot)
{
    // The list is cleared first, so a second load does not repeat entries.
    m_arrNamedFiles.clear();
    for (const wxXmlNode* pMail = pRoot->GetChildren(); pMail; pMail = pMail->GetNext()) {
        if (!CwxXMLUtils::isElementNamed(pMail, kMailItemElementName))
            continue;
        for (const wxXmlNode* pChild = pMail->GetChildren(); pChild; pChild = pChild->GetNext()) {
            if (!CwxXMLUtils::isElementNamed(pChild, kAttachmentsElementName))
                continue;
            for (const wxXmlNode* pAttachment = pChild->GetChildren(); pAttachment; pAttachment = pAttachment->GetNext()) {
                if (CwxXMLUtils::isElementNamed(pAttachment, kAttachmentElementName))
                    m_arrNamedFiles.Add(elementText(pAttachment));
            }
        }
    }
}

void CEmailXMLParser::deleteExportFiles()
{
    // A parser with no valid file name has nothing to delete.
    if (!m_fileName.IsOk())
        return;
    wxFileName xmlFile(m_fileName);
    xmlFile.MakeAbsolute();
    const wxString strExportDir = realPath(getAddinExportDir());
    // Nothing is deleted unless the real folder of the XML file is the real export folder.
    if (strExportDir.empty() || realPath(xmlFile.GetPath()) != strExportDir)
        return;
    wxArrayString arrFiles = m_arrNamedFiles;
    // The XML file itself is removed along with its attachments.
    arrFiles.Add(xmlFile.GetFullPath());
    for (const wxString& strNamed : arrFiles) {
        wxFileName file(strNamed);
        if (!file.IsAbsolute())
            file.MakeAbsolute(xmlFile.GetPath());
        // Each target must be a plain name whose real parent folder is the export folder; "sub/x"
        // or "../x" is kept.
        if (!CFileUtils::isPlainFileName(file.GetFullName()) || realPath(file.GetPath()) != strExportDir)
            continue;
        // Files and links only; a link is removed, never followed.
        struct stat st;
        const wxCharBuffer path = file.GetFullPath().fn_str();
        // lstat describes a link, not its target, so unlink removes the link and leaves the
        // target. Folders and other kinds of files are kept.
        if (::lstat(path, &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(path);
    }
}
