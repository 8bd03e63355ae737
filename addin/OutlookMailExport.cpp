/*
 * Builds the XML file of the selected Outlook mails and the export folder that holds it together
 * with each mail's attachments. prepareExportDir creates the folder under the data home, restricts
 * its mode and removes its files. writeMailItemsXML then walks the selection, turns each mail into
 * an element through createMailItemElement and saveAttachments, and writes the finished document
 * to the export file. Each attachment's file name first passes through plainAttachmentName, which
 * strips path parts and unwanted characters and bounds the length. It then passes through
 * claimName, which keeps it unique within one export; the XML file's own name is reserved from the
 * start.
 */
#include "addin/OutlookMailExport.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "addin/AddinFiles.h"
#include "addin/AddinPlatform.h"
#include "addin/HostText.h"
#include "addin/HyperlinkFields.h"
#include "addin/platform/ComPtr.h"

// The %s receives the cleaned name, not the host's raw one.
const char* const COutlookMailExport::kSaveAttachmentMessage = "Failed to save attachment '%s' as file.";

namespace {
// Used when cleaning leaves nothing usable or when the stem would be cut to nothing.
const char* const kFallbackAttachmentName = "attachment";
// Counted in characters after the dot; a longer tail stays part of the stem.
const size_t kMaxExtensionLength = 16;

// Element helpers of the export: the add-in links against none of the
// reader's libraries.
wxXmlNode* createElement(const char* pszName) { return new wxXmlNode(wxXML_ELEMENT_NODE, pszName); }

wxXmlNode* createTextElement(const char* pszName, const wxString& strText)
{
    wxXmlNode* pElement = createElement(pszName);
    pElement->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), CHostText::xmlText(strText)));
    return pElement;
}

// Appends after pTail (the last child, or NULL) and gives the new last
// child: the toolkit's AddChild walks the whole list every time.
wxXmlNode* appendAfter(wxXmlNode* pParent, wxXmlNode* pTail, wxXmlNode* pChild)
{
    if (pTail)
        pParent->InsertChildAfter(pChild, pTail);
    else
        pParent->AddChild(pChild);
    return pChild;
}

wxXmlNode* createDateInfoElement(const char* pszName, Outlook::DATE date)
{
    // A value outside the calendar gives empty texts, not a failed export.
    wxString strDate, strTime;
    CHostText::formatDate(date, &strDate);
    CHostText::formatTime(date, &strTime);
    wxXmlNode* pElement = createElement(pszName);
    wxXmlNode* pTail = appendAfter(pElement, nullptr, createTextElement(COutlookMailExport::kDateElementName, strDate));
    appendAfter(pElement, pTail, createTextElement(COutlookMailExport::kTimeElementName, strTime));
    return pElement;
}

// Converts only when the host call succeeded; on failure *pstrText keeps its previous value.
bool readText(HRESULT hr, const std::u16string& strHost, wxString* pstrText)
{
    if (hrFailed(hr))
        return false;
    *pstrText = CHostText::fromUtf16(strHost);
    return true;
}

// Length in UTF-8 bytes, the measure that kMaxNameBytes bounds.
size_t utf8Length(const wxString& str) { return str.utf8_str().length(); }

// "name.ext" as "name" and ".ext"; a name that only begins with a dot, or
// whose extension is long or holds a blank, has none.
void splitExtension(const wxString& strName, wxString* pstrStem, wxString* pstrExtension)
{
    // Examples: for "report.pdf", nDot is 6 and the length minus nDot is 4, within 17, giving
    // "report" and ".pdf". For ".profile", nDot is 0, so there is no extension. For "a.b c", the
    // blank after the dot keeps the name whole.
    const size_t nDot = strName.rfind('.');
    if (nDot == wxString::npos || nDot == 0 || strName.length() - nDot > kMaxExtensionLength + 1 ||
        strName.find(' ', nDot) != wxString::npos) {
        *pstrStem = strName;
        pstrExtension->clear();
        return;
    }
    *pstrStem = strName.Left(nDot);
    *pstrExtension = strName.Mid(nDot);
}

std::string fileSystemName(const wxString& strPath)
{
    // A buffer without data becomes an empty string rather than being read.
    const wxCharBuffer bytes = strPath.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}
}  // namespace

bool COutlookMailExport::getExportDir(wxString* pstrDir) const
{
    // Without a data home folder there is no export folder, and every caller in this file treats
    // that as failure.
    const wxString strDataHome = CAddinPlatform::folders().getDataHome();
    if (strDataHome.empty()) {
        pstrDir->clear();
        return false;
    }
    *pstrDir = strDataHome + "/" + kAppFolderName + "/" + kExportDirName;
    return true;
}

bool COutlookMailExport::setExportFileName(wxString* pstrPath) const
{
    wxString strDir;
    if (!getExportDir(&strDir))
        return false;
    *pstrPath = strDir + "/" + kExportFileName;
    return true;
}

bool COutlookMailExport::prepareExportDir()
{
    wxString strDir;
    if (!getExportDir(&strDir) || !CAddinFiles::makeDirs(strDir))
        return false;
    ::chmod(fileSystemName(strDir).c_str(), CAddinFiles::kPrivateDirMode);
    return clearExportDir(strDir);
}

bool COutlookMailExport::clearExportDir(const wxString& strDir)
{
    const std::string strPath = fileSystemName(strDir);
    DIR* pDir = ::opendir(strPath.c_str());
    // A folder that cannot be opened counts as already empty.
    if (!pDir)
        return true;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName == "." || strName == "..")
            continue;
        // Subfolders stay; files and links are unlinked, and an entry that lstat cannot read is
        // left in place.
        const std::string strEntry = strPath + "/" + strName;
        struct stat info;
        // A link is removed itself, never what it points to.
        if (::lstat(strEntry.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(strEntry.c_str());
    }
    ::closedir(pDir);
    return true;
}

// Rewrites the text body's hyperlink fields through CHyperlinkFields and always reports success.
bool COutlookMailExport::convertHyperlinkFields(wxString* pstrBody)
{
    *pstrBody = CHyperlinkFields::rewrite(*pstrBody);
    return true;
}

wxString COutlookMailExport::plainAttachmentName(const wxString& strFileName)
{
    // Outlook's names may carry either kind of separator.
    wxString strName = strFileName.AfterLast('/').AfterLast('\\');
    wxString strClean;
    // Drops control characters below 0x20, DEL and any character that CHostText::isXmlChar
    // rejects.
    for (wxUniChar c : strName) {
        if (c >= 0x20 && c != 0x7f && CHostText::isXmlChar(c.GetValue()))
            strClean += c;
    }
    // Trimming after cleaning sends a name made only of blanks to the fallback.
    strClean.Trim(true).Trim(false);
    // "." and ".." would name the folder itself or its parent.
    if (strClean.empty() || strClean == "." || strClean == "..")
        return kFallbackAttachmentName;
    if (utf8Length(strClean) <= kMaxNameBytes)
        return strClean;
    wxString strStem, strExtension;
    splitExtension(strClean, &strStem, &strExtension);
    // One cut at the byte limit, then back to the start of the character
    // it fell in: a hostile name may be megabytes long.
    static_assert((kMaxExtensionLength + 1) * 4 < kMaxNameBytes, "an extension leaves room for a stem");
    // The stem gets the bytes that the extension leaves. The static_assert keeps that positive for
    // any extension splitExtension accepts, at up to four bytes per character.
    const size_t nStemBytes = kMaxNameBytes - utf8Length(strExtension);
    const wxScopedCharBuffer stem = strStem.utf8_str();
    size_t nCut = std::min(nStemBytes, stem.length());
    // Steps back over continuation bytes (10xxxxxx) so that the cut lands on a lead byte. For
    // example, if byte nCut is the second byte of "é", nCut moves back one and "é" is dropped
    // whole.
    while (nCut > 0 && nCut < stem.length() && (static_cast<unsigned char>(stem.data()[nCut]) & 0xC0) == 0x80)
        --nCut;
    if (nCut == 0)
        return kFallbackAttachmentName;
    // The extension is kept whole; only the stem is shortened.
    return wxString::FromUTF8(stem.data(), nCut) + strExtension;
}

wxString COutlookMailExport::claimName(const wxString& strPlainName)
{
    wxString strName = strPlainName;
    // The first taker keeps the plain name. Later ones get " (2)", " (3)" and so on before the
    // extension, for example "a.pdf" and then "a (2).pdf".
    if (m_usedNames.count(strName)) {
        wxString strStem, strExtension;
        splitExtension(strPlainName, &strStem, &strExtension);
        for (unsigned n = 2; m_usedNames.count(strName); ++n)
            strName = wxString::Format("%s (%u)%s", strStem, n, strExtension);
    }
    m_usedNames.insert(strName);
    return strName;
}

bool COutlookMailExport::writeMailItemsXML(Outlook::ISelection* pSelection)
{
    // Names are reset for each export, and the XML file's own name is reserved so that no
    // attachment can take it.
    m_usedNames.clear();
    m_usedNames.insert(kExportFileName);

    // The unique_ptr owns the whole tree, so each early return frees the part already built.
    auto pDocument = std::make_unique<wxXmlDocument>();
    pDocument->SetVersion("1.0");
    pDocument->SetFileEncoding("utf-8");
    wxXmlNode* pRoot = createElement(kMailItemsElementName);
    pDocument->SetRoot(pRoot);
    wxXmlNode* pTail = appendAfter(pRoot, nullptr, createTextElement(kVersionElementName, kVersion));

    // The count is read anew before each item: the selection may change.
    for (long i = 1;; ++i) {
        long nCount = 0;
        if (hrFailed(pSelection->get_Count(&nCount)))
            return false;
        // Selection items are numbered from 1.
        if (i > nCount)
            break;
        CComPtr<IDispatch> pItem;
        // A failed Item call ends the whole export.
        if (hrFailed(pSelection->Item(CVariant::fromLong(static_cast<std::int32_t>(i)), pItem.put()))) {
            pItem.detach();
            return false;
        }
        // Meeting requests, contacts and reports are no mails: skipped.
        CComPtr<Outlook::IMailItem> pMail = queryInterface<Outlook::IMailItem>(pItem.get(), Outlook::IID_MailItem);
        if (!pMail)
            continue;
        wxXmlNode* pMailElement = createMailItemElement(pMail.get());
        // Null means a property could not be read or an attachment could not be saved; either way
        // the export stops.
        if (!pMailElement)
            return false;
        pTail = appendAfter(pRoot, pTail, pMailElement);
    }

    wxString strPath, strDir;
    // makeDirs runs again before the file is written.
    if (!setExportFileName(&strPath) || !getExportDir(&strDir) || !CAddinFiles::makeDirs(strDir))
        return false;
    // The file is written only after the whole document has been serialised into memory.
    wxMemoryOutputStream buffer;
    if (!pDocument->Save(buffer))
        return false;
    std::string bytes(buffer.GetSize(), '\0');
    // CopyTo is skipped for an empty buffer.
    if (!bytes.empty())
        buffer.CopyTo(bytes.data(), bytes.size());
    return CAddinFiles::writeFileAtomically(strPath, bytes);
}

wxXmlNode* COutlookMailExport::createMailItemElement(Outlook::IMailItem* pMail)
{
    std::u16string strHost;
    wxString strSenderName, strTo, strCc, strSubject, strBody, strHtmlBody, strOutlookVersion;
    long nInternalVersion = 0;
    Outlook::DATE receivedTime = 0, sentOn = 0;
    // Any property that cannot be read stops the export, without a message.
    const bool bRead = readText(pMail->get_SenderName(&strHost), strHost, &strSenderName) &&
                       readText(pMail->get_To(&strHost), strHost, &strTo) &&
                       readText(pMail->get_CC(&strHost), strHost, &strCc) &&
                       readText(pMail->get_Subject(&strHost), strHost, &strSubject) &&
                       readText(pMail->get_Body(&strHost), strHost, &strBody) &&
                       readText(pMail->get_HTMLBody(&strHost), strHost, &strHtmlBody) &&
                       hrSucceeded(pMail->get_OutlookInternalVersion(&nInternalVersion)) &&
                       readText(pMail->get_OutlookVersion(&strHost), strHost, &strOutlookVersion) &&
                       hrSucceeded(pMail->get_ReceivedTime(&receivedTime)) && hrSucceeded(pMail->get_SentOn(&sentOn));
    if (!bRead)
        return nullptr;
    // Only the text body is rewritten; the HTML body stays as read.
    convertHyperlinkFields(&strBody);

    // The unique_ptr frees the element and its children if saving the attachments fails.
    std::unique_ptr<wxXmlNode> pElement(createElement(kMailItemElementName));
    wxXmlNode* pTail = nullptr;
    // The children appear in this list's order, each appended after the previous one.
    for (wxXmlNode* pChild : {
             createTextElement(kOutlookVersionElementName, strOutlookVersion),
             createTextElement(kOutlookInternalVersionElementName, wxString::Format("%ld", nInternalVersion)),
             createTextElement(kSenderNameElementName, strSenderName),
             createTextElement(kToElementName, strTo),
             createTextElement(kCcElementName, strCc),
             createDateInfoElement(kReceivedDateInfoElementName, receivedTime),
             createDateInfoElement(kSentOnDateInfoElementName, sentOn),
             createTextElement(kSubjectElementName, strSubject),
             createTextElement(kTextBodyElementName, strBody),
             createTextElement(kHtmlBodyElementName, strHtmlBody),
         })
        pTail = appendAfter(pElement.get(), pTail, pChild);

    // The attachments list comes last, after the HTML body.
    if (!saveAttachments(pMail, pElement.get()))
        return nullptr;
    return pElement.release();
}

bool COutlookMailExport::saveAttachments(Outlook::IMailItem* pMail, wxXmlNode* pMailElement)
{
    CComPtr<Outlook::IAttachments> pAttachments;
    // A failed read stops the export; a null collection means there are no attachments and no list
    // element is added.
    if (hrFailed(pMail->get_Attachments(pAttachments.put()))) {
        pAttachments.detach();
        return false;
    }
    if (!pAttachments)
        return true;
    wxXmlNode* pList = createElement(kAttachmentsElementName);
    // With a count of 0, the list stays an empty element.
    pMailElement->AddChild(pList);
    wxXmlNode* pTail = nullptr;
    // The count is read anew before each attachment, as with the selection.
    for (long i = 1;; ++i) {
        long nCount = 0;
        if (hrFailed(pAttachments->get_Count(&nCount)))
            return false;
        if (i > nCount)
            break;
        CComPtr<Outlook::IAttachment> pAttachment;
        // A null attachment also counts as failure.
        if (hrFailed(pAttachments->Item(CVariant::fromLong(static_cast<std::int32_t>(i)), pAttachment.put())) ||
            !pAttachment) {
            pAttachment.detach();
            return false;
        }
        std::u16string strHostName;
        if (hrFailed(pAttachment->get_FileName(&strHostName)))
            return false;
        wxString strDir;
        if (!getExportDir(&strDir))
            return false;
        const wxString strPlainName = plainAttachmentName(CHostText::fromUtf16(strHostName));
        const wxString strPath = strDir + "/" + claimName(strPlainName);
        // The message shows the cleaned name, and the export then stops.
        if (hrFailed(pAttachment->SaveAsFile(CHostText::toUtf16(strPath)))) {
            CAddinPlatform::showMessage(wxString::Format(kSaveAttachmentMessage, strPlainName));
            return false;
        }
        // Only the user may read the copy, like everything in the folder.
        ::chmod(fileSystemName(strPath).c_str(), CAddinFiles::kPrivateFileMode);
        // Each element records the full path the copy was saved to.
        pTail = appendAfter(pList, pTail, createTextElement(kAttachmentElementName, strPath));
    }
    return true;
}
