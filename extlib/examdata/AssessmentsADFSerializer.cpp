/*
 * Packs a list of named byte blocks back to back from offset 0 into location records, writes those
 * blocks to a stream in the same order, and reads an existing data file's size so loaded locations
 * can be checked against it. layOutMembers and writeMembers must be given the same array in the
 * same order, because the offsets assume the bytes follow one another with no gaps.
 */
#include "examdata/AssessmentsADFSerializer.h"

#include <climits>
#include <set>
#include <wx/filename.h>

#include "examdata/AssessmentsValidation.h"
#include <wx/stream.h>

bool CAssessmentsADFSerializer::layOutMembers(const CAssessmentDataMemberArray& members,
                                              CDataFileLocationInfoArray& arrLocations, wxString& strError)
{
    // The array starts empty. On failure it still holds the records of the members laid out before
    // the faulty one.
    arrLocations.Clear();
    std::set<wxString> names;
    long long llOffset = 0;
    for (const CAssessmentDataMember& member : members) {
        if (!isPlainMemberName(member.m_strName)) {
            strError = wxString::Format("the member name '%s' is not one plain file name", member.m_strName);
            return false;
        }
        if (!names.insert(member.m_strName).second) {
            strError = wxString::Format("the member name '%s' appears twice", member.m_strName);
            return false;
        }
        // The sum is taken in long long so it cannot wrap. With INT_MAX at 2147483647, members of
        // 2,000,000,000 and 200,000,000 bytes each pass alone, but the second would end at
        // 2,200,000,000 and is refused.
        long long llLength = static_cast<long long>(member.m_bytes.size());
        // Offsets and lengths are ints in the location records.
        if (llLength > INT_MAX || llOffset + llLength > INT_MAX) {
            strError = "the members are too large for one assessment data file";
            return false;
        }
        arrLocations.Add(CDataFileLocationInfo(member.m_strName, static_cast<int>(llOffset), static_cast<int>(llLength)));
        llOffset += llLength;
    }
    return true;
}

bool CAssessmentsADFSerializer::writeMembers(wxOutputStream& out, const CAssessmentDataMemberArray& members)
{
    for (const CAssessmentDataMember& member : members) {
        // An empty member is skipped: it gets a location record but adds no bytes. The first
        // failed write stops the loop and leaves the stream partly written.
        if (!member.m_bytes.empty() && !out.Write(member.m_bytes.data(), member.m_bytes.size()).IsOk())
            return false;
    }
    return true;
}

bool CAssessmentsADFSerializer::getDataFileSize(const wxString& strPath, long long& llSize, wxString& strError)
{
    if (!wxFileName::FileExists(strPath)) {
        strError = wxString::Format("the assessment data file '%s' is missing", strPath);
        return false;
    }
    wxULongLong ullSize = wxFileName::GetSize(strPath);
    // wxInvalidSize marks a size that could not be read. The LLONG_MAX bound keeps the cast to
    // long long from coming out negative.
    if (ullSize == wxInvalidSize || ullSize.GetValue() > static_cast<unsigned long long>(LLONG_MAX)) {
        strError = wxString::Format("the size of the assessment data file '%s' cannot be read", strPath);
        return false;
    }
    llSize = static_cast<long long>(ullSize.GetValue());
    return true;
}
