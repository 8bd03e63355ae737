/*
 * Builds and reads the two XML trees of a saved document. The header holds only a version. The
 * body gathers the user notes, the dog-ear manager and the data info list, handing each part to
 * its own serializer over the same data manager. Writing nests each part's tree under one body
 * root in a fixed order, while reading dispatches children by element name and skips names it does
 * not know. After a successful body load, the next dog-ear number is checked against the dog-ears
 * just read.
 */
#include "docmodel_serializer/Q2DXMLSerializers.h"

#include <algorithm>
#include <memory>
#include <wx/xml/xml.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/DataInfoListXMLSerializer.h"
#include "docmodel_serializer/DogearManagerSerializer.h"
#include "notekeep/NotesManagerSerializer.h"
#include "velmodata/wxXMLUtils.h"

// ---- Header ----------------------------------------------------------------------

CQ2DHeaderXMLSerializer::CQ2DHeaderXMLSerializer(CDataManager* pDataManager, const wxString& strPath)
    : CXMLSerializer(strPath), CDataManagerSerializerBase(pDataManager)
{
    // Both strings start empty, so a header lacking either element reads back as an empty string.
    zeroInit();
}

bool CQ2DHeaderXMLSerializer::zeroInit()
{
    m_strVersion.clear();
    m_strContentsEncryptionVersion.clear();
    return true;
}

wxXmlNode* CQ2DHeaderXMLSerializer::createDataAsXML()
{
    wxXmlNode* pRoot = CwxXMLUtils::createElement(kQ2DHeaderElementName);
    // Only the version is written; the contents encryption version is read on load but never
    // produced here.
    CwxXMLUtils::appendChildAfter(pRoot, NULL,
                                  CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    return pRoot;
}

bool CQ2DHeaderXMLSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!CwxXMLUtils::isElementNamed(pNode, kQ2DHeaderElementName))
        return false;
    // Each callback returns true and other names are ignored, so the result rests on
    // forEachChildElement alone.
    return CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        if (pChild->GetName() == kVersionElementName)
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        else if (pChild->GetName() == kContentsEncryptionVersionElementName)
            CwxXMLUtils::parseStringContentElement(&m_strContentsEncryptionVersion, pChild);
        return true;
    });
}

// ---- Body ------------------------------------------------------------------------

CQ2DBodyXMLSerializer::CQ2DBodyXMLSerializer(CDataManager* pDataManager, const wxString& strPath)
    : CXMLSerializer(strPath), CDataManagerSerializerBase(pDataManager)
{
}

wxXmlNode* CQ2DBodyXMLSerializer::createDataAsXML()
{
    if (!m_pDataManager)
        return NULL;
    // The root is held by unique_ptr so that an early NULL return below also frees it and every
    // part already appended. release() hands ownership to the caller only when all three parts
    // were built.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kQ2DBodyElementName));
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), NULL, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));

    // The part serializers get no path; here they are used only for createDataAsXML and
    // loadFromXML on nodes.
    CNotesManagerSerializer notesSerializer(m_pDataManager->getUserNotesManager(), static_cast<const char*>(NULL));
    wxXmlNode* pNotes = notesSerializer.createDataAsXML();
    if (!pNotes)
        return NULL;
    // The notes tree is wrapped in a user_notes element, while the dog-ear and list trees sit
    // directly under the root.
    wxXmlNode* pUserNotes = CwxXMLUtils::createElement(kUserNotesElementName);
    CwxXMLUtils::appendChildAfter(pUserNotes, NULL, pNotes);
    // pTail keeps the last appended child, so the order is version, user_notes, dogear_manager,
    // data_info_list.
    pTail = CwxXMLUtils::appendChildAfter(pRoot.get(), pTail, pUserNotes);

    CDogearManagerSerializer dogearSerializer(m_pDataManager->getDogearManager(), NULL);
    wxXmlNode* pDogears = dogearSerializer.createDataAsXML();
    if (!pDogears)
        return NULL;
    pTail = CwxXMLUtils::appendChildAfter(pRoot.get(), pTail, pDogears);

    CDataInfoListXMLSerializer listSerializer(m_pDataManager, NULL);
    wxXmlNode* pList = listSerializer.createDataAsXML();
    if (!pList)
        return NULL;
    CwxXMLUtils::appendChildAfter(pRoot.get(), pTail, pList);
    return pRoot.release();
}

bool CQ2DBodyXMLSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pDataManager || !CwxXMLUtils::isElementNamed(pNode, kQ2DBodyElementName))
        return false;
    // Each child's handler result goes back to the iteration, and unknown names give true so they
    // do not fail a load.
    const bool bOk = CwxXMLUtils::forEachChildElement(pNode, [this](wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName)
            return CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        if (strName == kUserNotesElementName)
            return loadUserNotes(pChild);
        if (strName == CDogearManagerSerializer::kDogearManagerElementName)
            return CDogearManagerSerializer(m_pDataManager->getDogearManager(), NULL).loadFromXML(pChild);
        if (strName == CDataInfoListXMLSerializer::kDataInfoListElementName)
            return CDataInfoListXMLSerializer(m_pDataManager, NULL).loadFromXML(pChild);
        return true;
    });
    // This runs after the loop, so it sees both the dog-ear manager's next number and the list's
    // dog-ear references whatever order they came in.
    if (bOk)
        raiseNextDogearNumAboveDogears();
    return bOk;
}

bool CQ2DBodyXMLSerializer::loadUserNotes(const wxXmlNode* pNode)
{
    // Only notes_manager children are read, each into the same user notes manager.
    return CwxXMLUtils::forEachChildElement(pNode, [this](wxXmlNode* pChild) {
        if (pChild->GetName() != CNotesManagerSerializer::kNotesManagerElementName)
            return true;
        CNotesManagerSerializer serializer(m_pDataManager->getUserNotesManager(), static_cast<const char*>(NULL));
        return serializer.loadFromXML(pChild);
    });
}

void CQ2DBodyXMLSerializer::raiseNextDogearNumAboveDogears()
{
    // Example: references 2 and 5 with a next number of 3 set it to 6, and a next number of 7 is
    // left alone. A highest reference of 0xFFFE gives 0xFFFF, and 0xFFFF or more gives 0.
    CDogearManager* pDogears = m_pDataManager->getDogearManager();
    wxUint32 uiHighest = 0;
    // The whole data info list is scanned for dog-ear references, keeping the highest value.
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() == eDITDogearRef)
            uiHighest = std::max(uiHighest, static_cast<const CDITDogearRef*>(pNode->GetData())->getValue());
    }
    // 0 is the number of spent numbers: leave it.
    if (pDogears->getNextNum() != 0 && pDogears->getNextNum() <= uiHighest)
        pDogears->setNextNum(uiHighest < 0xFFFF ? static_cast<wxUint16>(uiHighest + 1) : 0);
}
