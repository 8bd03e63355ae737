// Reads the e-mail XML file that the Outlook add-in exports (extension
// "email_xml") into one e-mail document: per mail an e-mail item, the
// sender, date and subject lines (bold labels), the attachments' names,
// the body (quoted earlier messages split off with their headers reduced,
// hard-wrapped lines joined, addresses turned into links) and each
// attachment read by its own parser from the serializer manager.
//
// A mail's file comes from outside, so:
//   - a literal "<link" in a body is neutralised before the addresses are
//     rewritten into link markup: a mail cannot forge a link element;
//   - an attachment is read only from the XML file's own folder (its real
//     folder: a link that leads elsewhere counts as elsewhere); one that
//     lies elsewhere, or that is itself e-mail XML (it could name its own
//     file), is skipped like an attachment without a parser;
//   - when the parser is deleted, it deletes the XML file and the files
//     that its attachment elements name, and only when the XML file lies
//     in the add-in's export folder (getAddinExportDir) and only files
//     directly in that folder: an e-mail XML opened from anywhere else
//     deletes nothing.
//
// Bodies are written to "email_text_body.tmp" (0600) in the working
// folder and read back through the markup parser. HTML bodies need the
// GUI (see EmailHtmlBody.h). User-interface thread only.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "docmodel/DataInfo.h"
#include "docmodel/StyleInfo.h"
#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;
class CSerializerManager;
class wxXmlNode;

// One message of a body: its reduced header lines and its text.
struct CEmbeddedMessage {
    wxString m_strHeader;
    wxString m_strText;
};
using CEmbeddedMessageArray = std::vector<CEmbeddedMessage>;

class CEmailXMLParser : public CXMLParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kEmailXMLExtension = "email_xml";
    static constexpr const char* kDocumentName = "Outlook Email Items";
    static constexpr const char* kDelimiter = "======";
    static constexpr const char* kTextBodyFileName = "email_text_body.tmp";
    // The add-in's export folder, under the user's XDG data folder.
    static constexpr const char* kAddinDataDirName = "Quorvel";
    static constexpr const char* kAddinExportDirName = "Outlook";

    static constexpr const char* kMailItemsElementName = "mail_items";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kMailItemElementName = "mail_item";
    static constexpr const char* kSenderNameElementName = "sender_name";
    static constexpr const char* kSenderEmailAddressElementName = "sender_email_address";
    static constexpr const char* kToElementName = "to";
    static constexpr const char* kReceivedDateInfoElementName = "received_date_info";
    static constexpr const char* kDateElementName = "date";
    static constexpr const char* kTimeElementName = "time";
    static constexpr const char* kSubjectElementName = "subject";
    static constexpr const char* kTextBodyElementName = "text_body";
    static constexpr const char* kHtmlBodyElementName = "html_body";
    static constexpr const char* kAttachmentsElementName = "attachments";
    static constexpr const char* kAttachmentElementName = "attachment";
    static constexpr const char* kDataElementName = "data";
    static constexpr const char* kAnchorElementName = "a";

    // Neither is owned; both outlive the parser.
    CEmailXMLParser(CSerializerManager* pSerializerManager, CDataManager* pDataManager, const wxString& strPath);
    // Deletes the export's files (see above).
    ~CEmailXMLParser() override;

    void zeroInit();
    const wxString& getVersion() const { return m_strVersion; }

    // Opens the file; the document becomes an e-mail document.
    bool doPreLoad() override;
    // Names the document "Outlook Email Items".
    bool doPostLoad() override;
    bool loadFromXML(wxXmlNode* pNode) override;

    // $XDG_DATA_HOME/Quorvel/Outlook, where the add-in writes its exports.
    static wxString getAddinExportDir();

    // The body's messages: the first is the mail's own text (empty header).
    static bool parseEmbeddedMessages(const wxString& strBody, CEmbeddedMessageArray& arrMessages);
    // Every "<link" loses its '<' to a look-alike that no markup reads.
    static void neutraliseLinkMarkup(wxString& strText);

private:
    bool parseMailItemNode(const wxXmlNode* pNode, wxUint32 uiMailNumber);
    bool parseEmailTextBodyCommon(const wxString& strBody);
    bool parseAttachmentNode(const wxXmlNode* pNode);
    bool addLabel(const char* pszLabel);
    bool addText(const wxString& strText);
    // The attachment's path when it may be read: inside the XML file's
    // folder and not e-mail XML; empty otherwise.
    wxString readableAttachmentPath(const wxString& strNamed) const;
    void rememberNamedFiles(const wxXmlNode* pRoot);
    void deleteExportFiles();

    CSerializerManager* m_pSerializerManager;
    wxString m_strVersion;
    CStyleInfo m_labelStyle;
    wxCDataInfoListNode* m_pEmailItemNode;
    // The attachment paths the file names, for the clean-up.
    wxArrayString m_arrNamedFiles;
};
