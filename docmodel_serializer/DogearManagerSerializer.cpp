/*
 * Writes the dog-ear manager's next number to XML and reads it back. createDataAsXML builds a root
 * element with a version child followed by a next_num child. loadFromXML walks the root's
 * children, keeps the version text and passes next_num to the manager. Both methods do nothing
 * without a manager.
 */
#include "docmodel_serializer/DogearManagerSerializer.h"

#include <memory>
#include <wx/xml/xml.h>

#include "velmodata/wxXMLUtils.h"

CDogearManagerSerializer::CDogearManagerSerializer(CDogearManager* pDogearManager, const char* pszPath)
    : CXMLSerializer(pszPath), m_pDogearManager(pDogearManager)
{
}

wxXmlNode* CDogearManagerSerializer::createDataAsXML()
{
    // Without a manager there is nothing to write: NULL is returned, not an empty element.
    if (!m_pDogearManager)
        return NULL;
    // The unique_ptr owns the root until release hands it, with its children, to the caller.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kDogearManagerElementName));
    // pTail is the version node; appending after it puts next_num second.
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), NULL, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    CwxXMLUtils::appendChildAfter(pRoot.get(), pTail,
                                  CwxXMLUtils::createUintContentElement(kNextNumElementName,
                                                                        m_pDogearManager->getNextNum()));
    return pRoot.release();
}

bool CDogearManagerSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pDogearManager || !CwxXMLUtils::isElementNamed(pNode, kDogearManagerElementName))
        return false;
    return CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (strName == kNextNumElementName) {
            unsigned int uiNextNum = 0;
            CwxXMLUtils::parseUintContentElement(&uiNextNum, pChild);
            m_pDogearManager->setNextNum(static_cast<wxUint16>(uiNextNum & 0xFFFF));
        }
        // Children with other names fall through and are ignored.
        return true;
    });
}
