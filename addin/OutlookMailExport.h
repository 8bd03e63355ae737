// The export of the mails selected in Outlook to the e-mail XML file that
// the reader opens, with copies of their attachments beside it.
//
// The export folder is <data home>/Quorvel/Outlook (mode 0700); the file
// is "outlook_mail_items.email_xml" in it (0600), replaced whole at every
// export, and the attachment copies are saved there too (0600). The
// reader empties the folder after it has read an export; the add-in
// empties it each time its button is connected.
//
// The file (UTF-8, no attributes, every value an element holding only its
// text, the other elements only elements), in this order:
//   mail_items
//     version                       "1.0"
//     mail_item                     one per mail, in selection order
//       outlook_version, outlook_internal_version ("%ld"),
//       sender_name, to, cc,
//       received_date_info (date, time), sent_on_date_info (date, time),
//       subject, text_body (hyperlink fields rewritten), html_body,
//       attachments                 when the mail gives a collection
//         attachment                the full path of its copy
//
// Texts are written without loss: the host's UTF-16 as UTF-8, dropping
// only what XML cannot hold (control characters, unpaired surrogates).
// Attachment names are reduced to one plain file name (no folder, no ".."),
// and every attachment of an export gets a copy of its own: a name met
// again becomes "name (2).ext", "name (3).ext", ...; the export file's own
// name is never given to an attachment.
//
// Outlook's user-interface thread.
#pragma once

#include <set>

#include <wx/string.h>

#include "addin/hosts/OutlookObjectModel.h"

class wxXmlNode;

class COutlookMailExport {
public:
    static constexpr const char* kAppFolderName = "Quorvel";
    static constexpr const char* kExportDirName = "Outlook";
    static constexpr const char* kExportFileName = "outlook_mail_items.email_xml";
    static constexpr const char* kVersion = "1.0";
    // A longer attachment name is shortened (its extension kept).
    static constexpr size_t kMaxNameBytes = 200;

    static const char* const kSaveAttachmentMessage;

    static constexpr const char* kMailItemsElementName = "mail_items";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kMailItemElementName = "mail_item";
    static constexpr const char* kOutlookVersionElementName = "outlook_version";
    static constexpr const char* kOutlookInternalVersionElementName = "outlook_internal_version";
    static constexpr const char* kSenderNameElementName = "sender_name";
    static constexpr const char* kToElementName = "to";
    static constexpr const char* kCcElementName = "cc";
    static constexpr const char* kReceivedDateInfoElementName = "received_date_info";
    static constexpr const char* kSentOnDateInfoElementName = "sent_on_date_info";
    static constexpr const char* kDateElementName = "date";
    static constexpr const char* kTimeElementName = "time";
    static constexpr const char* kSubjectElementName = "subject";
    static constexpr const char* kTextBodyElementName = "text_body";
    static constexpr const char* kHtmlBodyElementName = "html_body";
    static constexpr const char* kAttachmentsElementName = "attachments";
    static constexpr const char* kAttachmentElementName = "attachment";

    // The export folder; false (and empty) without a data folder.
    bool getExportDir(wxString* pstrDir) const;
    // The export file's full path; false without a data folder.
    bool setExportFileName(wxString* pstrPath) const;
    // Creates the export folder when missing (0700) and empties it.
    bool prepareExportDir();
    // Deletes the files directly in the folder (folders in it stay); a
    // missing folder counts as empty. True.
    static bool clearExportDir(const wxString& strDir);

    // Writes the export file from the selection; true when it was saved.
    // False at the first mail that cannot be read or attachment that
    // cannot be saved (after the attachment's message): nothing is written.
    bool writeMailItemsXML(Outlook::ISelection* pSelection);
    // One mail's element, its attachments saved; NULL on failure.
    wxXmlNode* createMailItemElement(Outlook::IMailItem* pMail);

    // Rewrites Outlook's hyperlink field codes in a plain-text body into
    // targets in angle brackets (HyperlinkFields.h); true.
    static bool convertHyperlinkFields(wxString* pstrBody);
    // One plain file name for an attachment's name.
    static wxString plainAttachmentName(const wxString& strFileName);

private:
    // A name for the next attachment copy that no other copy of this export has.
    wxString claimName(const wxString& strPlainName);
    bool saveAttachments(Outlook::IMailItem* pMail, wxXmlNode* pMailElement);

    std::set<wxString> m_usedNames;
};
