/*
 * Converts a notes store to a nested XML element tree and back, with one serializer per level:
 * store, note collection and single note. Each createDataAsXML builds a new element whose first
 * child is a version, then links further children after a tail pointer. The store serializer hands
 * its array to a collection serializer, which hands each note to a note serializer. Loading walks
 * the child elements by name, adds the notes to whatever the array already holds, and ends by
 * raising the store's next number above every note then present.
 */
#include "notekeep/NotesManagerSerializer.h"

#include <memory>
#include <wx/xml/xml.h>

#include "velmodata/wxXMLUtils.h"

// --- CNotesManagerSerializer ---

CNotesManagerSerializer::CNotesManagerSerializer(CNotesManager* pNotesManager, const char* pszPath)
    : CXMLSerializer(pszPath), m_pNotesManager(pNotesManager)
{
}

CNotesManagerSerializer::CNotesManagerSerializer(CNotesManager* pNotesManager, const wxString& strPath)
    : CXMLSerializer(strPath), m_pNotesManager(pNotesManager)
{
}

wxXmlNode* CNotesManagerSerializer::createDataAsXML()
{
    if (!m_pNotesManager)
        return nullptr;
    // The collection is built before the root, so a failed note returns NULL while no root exists
    // yet. The NULL path fits an element that lives inside this document.
    CNoteDataCollSerializer collSerializer(&m_pNotesManager->getDataColl(), static_cast<const char*>(nullptr));
    wxXmlNode* pColl = collSerializer.createDataAsXML();
    if (!pColl)
        return nullptr;

    // The unique_ptr holds the root until release hands the finished tree to the caller.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kNotesManagerElementName));
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    // Written unsigned so that no number of the 32-bit range turns negative.
    pTail = CwxXMLUtils::appendChildAfter(
        pRoot.get(), pTail, CwxXMLUtils::createUintContentElement(kNextNumElementName, m_pNotesManager->getNextNum()));
    // The children end up in this order: version, next_num, note_data_coll.
    CwxXMLUtils::appendChildAfter(pRoot.get(), pTail, pColl);
    return pRoot.release();
}

bool CNotesManagerSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pNotesManager || !CwxXMLUtils::isElementNamed(pNode, kNotesManagerElementName))
        return false;
    // Version and next_num children always give true, so only the collection's loader can make bOk
    // false.
    const bool bOk = CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (strName == kNextNumElementName) {
            // If the parser leaves nNextNum untouched, the store's next number becomes 0; the
            // raise below lifts it again whenever the store holds a numbered note.
            unsigned int nNextNum = 0;
            CwxXMLUtils::parseUintContentElement(&nNextNum, pChild);
            m_pNotesManager->setNextNum(nNextNum);
        } else if (strName == CNoteDataCollSerializer::kNoteDataCollElementName) {
            // The notes go into the store's array as it stands, so a store that is not empty gets
            // the file's notes after its own. Their numbers come from the file rather than from
            // append, and the modified flag is left alone.
            CNoteDataCollSerializer collSerializer(&m_pNotesManager->getDataColl(),
                                                   static_cast<const char*>(nullptr));
            return collSerializer.loadFromXML(const_cast<wxXmlNode*>(pChild));
        }
        return true;
    });
    // Whatever the file kept as its next number, a note appended later must
    // not take a number that a note read here already has.
    m_pNotesManager->raiseNextNumAboveNotes();
    // Even when bOk is false, any notes read before the failure stay in the store, and the next
    // number has already been raised above them.
    return bOk;
}

// --- CNoteDataCollSerializer ---

CNoteDataCollSerializer::CNoteDataCollSerializer(CNoteDataArray* pNoteDataArray, const char* pszPath)
    : CXMLSerializer(pszPath), m_pNoteDataArray(pNoteDataArray)
{
}

CNoteDataCollSerializer::CNoteDataCollSerializer(CNoteDataArray* pNoteDataArray, const wxString& strPath)
    : CXMLSerializer(strPath), m_pNoteDataArray(pNoteDataArray)
{
}

wxXmlNode* CNoteDataCollSerializer::createDataAsXML()
{
    if (!m_pNoteDataArray)
        return nullptr;
    // If a note fails, the unique_ptr frees the partly built collection together with its earlier
    // notes.
    std::unique_ptr<wxXmlNode> pColl(CwxXMLUtils::createElement(kNoteDataCollElementName));
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pColl.get(), nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    // Linked after a tail pointer: appending each note as the last child
    // would walk the whole list every time.
    const size_t nCount = m_pNoteDataArray->GetCount();
    for (size_t i = 0; i < nCount; ++i) {
        // Each note serializer works on the array element in place, through a pointer to it, and
        // needs no copy.
        CNoteDataSerializer noteSerializer(&(*m_pNoteDataArray)[i], static_cast<const char*>(nullptr));
        wxXmlNode* pNote = noteSerializer.createDataAsXML();
        if (!pNote)
            return nullptr;
        // The tail keeps the notes in array order, which is also the order loadFromXML adds them
        // back.
        pTail = CwxXMLUtils::appendChildAfter(pColl.get(), pTail, pNote);
    }
    return pColl.release();
}

bool CNoteDataCollSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pNoteDataArray || !CwxXMLUtils::isElementNamed(pNode, kNoteDataCollElementName))
        return false;
    // A note_data child that fails to load stops the walk with false. Notes added before it stay
    // in the array.
    return CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (strName == CNoteDataSerializer::kNoteDataElementName) {
            // Each note starts from the defaults: number 0, empty title and data, section "A". A
            // child missing from the file keeps that default.
            CNoteData note;
            CNoteDataSerializer noteSerializer(&note, static_cast<const char*>(nullptr));
            if (!noteSerializer.loadFromXML(const_cast<wxXmlNode*>(pChild)))
                return false;
            // Add stores a copy, so the local note can go out of scope.
            m_pNoteDataArray->Add(note);
        }
        return true;
    });
}

// --- CNoteDataSerializer ---

CNoteDataSerializer::CNoteDataSerializer(CNoteData* pNoteData, const char* pszPath)
    : CXMLSerializer(pszPath), m_pNoteData(pNoteData)
{
}

CNoteDataSerializer::CNoteDataSerializer(CNoteData* pNoteData, const wxString& strPath)
    : CXMLSerializer(strPath), m_pNoteData(pNoteData)
{
}

wxXmlNode* CNoteDataSerializer::createDataAsXML()
{
    if (!m_pNoteData)
        return nullptr;
    // Nothing after this line returns early, so the raw pointer goes straight to the caller, who
    // owns it.
    wxXmlNode* pNote = CwxXMLUtils::createElement(kNoteDataElementName);
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pNote, nullptr, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));
    pTail = CwxXMLUtils::appendChildAfter(
        pNote, pTail, CwxXMLUtils::createUintContentElement(kNumElementName, m_pNoteData->getNum()));
    pTail = CwxXMLUtils::appendChildAfter(
        pNote, pTail, CwxXMLUtils::createStringContentElement(kTitleElementName, m_pNoteData->getTitle()));
    pTail = CwxXMLUtils::appendChildAfter(
        pNote, pTail, CwxXMLUtils::createStringContentElement(kDataElementName, m_pNoteData->getData()));
    // Every field is written even when empty; the reader then skips an empty title or data and
    // keeps the default.
    CwxXMLUtils::appendChildAfter(
        pNote, pTail,
        CwxXMLUtils::createStringContentElement(kAlphaSectionElementName, m_pNoteData->getAlphaSection()));
    return pNote;
}

namespace {

// An element's text as the notes read it. Empty (leaving the note's value
// as it was) also when the first child is no text, such as an element: a
// value read as empty could not be written so that it reads back.
wxString nonEmptyText(const wxXmlNode* pElement)
{
    wxString strText;
    CwxXMLUtils::parseStringContentElement(&strText, pElement);
    return strText;
}

}  // namespace

bool CNoteDataSerializer::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pNoteData || !CwxXMLUtils::isElementNamed(pNode, kNoteDataElementName))
        return false;
    CNoteData& note = *m_pNoteData;
    // The lambda writes through the reference into the note this serializer was given.
    return CwxXMLUtils::forEachChildElement(pNode, [this, &note](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (strName == kNumElementName) {
            // Range-checked: a number beyond 32 bits reads as the largest
            // one instead of wrapping onto another note's number.
            unsigned int nNum = 0;
            CwxXMLUtils::parseUintContentElement(&nNum, pChild);
            note.setNum(nNum);
        } else if (strName == kTitleElementName) {
            const wxString strTitle = nonEmptyText(pChild);
            // Example: "<title/>" gives an empty string, so the title keeps its earlier value.
            if (!strTitle.empty())
                note.setTitle(strTitle);
        } else if (strName == kDataElementName) {
            const wxString strData = nonEmptyText(pChild);
            if (!strData.empty())
                note.setData(strData);
        } else if (strName == kAlphaSectionElementName) {
            const wxString strSection = nonEmptyText(pChild);
            // Example: an empty alpha_section leaves a fresh note filed under "A", not under an
            // empty section.
            if (!strSection.empty())
                note.setAlphaSection(strSection);
        }
        // Every child gives true, so loading a note fails only on the checks at the top.
        return true;
    });
}
