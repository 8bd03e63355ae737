// The add-in's export of selected Outlook mails to the e-mail XML file,
// with copies of their attachments, driven through the tests' fake
// Outlook.
//
// The input gives up to three mails, field by field (each a length byte
// and that many UTF-16 code units, so unpaired surrogates and control
// characters come through), a body of any length, and attachments (a
// name of any length, content); see readMail.
//
// Checks: the export succeeds and is well-formed XML that the program's
// loader reads; every text field reads back as the mail's text less only
// what XML cannot hold (the plain-text body after its hyperlink fields are
// rewritten); every attachment is one copy with its content, directly in
// the export folder, under a short name of its own; nothing is written
// anywhere else; no reference to a host object is kept.
#include <set>

#include <wx/dir.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "addin/AddinPlatform.h"
#include "addin/HostText.h"
#include "addin/OutlookMailExport.h"
#include "fakes/FakeOutlook.h"
#include "xmlload/XmlLoader.h"

namespace {

class CFailingSink : public IAddinMessageSink {
public:
    void showMessage(const wxString& strText) override { qvfuzz::fail("no message", strText.utf8_string()); }
};

class CNoLauncher : public IAddinProcessLauncher {
public:
    bool startDetached(const std::vector<wxString>&) override { qvfuzz::fail("no program is started", ""); }
};

std::u16string readUnits(qvfuzz::CInputReader& input, size_t nCount)
{
    std::u16string str;
    for (size_t i = 0; i < nCount && !input.empty(); ++i) {
        const uint8_t b0 = input.byte();
        str.push_back(static_cast<char16_t>(b0 | (input.byte() << 8)));
    }
    return str;
}

std::u16string readField(qvfuzz::CInputReader& input) { return readUnits(input, input.byte()); }

// An attachment name: a field, but a length byte of 255 is followed by a
// three-byte length, so that names of megabytes can come through.
std::u16string readName(qvfuzz::CInputReader& input)
{
    size_t nUnits = input.byte();
    if (nUnits == 255)
        nUnits = input.byte() | (input.byte() << 8) | (input.byte() << 16);
    return readUnits(input, nUnits);
}

struct CMail {
    fake::CMailData m_data;
    std::vector<std::pair<std::u16string, std::string>> m_attachments;
};

CMail readMail(qvfuzz::CInputReader& input)
{
    CMail mail;
    fake::CMailData& data = mail.m_data;
    data.strSenderName = readField(input);
    data.strTo = readField(input);
    data.strCc = readField(input);
    data.strSubject = readField(input);
    data.strHtmlBody = readField(input);
    data.strOutlookVersion = readField(input);
    data.nOutlookInternalVersion = static_cast<long>(input.byte()) << 10;
    data.receivedTime = 30000 + input.byte() * 97.25;
    data.sentOn = 30000 + input.byte() * 89.5;
    const size_t nBodyUnits = input.byte() | (input.byte() << 8) | (input.byte() << 16);
    data.strBody = readUnits(input, nBodyUnits);
    const int nAttachments = input.byte() % 4;
    for (int i = 0; i < nAttachments; ++i) {
        std::u16string strName = readName(input);
        const size_t nContent = input.byte();
        std::string content;
        for (size_t j = 0; j < nContent && !input.empty(); ++j)
            content.push_back(static_cast<char>(input.byte()));
        mail.m_attachments.emplace_back(std::move(strName), std::move(content));
    }
    return mail;
}

const wxXmlNode* child(const wxXmlNode* pNode, const char* pszName)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_ELEMENT_NODE && pChild->GetName() == pszName)
            return pChild;
    }
    return nullptr;
}

wxString textOf(const wxXmlNode* pNode)
{
    QV_FUZZ_CHECK(pNode, "the element is there");
    wxString strText;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        QV_FUZZ_CHECK(pChild->GetType() == wxXML_TEXT_NODE, "a value element holds only its text");
        strText += pChild->GetContent();
    }
    return strText;
}

void checkText(const wxXmlNode* pMail, const char* pszName, const std::u16string& strHost)
{
    const wxString strExpected = CHostText::xmlText(CHostText::fromUtf16(strHost));
    const wxString strRead = textOf(child(pMail, pszName));
    QV_FUZZ_CHECK(strRead == strExpected,
                  std::string(pszName) + ": " + qvfuzz::show(strRead) + " instead of " + qvfuzz::show(strExpected));
}

std::vector<std::string> namesIn(const wxString& strDir)
{
    std::vector<std::string> names;
    wxString strName;
    wxDir dir(strDir);
    if (!dir.IsOpened())
        return names;
    for (bool bMore = dir.GetFirst(&strName, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); bMore;
         bMore = dir.GetNext(&strName))
        names.push_back(strName.utf8_string());
    return names;
}

CFailingSink g_sink;
CNoLauncher g_launcher;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    CAddinPlatform::setMessageSink(&g_sink);
    CAddinPlatform::setLauncher(&g_launcher);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::CInputReader input(pData, nSize);
    const int nMails = 1 + input.byte() % 3;
    std::vector<CMail> mails;
    for (int i = 0; i < nMails; ++i)
        mails.push_back(readMail(input));

    const int nLiveAtStart = fake::liveObjects();
    wxString strFile;
    {
        fake::CHost host;
        fake::COutlook outlook(host);
        for (const CMail& mail : mails) {
            auto pMail = outlook.addMail(mail.m_data);
            for (const auto& attachment : mail.m_attachments)
                pMail->addAttachment(attachment.first, attachment.second);
        }
        COutlookMailExport exporter;
        QV_FUZZ_CHECK(exporter.prepareExportDir(), "the export folder is made");
        QV_FUZZ_CHECK(exporter.writeMailItemsXML(outlook.pSelection.get()), "the mails are exported");
        QV_FUZZ_CHECK(exporter.setExportFileName(&strFile), "the export file has a name");
    }
    QV_FUZZ_CHECK(fake::liveObjects() == nLiveAtStart, "no reference to a host object is kept");

    const wxString strDir = qvfuzz::workDir() + "data/Quorvel/Outlook";
    QV_FUZZ_CHECK(strFile == strDir + "/" + COutlookMailExport::kExportFileName, strFile.utf8_string());
    CXmlLoader loader;
    wxXmlDocument doc;
    QV_FUZZ_CHECK(loader.loadFile(strFile, doc), "well-formed XML: " + loader.getErrorMessage().utf8_string());
    const wxXmlNode* pRoot = doc.GetRoot();
    QV_FUZZ_CHECK(pRoot->GetName() == COutlookMailExport::kMailItemsElementName, "the root");

    std::set<std::string> files{COutlookMailExport::kExportFileName};
    size_t nMail = 0;
    for (const wxXmlNode* pMail = pRoot->GetChildren(); pMail; pMail = pMail->GetNext()) {
        if (pMail->GetName() != COutlookMailExport::kMailItemElementName)
            continue;
        QV_FUZZ_CHECK(nMail < mails.size(), "one element per mail");
        const CMail& mail = mails[nMail++];
        checkText(pMail, COutlookMailExport::kSenderNameElementName, mail.m_data.strSenderName);
        checkText(pMail, COutlookMailExport::kToElementName, mail.m_data.strTo);
        checkText(pMail, COutlookMailExport::kCcElementName, mail.m_data.strCc);
        checkText(pMail, COutlookMailExport::kSubjectElementName, mail.m_data.strSubject);
        checkText(pMail, COutlookMailExport::kHtmlBodyElementName, mail.m_data.strHtmlBody);
        checkText(pMail, COutlookMailExport::kOutlookVersionElementName, mail.m_data.strOutlookVersion);
        wxString strBody = CHostText::fromUtf16(mail.m_data.strBody);
        COutlookMailExport::convertHyperlinkFields(&strBody);
        strBody = CHostText::xmlText(strBody);
        const wxString strBodyRead = textOf(child(pMail, COutlookMailExport::kTextBodyElementName));
        QV_FUZZ_CHECK(strBodyRead == strBody, "text_body: " + qvfuzz::show(strBodyRead) + " instead of " +
                                                  qvfuzz::show(strBody));

        const wxXmlNode* pList = child(pMail, COutlookMailExport::kAttachmentsElementName);
        QV_FUZZ_CHECK(pList, "the attachments element");
        size_t nAttachment = 0;
        for (const wxXmlNode* pAttachment = pList->GetChildren(); pAttachment; pAttachment = pAttachment->GetNext()) {
            // The file is indented: white space lies between the elements.
            if (pAttachment->GetType() != wxXML_ELEMENT_NODE)
                continue;
            QV_FUZZ_CHECK(nAttachment < mail.m_attachments.size(), "one element per attachment");
            const wxString strPath = textOf(pAttachment);
            QV_FUZZ_CHECK(strPath.StartsWith(strDir + "/"), "a copy in the export folder: " + qvfuzz::show(strPath) +
                                                                "\n" + qvfuzz::readFile(strFile).substr(0, 3000));
            const wxString strName = strPath.Mid(strDir.length() + 1);
            QV_FUZZ_CHECK(!strName.empty() && strName.find('/') == wxString::npos && strName != "." &&
                              strName != "..",
                          "one plain name: " + qvfuzz::show(strName));
            // However long the attachment's name, its copy's fits the limit
            // but for the number that keeps it apart.
            QV_FUZZ_CHECK(strName.utf8_str().length() <= COutlookMailExport::kMaxNameBytes + 8,
                          "a short name: " + qvfuzz::show(strName));
            QV_FUZZ_CHECK(files.insert(strName.utf8_string()).second, "a copy of its own: " + qvfuzz::show(strName));
            QV_FUZZ_CHECK(qvfuzz::readFile(strPath) == mail.m_attachments[nAttachment].second,
                          "the copy holds the attachment");
            ++nAttachment;
        }
        QV_FUZZ_CHECK(nAttachment == mail.m_attachments.size(), "every attachment is copied");
    }
    QV_FUZZ_CHECK(nMail == mails.size(), "every mail is exported");

    // Nothing else anywhere in the working folder.
    QV_FUZZ_CHECK(namesIn(qvfuzz::workDir()) == std::vector<std::string>{"data"}, "only the data folder");
    QV_FUZZ_CHECK(namesIn(qvfuzz::workDir() + "data") == std::vector<std::string>{"Quorvel"}, "only Quorvel");
    QV_FUZZ_CHECK(namesIn(qvfuzz::workDir() + "data/Quorvel") == std::vector<std::string>{"Outlook"}, "only Outlook");
    const std::vector<std::string> present = namesIn(strDir);
    QV_FUZZ_CHECK(std::set<std::string>(present.begin(), present.end()) == files && present.size() == files.size(),
                  "only the export file and the copies in the export folder");
    qvfuzz::checkSandbox();
    return 0;
}
