/*
 * Keeps an in-memory list of numbered notes and saves or loads it as XML through
 * CNotesManagerSerializer. append gives each note the next number from a counter that starts at
 * kNextNumInitialValue and stops at the top of the 32-bit range; lookups by number scan the list.
 * A store file is set by a kind's initialize, after which loadData and storeData use it. The four
 * kinds differ only in store file name, saved extension and the title and alpha-section flags.
 */
#include "notekeep/NotesManager.h"

#include <limits>
#include <wx/arrimpl.cpp>

#include "notekeep/NotesManagerSerializer.h"

// Generates the CNoteDataArray implementation; wx/arrimpl.cpp must be included before this line
// for the macro to work.
WX_DEFINE_OBJARRAY(CNoteDataArray);

namespace {

// The counter never goes past this value; once a note holds it, append refuses.
constexpr wxUint32 kHighestNum = std::numeric_limits<wxUint32>::max();

}  // namespace

// --- CNotesManager ---

CNotesManager::CNotesManager(const char* pszAlphaIdentifier, bool bTitlesValid, bool bAlphaSectionsValid)
    : m_strAlphaIdentifier(wxString::FromUTF8(pszAlphaIdentifier ? pszAlphaIdentifier : "")),
      m_strAlphaIdentifierUtf8(pszAlphaIdentifier ? pszAlphaIdentifier : ""),
      m_bTitlesValid(bTitlesValid),
      m_bAlphaSectionsValid(bAlphaSectionsValid)
{
    // Starts with no notes, the counter at its initial value and nothing modified.
    clear();
}

CNotesManager::~CNotesManager() = default;

// The base kind ignores the folder and sets no store file, so loadData then loads nothing and
// storeData fails unless a store file is set otherwise.
bool CNotesManager::initialize(const wxString* pstrFolder) { return true; }

bool CNotesManager::storeDataToFile(wxFileName& fileName) { return storeNotesXML(fileName); }

bool CNotesManager::clear()
{
    m_notes.Clear();
    m_nNextNum = kNextNumInitialValue;
    m_bModified = false;
    return true;
}

bool CNotesManager::append(CNoteData& noteData)
{
    // The next number can only be taken once every 32-bit number has been
    // handed out; a second note of that number would break references.
    size_t nTaken = 0;
    // The same check refuses a counter that reached a number an existing note already holds, such
    // as kHighestNum once given out.
    if (getArrayIndexFromNum(m_nNextNum, nTaken))
        return false;
    // The caller's note gets its number before it is added.
    noteData.setNum(m_nNextNum);
    if (m_nNextNum < kHighestNum)
        ++m_nNextNum;
    m_notes.Add(noteData);
    m_bModified = true;
    return true;
}

// Out of range gives nullptr; the pointer stays valid only until the array changes.
CNoteData* CNotesManager::getDataAtIndex(size_t nIndex)
{
    return nIndex < m_notes.GetCount() ? &m_notes[nIndex] : nullptr;
}

const CNoteData* CNotesManager::getDataAtIndex(size_t nIndex) const
{
    return nIndex < m_notes.GetCount() ? &m_notes[nIndex] : nullptr;
}

bool CNotesManager::getArrayIndexFromNum(wxUint32 nNum, size_t& nIndex) const
{
    const size_t nCount = m_notes.GetCount();
    // First match wins; nIndex is left untouched on a miss.
    for (size_t i = 0; i < nCount; ++i) {
        if (m_notes[i].getNum() == nNum) {
            nIndex = i;
            return true;
        }
    }
    return false;
}

CNoteData* CNotesManager::getDataAtNum(wxUint32 nNum)
{
    size_t nIndex = 0;
    return getArrayIndexFromNum(nNum, nIndex) ? &m_notes[nIndex] : nullptr;
}

const CNoteData* CNotesManager::getDataAtNum(wxUint32 nNum) const
{
    size_t nIndex = 0;
    return getArrayIndexFromNum(nNum, nIndex) ? &m_notes[nIndex] : nullptr;
}

wxUint32 CNotesManager::getHighestNum() const
{
    // An empty list gives 0, the same as a list whose highest number is 0.
    wxUint32 nHighest = 0;
    const size_t nCount = m_notes.GetCount();
    for (size_t i = 0; i < nCount; ++i) {
        if (m_notes[i].getNum() > nHighest)
            nHighest = m_notes[i].getNum();
    }
    return nHighest;
}

void CNotesManager::raiseNextNumAboveNotes()
{
    if (m_notes.IsEmpty())
        return;
    const wxUint32 nHighest = getHighestNum();
    if (m_nNextNum > nHighest)
        return;
    // At the top of the range no unused number lies above; append then
    // refuses rather than hand out a number twice.
    m_nNextNum = nHighest < kHighestNum ? nHighest + 1 : kHighestNum;
}

bool CNotesManager::loadData()
{
    // A missing store file counts as success with the notes left unchanged.
    if (!m_storeFileName.IsOk() || !m_storeFileName.FileExists())
        return true;
    CNotesManagerSerializer serializer(this, m_storeFileName.GetFullPath());
    return serializer.loadFromFile();
}

bool CNotesManager::storeData()
{
    if (!m_storeFileName.IsOk())
        return false;
    // The qualified call skips the kind's override, so the store file is written under its own
    // name, without the extension change.
    return CNotesManager::storeDataToFile(m_storeFileName);
}

void CNotesManager::setStoreFile(const wxString& strFolder, const char* pszFileName)
{
    m_storeFileName.AssignDir(strFolder);
    m_storeFileName.SetFullName(wxString::FromUTF8(pszFileName));
}

bool CNotesManager::storeNotesXML(const wxFileName& fileName)
{
    // A name without a file part is refused before a serializer is made.
    if (!fileName.IsOk() || fileName.GetFullName().empty())
        return false;
    CNotesManagerSerializer serializer(this, fileName.GetFullPath());
    return serializer.storeToFile();
}

bool CNotesManager::initializeStoreFile(const wxString* pstrFolder, const char* pszFileName)
{
    // A null folder fails and leaves the store file as it was.
    if (!pstrFolder)
        return false;
    setStoreFile(*pstrFolder, pszFileName);
    return true;
}

bool CNotesManager::storeDataToFileAs(wxFileName& fileName, const char* pszExtension)
{
    // Changes the caller's fileName, so it keeps the new extension; the qualified call below
    // avoids dispatching back into the kind's override, which calls this method again.
    fileName.SetExt(pszExtension);
    return CNotesManager::storeDataToFile(fileName);
}

// --- the four kinds ---

CCourseNotesManager::CCourseNotesManager() : CNotesManager(kAlphaIdentifier, false, false) {}

bool CCourseNotesManager::initialize(const wxString* pstrFolder)
{
    return initializeStoreFile(pstrFolder, kCourseNotesManagerFileName);
}

bool CCourseNotesManager::storeDataToFile(wxFileName& fileName)
{
    return storeDataToFileAs(fileName, kCourseNotesFileExtension);
}

// The glossary is the only kind that marks titles and alpha sections valid.
CGlossaryNotesManager::CGlossaryNotesManager() : CNotesManager(kAlphaIdentifier, true, true) {}

bool CGlossaryNotesManager::initialize(const wxString* pstrFolder)
{
    return initializeStoreFile(pstrFolder, kGlossaryNotesManagerFileName);
}

bool CGlossaryNotesManager::storeDataToFile(wxFileName& fileName)
{
    return storeDataToFileAs(fileName, kGlossaryNotesFileExtension);
}

bool CGlossaryNotesManager::getAlphaSectionsArray(wxArrayString& sections) const
{
    sections.Clear();
    const CNoteDataArray& notes = getDataColl();
    const size_t nCount = notes.GetCount();
    // Yields capitals A to Z in order, each at most once; a section that isn't a single capital
    // letter is never listed.
    for (char cLetter = 'A'; cLetter <= 'Z'; ++cLetter) {
        const wxString strLetter(cLetter);
        for (size_t i = 0; i < nCount; ++i) {
            if (notes[i].getAlphaSection() == strLetter) {
                sections.Add(strLetter);
                break;
            }
        }
    }
    return true;
}

bool CGlossaryNotesManager::getNoteIndexesForSection(const wxString& strSection, wxArrayInt& indexes) const
{
    const CNoteDataArray& notes = getDataColl();
    const size_t nCount = notes.GetCount();
    // Matches whole strings exactly and appends to indexes without clearing it first.
    for (size_t i = 0; i < nCount; ++i) {
        if (notes[i].getAlphaSection() == strSection)
            indexes.Add(static_cast<int>(i));
    }
    return true;
}

CQuorNotesManager::CQuorNotesManager() : CNotesManager(kAlphaIdentifier, false, false) {}

bool CQuorNotesManager::initialize(const wxString* pstrFolder)
{
    return initializeStoreFile(pstrFolder, kQuorNotesManagerFileName);
}

bool CQuorNotesManager::storeDataToFile(wxFileName& fileName)
{
    return storeDataToFileAs(fileName, kQuorNotesFileExtension);
}

CUserNotesManager::CUserNotesManager() : CNotesManager(kAlphaIdentifier, false, false) {}

bool CUserNotesManager::initialize(const wxString* pstrFolder)
{
    return initializeStoreFile(pstrFolder, kUserNotesManagerFileName);
}

bool CUserNotesManager::storeDataToFile(wxFileName& fileName)
{
    return storeDataToFileAs(fileName, kUserNotesFileExtension);
}
