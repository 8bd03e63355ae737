// The e-mail XML import: the add-in's export of Outlook mails, each read
// into an e-mail item with its header lines, its body (quoted messages
// split off, lines joined, addresses turned into links) and attachments.
//
// The first input byte picks where the file lies: bit 0 set, in the
// add-in's export folder (the parser then deletes it and the attachments
// it names there); clear, in a folder of its own. The rest is the file.
//
// Checks: no crash, leak or hang on any file; every word of each mail's
// subject reaches the model, in order; every link item has a type and a
// target; the files that the parser may delete are the only ones that go
// (a file beside the input, one in another folder and one in the export
// folder that no attachment names all stay); nothing is written outside
// the working folder.
#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/EmailXMLParser.h"
#include "docmodel_serializer/SerializerManager.h"
#include "xmlload/XmlLoader.h"

namespace {

bool exists(const wxString& strPath)
{
    struct stat info;
    return ::lstat(strPath.utf8_string().c_str(), &info) == 0;
}

void writeFile(const wxString& strPath, const std::string& bytes)
{
    qvfuzz::writeInput(bytes.data(), bytes.size(), "tmp");
    if (::rename((qvfuzz::inputDir() + "tmp").utf8_string().c_str(), strPath.utf8_string().c_str()) != 0)
        qvfuzz::fail("a file is placed", strPath.utf8_string());
}

// An element's text as the parser reads it: its text and CDATA children
// in order, joined. An element inside the subject is no markup of the
// format; the text on its two sides is one text, so a word that it splits
// is one word (as in any XML text), and its own text is not the subject's.
wxString ownText(const wxXmlNode* pElement)
{
    wxString strText;
    for (const wxXmlNode* pChild = pElement->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE || pChild->GetType() == wxXML_CDATA_SECTION_NODE)
            strText += pChild->GetContent();
    }
    return strText;
}

// The subjects' words, as the loader reads the document.
std::vector<wxString> subjectWords(const std::string& bytes)
{
    std::vector<wxString> words;
    CXmlLoader loader;
    wxXmlDocument doc;
    if (!loader.loadBytes(bytes, doc) || !doc.GetRoot())
        return words;
    for (const wxXmlNode* pMail = doc.GetRoot()->GetChildren(); pMail; pMail = pMail->GetNext()) {
        if (pMail->GetType() != wxXML_ELEMENT_NODE || pMail->GetName() != CEmailXMLParser::kMailItemElementName)
            continue;
        for (const wxXmlNode* pChild = pMail->GetChildren(); pChild; pChild = pChild->GetNext()) {
            if (pChild->GetType() == wxXML_ELEMENT_NODE && pChild->GetName() == CEmailXMLParser::kSubjectElementName) {
                const std::vector<wxString> more =
                    qvfuzz::splitWords(qvfuzz::blankedForWords(ownText(pChild)));
                words.insert(words.end(), more.begin(), more.end());
            }
        }
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const bool bInExportFolder = pData[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);

    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    const wxString strExportDir = CEmailXMLParser::getAddinExportDir();
    if (!wxFileName::Mkdir(strExportDir, 0700, wxPATH_MKDIR_FULL))
        qvfuzz::fail("the export folder is made", strExportDir.utf8_string());
    const wxString strBeside = qvfuzz::inputDir() + "beside.txt";
    const wxString strElsewhere = qvfuzz::outputDir() + "elsewhere.txt";
    const wxString strUnnamed = strExportDir + "/unnamed.txt";
    writeFile(strBeside, "beside");
    writeFile(strElsewhere, "elsewhere");
    writeFile(strUnnamed, "unnamed");
    const wxString strFile = (bInExportFolder ? strExportDir + "/" : qvfuzz::inputDir()) + "mails.email_xml";
    writeFile(strFile, bytes);

    bool bLoaded;
    {
        CSerializerManager manager;
        manager.initialize(&dm, NULL);
        CEmailXMLParser parser(&manager, &dm, strFile);
        bLoaded = parser.load();
    }
    QV_FUZZ_CHECK(exists(strBeside) && exists(strElsewhere), "files outside the export folder stay");
    if (bytes.find("unnamed") == std::string::npos)
        QV_FUZZ_CHECK(exists(strUnnamed), "a file that no attachment names stays");
    if (!bInExportFolder)
        QV_FUZZ_CHECK(exists(strFile), "an e-mail file opened from elsewhere stays");

    if (bLoaded) {
        const std::vector<wxString> subject = subjectWords(bytes);
        const std::vector<wxString> words = qvfuzz::modelWords(dm);
        size_t nFound = 0;
        for (size_t i = 0; i < words.size() && nFound < subject.size(); ++i) {
            if (words[i] == subject[nFound])
                ++nFound;
        }
        QV_FUZZ_CHECK(nFound == subject.size(),
                      "the subject's word " + qvfuzz::show(nFound < subject.size() ? subject[nFound] : wxString()) +
                          " reaches the model");
        for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->getDataInfoType() != eDITLinkInfoRef)
                continue;
            const wxCLinkInfoListNode* pLink = static_cast<const CDITLinkInfoRef*>(pNode->GetData())->getLinkInfoListNode();
            QV_FUZZ_CHECK(pLink && pLink->GetData() && !pLink->GetData()->getKeyword().empty() &&
                              !pLink->GetData()->getArg1().empty(),
                          "a link has a type and a target");
        }
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
