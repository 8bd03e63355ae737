/*
 * Moves the timing table to and from XML at two levels. The table serializer writes a root with a
 * version child and one element per live row, each built by a row serializer pointed at that row.
 * To load, it reads rows into a copy taken with copyTimingTable and hands the copy to
 * applyTimingTable, which checks it and swaps it in under the table lock. The row serializer pairs
 * each element name with a row field in one list, and both writing and reading walk that list.
 */
#include "flashcore/TurboWordCalcsSerializer.h"

#include <memory>
#include <wx/xml/xml.h>

#include "velmodata/wxXMLUtils.h"

// --- CTurboWordCalcsSerializer ---

CTurboWordCalcsSerializer::CTurboWordCalcsSerializer(CTurboWordCalcs* pTurboWordCalcs, const char* pszPath)
    : CXMLSerializer(pszPath), m_pTurboWordCalcs(pTurboWordCalcs)
{
}

CTurboWordCalcsSerializer::CTurboWordCalcsSerializer(CTurboWordCalcs* pTurboWordCalcs, const wxString& strPath)
    : CXMLSerializer(strPath), m_pTurboWordCalcs(pTurboWordCalcs)
{
}

CTurboWordCalcsSerializer::~CTurboWordCalcsSerializer() = default;

wxXmlNode* CTurboWordCalcsSerializer::createDataAsXML()
{
    // The unique_ptr owns the root until every row is appended, so returning early on a failed row
    // also frees the rows already attached.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kTurboWordCalcsElementName));
    // pTail is the last child appended so far, and each append goes after it, so the rows come out
    // in table order.
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    for (CTimingTableData& row : CTurboWordCalcs::kTimingTable) {
        // The cast picks the const char* constructor, and the null path suits a serializer that
        // only builds or reads an element inside this document.
        CTimingTableDataSerializer rowSerializer(&row, static_cast<const char*>(nullptr));
        wxXmlNode* pRow = rowSerializer.createDataAsXML();
        if (!pRow)
            return nullptr;
        pTail = CwxXMLUtils::appendChildAfter(pRoot.get(), pTail, pRow);
    }
    return pRoot.release();
}

bool CTurboWordCalcsSerializer::loadFromXML(wxXmlNode* pNode)
{
    // Cleared first, so getErrorMsg reports only this load.
    m_strErrorMsg.clear();
    if (!CwxXMLUtils::isElementNamed(pNode, kTurboWordCalcsElementName))
        return false;
    // Read into a copy of the live table, checked whole, applied in one
    // step: the engine never times a word with half a file.
    CTurboWordCalcs::CTimingTable rows;
    CTurboWordCalcs::copyTimingTable(rows);
    // Counts row elements only, so a version or unknown child between rows does not shift them;
    // for example, the seventh row element finds nRowIndex at 6 and is skipped.
    int nRowIndex = 0;
    CwxXMLUtils::forEachChildElement(pNode, [this, &rows, &nRowIndex](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (strName == CTimingTableDataSerializer::kTimingTableDataElementName &&
                   nRowIndex < CTurboWordCalcs::kTimingTableSize) {
            CTimingTableDataSerializer rowSerializer(&rows[nRowIndex], static_cast<const char*>(nullptr));
            // A row element of the right name always reads.
            rowSerializer.loadFromXML(const_cast<wxXmlNode*>(pChild));
            ++nRowIndex;
        }
        return true;
    });
    std::string strReason;
    // Validation and the swap both happen inside applyTimingTable; on refusal the live table is
    // unchanged and the reason is stored as UTF-8 text.
    if (!CTurboWordCalcs::applyTimingTable(rows, &strReason)) {
        m_strErrorMsg = wxString::FromUTF8(strReason);
        return false;
    }
    return true;
}

// --- CTimingTableDataSerializer ---

CTimingTableDataSerializer::CTimingTableDataSerializer(CTimingTableData* pTimingTableData, const char* pszPath)
    : CXMLSerializer(pszPath), m_pTimingTableData(pTimingTableData)
{
    // The name-to-field list must be filled before any create or load, so both constructors call
    // this.
    initSerialization();
}

CTimingTableDataSerializer::CTimingTableDataSerializer(CTimingTableData* pTimingTableData, const wxString& strPath)
    : CXMLSerializer(strPath), m_pTimingTableData(pTimingTableData)
{
    initSerialization();
}

CTimingTableDataSerializer::~CTimingTableDataSerializer() = default;

void CTimingTableDataSerializer::initSerialization()
{
    // The order here is the order fields are written; reading matches by name, so order does not
    // matter there. A new row field needs its pair added here to be saved or loaded.
    m_elementFields = {
        {kSpeedElementName, CTimingTableData::eSpeed},
        {kWD_BaseValueAdjPercentageElementName, CTimingTableData::eWdBaseValueAdjPercentage},
        {kWD_LongerWordAdjPercentageElementName, CTimingTableData::eWdLongerWordAdjPercentage},
        {kWD_AllCapsAdjPercentageElementName, CTimingTableData::eWdAllCapsAdjPercentage},
        {kWD_AllNumsAdjPercentageElementName, CTimingTableData::eWdAllNumsAdjPercentage},
        {kIWD_BaseValueAdjPercentageElementName, CTimingTableData::eIwdBaseValueAdjPercentage},
        {kIWD_CommaAdjPercentageElementName, CTimingTableData::eIwdCommaAdjPercentage},
        {kIWD_PeriodAdjPercentageElementName, CTimingTableData::eIwdPeriodAdjPercentage},
        {kIWD_NewlineAdjPercentageElementName, CTimingTableData::eIwdNewlineAdjPercentage},
        {kRestDelayAdjPercentageElementName, CTimingTableData::eRestDelayAdjPercentage},
        {kSustainDelayAdjPercentageElementName, CTimingTableData::eSustainDelayAdjPercentage},
    };
}

const CTimingTableDataSerializer::CElementField* CTimingTableDataSerializer::findElementField(
    const wxString& strName) const
{
    // A linear search with an exact, case-sensitive name comparison; an unknown name yields
    // nullptr and the child is ignored.
    for (const CElementField& elementField : m_elementFields) {
        if (strName == elementField.m_pszElementName)
            return &elementField;
    }
    return nullptr;
}

wxXmlNode* CTimingTableDataSerializer::createDataAsXML()
{
    if (!m_pTimingTableData)
        return nullptr;
    // The caller owns the returned node; the table serializer appends it under its root.
    wxXmlNode* pRow = CwxXMLUtils::createElement(kTimingTableDataElementName);
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRow, nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    for (const CElementField& elementField : m_elementFields) {
        pTail = CwxXMLUtils::appendChildAfter(pRow, pTail,
                          CwxXMLUtils::createIntContentElement(elementField.m_pszElementName,
                                                               m_pTimingTableData->getField(elementField.m_eField)));
    }
    return pRow;
}

bool CTimingTableDataSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pTimingTableData || !CwxXMLUtils::isElementNamed(pNode, kTimingTableDataElementName))
        return false;
    CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (const CElementField* pElementField = findElementField(strName)) {
            // Range-checked: a number beyond 32 bits reads as the nearest
            // limit instead of wrapping into an unrelated value.
            int nValue = 0;
            CwxXMLUtils::parseIntContentElement(&nValue, pChild);
            // No range check here; values are checked only when a whole table is applied, so a
            // lone row file loaded straight into a row keeps whatever it reads.
            m_pTimingTableData->setField(pElementField->m_eField, nValue);
        }
        return true;
    });
    return true;
}
