/*
 * Maps picture ids to and from their names in the definition file, and keeps one assessment's
 * picture choices as a vector sorted by id. Fixed pictures are looked up in a small name table. A
 * question picture's name is computed from its offset past eImageQuestionFirst. Both lookup and
 * insertion use lower_bound over the sorted vector, so setImageSelection must be the only way
 * entries are added.
 */
#include "examdata/ImageSelections.h"

#include <algorithm>

namespace {

struct SNamedImage {
    CABImageSelections::imageID m_eID;
    const char* m_pszName;
};

// Only these six fixed ids have names. isValidImageID and both name conversions rely on this
// table, so a new fixed picture needs a row here.
const SNamedImage kNamedImages[] = {
    {CABImageSelections::eImageBanner, "banner"},
    {CABImageSelections::eImageAnswerUnselected, "answerUnselected"},
    {CABImageSelections::eImageAnswerSelected, "answerSelected"},
    {CABImageSelections::eImageSubmit, "submit"},
    {CABImageSelections::eImageReview, "review"},
    {CABImageSelections::eImageCongratulations, "congratulations"},
};

const char kQuestionImagePrefix[] = "question";

// The question range is closed at both ends: 100 through 1099. This matches the three-digit
// numbers that getImageIDFromName accepts.
bool isQuestionImage(int nID)
{
    return nID >= CABImageSelections::eImageQuestionFirst && nID <= CABImageSelections::eImageQuestionLast;
}

}  // namespace

bool CABImageSelections::isValidImageID(int nID)
{
    if (isQuestionImage(nID))
        return true;
    return std::any_of(std::begin(kNamedImages), std::end(kNamedImages),
                       [nID](const SNamedImage& named) { return named.m_eID == nID; });
}

wxString CABImageSelections::getNameOfImageID(imageID id)
{
    // For example, id 103 becomes "question3". An id outside both the range and the table gives an
    // empty string.
    if (isQuestionImage(id))
        return wxString::Format("%s%d", kQuestionImagePrefix, static_cast<int>(id) - eImageQuestionFirst);
    for (const SNamedImage& named : kNamedImages) {
        if (named.m_eID == id)
            return named.m_pszName;
    }
    return wxString();
}

bool CABImageSelections::getImageIDFromName(const wxString& strName, imageID& id)
{
    // Fixed names are tried first, so the "question" prefix is only reached for names the table
    // does not hold.
    for (const SNamedImage& named : kNamedImages) {
        if (strName == named.m_pszName) {
            id = named.m_eID;
            return true;
        }
    }
    wxString strNumber;
    // Allowing at most three digits keeps eImageQuestionFirst + nNumber within eImageQuestionLast
    // and keeps nNumber far from int overflow. "question" with nothing after it is rejected.
    if (!strName.StartsWith(kQuestionImagePrefix, &strNumber) || strNumber.empty() || strNumber.length() > 3)
        return false;
    // Digits only: no sign, blank or leading zero, so each id has one name.
    if (strNumber.length() > 1 && strNumber[0] == '0')
        return false;
    int nNumber = 0;
    for (wxUniChar ch : strNumber) {
        if (ch < '0' || ch > '9')
            return false;
        // For "question42" this yields 4*10+2 = 42, and the id becomes eImageQuestionFirst + 42,
        // that is 142.
        nNumber = nNumber * 10 + static_cast<int>(ch.GetValue() - '0');
    }
    id = static_cast<imageID>(eImageQuestionFirst + nNumber);
    return true;
}

void CABImageSelections::zeroInit()
{
    m_entries.clear();
}

unsigned CABImageSelections::getCount() const
{
    return static_cast<unsigned>(m_entries.size());
}

const CImageSelectionsInfo* CABImageSelections::getImageSelectionsInfoFor(imageID id) const
{
    // The binary search is valid only because setImageSelection keeps m_entries sorted by id.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const CImageSelectionsInfo& info, imageID key) { return info.getImageID() < key; });
    if (it == m_entries.end() || it->getImageID() != id)
        return NULL;
    return &*it;
}

bool CABImageSelections::setImageSelection(imageID id, const wxString& strMember)
{
    if (!isValidImageID(id))
        return false;
    // Inserting at the lower_bound position keeps the order, and an id already present is
    // overwritten, so each id appears at most once. The insert can reallocate the vector, which
    // invalidates pointers returned earlier.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const CImageSelectionsInfo& info, imageID key) { return info.getImageID() < key; });
    if (it != m_entries.end() && it->getImageID() == id)
        *it = CImageSelectionsInfo(id, strMember);
    else
        m_entries.insert(it, CImageSelectionsInfo(id, strMember));
    return true;
}

const CImageSelectionsInfo* CABImageSelections::getImageSelectionsInfoAtIndex(unsigned nIndex) const
{
    return nIndex < m_entries.size() ? &m_entries[nIndex] : NULL;
}
