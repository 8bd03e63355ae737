/*
 * Moves the update server's reply between a wxXmlNode tree and a CServerQVUpdateCheckInfo record
 * held by pointer. Loading walks the root's child elements and overwrites one field (or the stored
 * version) per matching child. The record is not cleared first, so a child that is absent leaves
 * the field's earlier value in place. Writing builds a new root and chains the four children one
 * after another.
 */
#include "vetstore/ServerQVUpdateCheckInfoXMLSerializer.h"

#include <memory>
#include <wx/xml/xml.h>

#include "velmodata/wxXMLUtils.h"

namespace {
// All the element's text, however the loader split it between text and
// CDATA nodes. An empty element reads as the empty text, so a later empty
// child still wins over an earlier one.
wxString elementText(const wxXmlNode* pNode)
{
    // Only direct text and CDATA children count, so "<a>1<b>2</b>3</a>" reads as "13"; comments
    // and nested elements add nothing.
    wxString strText;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE || pChild->GetType() == wxXML_CDATA_SECTION_NODE)
            strText += pChild->GetContent();
    }
    return strText;
}
}  // namespace

CServerQVUpdateCheckInfoXMLSerializer::CServerQVUpdateCheckInfoXMLSerializer(CServerQVUpdateCheckInfo* pInfo,
                                                                             const char* pszPath)
    : CXMLSerializer(pszPath), m_pInfo(pInfo)
{
}

CServerQVUpdateCheckInfoXMLSerializer::CServerQVUpdateCheckInfoXMLSerializer(CServerQVUpdateCheckInfo* pInfo,
                                                                             const wxString& strPath)
    : CXMLSerializer(strPath), m_pInfo(pInfo)
{
}

CServerQVUpdateCheckInfoXMLSerializer::~CServerQVUpdateCheckInfoXMLSerializer() = default;

bool CServerQVUpdateCheckInfoXMLSerializer::loadFromXML(wxXmlNode* pNode)
{
    // Both checks come before any write, so a refused root leaves the record and m_strVersion as
    // they were.
    if (!m_pInfo || !CwxXMLUtils::isElementNamed(pNode, kServerQVUpdateCheckInfoElementName))
        return false;
    CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            // The version is kept on the serializer, not on the record.
            m_strVersion = elementText(pChild);
        } else if (strName == kReturnCodeElementName) {
            // C's "%u" rules: no number reads as 0, one beyond 32 bits as
            // the largest code; either way an error outcome.
            m_pInfo->setReturnCode(CwxXMLUtils::textToUint(elementText(pChild)));
        } else if (strName == kErrorIdentifierStrElementName) {
            m_pInfo->setErrorIdentifier(elementText(pChild));
        } else if (strName == kErrorMsgStrElementName) {
            m_pInfo->setErrorMessage(elementText(pChild));
        }
        return true;
    });
    // True once the root is accepted, whatever children it had; a root with no children succeeds
    // and changes nothing.
    return true;
}

wxXmlNode* CServerQVUpdateCheckInfoXMLSerializer::createDataAsXML()
{
    if (!m_pInfo)
        return nullptr;
    // The unique_ptr frees the root if anything throws before the tree is handed out.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kServerQVUpdateCheckInfoElementName));
    // Each call gets the previous tail, and its result becomes the next tail, which keeps the
    // documented order; nullptr starts the chain. The version written is always kCurrentVersion,
    // never the one last read.
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), pTail, CwxXMLUtils::createUintContentElement(kReturnCodeElementName, m_pInfo->getReturnCode()));
    pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), pTail,
        CwxXMLUtils::createStringContentElement(kErrorIdentifierStrElementName, m_pInfo->getErrorIdentifier()));
    CwxXMLUtils::appendChildAfter(
        pRoot.get(), pTail,
        CwxXMLUtils::createStringContentElement(kErrorMsgStrElementName, m_pInfo->getErrorMessage()));
    // Ownership of the whole tree passes to the caller.
    return pRoot.release();
}
