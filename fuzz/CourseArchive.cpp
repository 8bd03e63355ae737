/*
 * Builds course-file bytes for the fuzz targets. parseMembers splits raw fuzz input into named
 * members, and zipArchive packs them into an in-memory zip. encodedCourse runs an archive through
 * the text codec and puts the tag and title lines in front of it. scrambledLocationList separately
 * encodes a location list with the supplemental-data codec while leaving its two-byte marker
 * readable.
 */
#include "CourseArchive.h"

#include <memory>

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "velmodata/OBLSupplementalDataCodec.h"
#include "velmodata/TextCodec.h"

namespace qvfuzz {

namespace {

// Appends to a string in amortised constant time: the toolkit's memory
// stream grows by each write's size, which is quadratic for an archive of
// many members.
class CStringOutputStream : public wxOutputStream {
public:
    std::string m_bytes;

protected:
    // Always reports the whole buffer as written, so the zip stream never sees a short write.
    size_t OnSysWrite(const void* pBuffer, size_t nSize) override
    {
        m_bytes.append(static_cast<const char*>(pBuffer), nSize);
        return nSize;
    }
    // Reports the bytes so far, so the zip writer can record each entry's offset.
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_bytes.size()); }
};

}  // namespace

// Splits on NUL: "a\0x\0b" gives ("a","x") and ("b",""). A trailing NUL adds no empty member, and
// empty input gives no members.
CMembers parseMembers(const std::string& input)
{
    CMembers members;
    size_t nPos = 0;
    while (nPos < input.size()) {
        size_t nNameEnd = input.find('\0', nPos);
        if (nNameEnd == std::string::npos)
            nNameEnd = input.size();
        const std::string strName = input.substr(nPos, nNameEnd - nPos);
        nPos = nNameEnd < input.size() ? nNameEnd + 1 : nNameEnd;
        size_t nDataEnd = input.find('\0', nPos);
        if (nDataEnd == std::string::npos)
            nDataEnd = input.size();
        members.emplace_back(strName, input.substr(nPos, nDataEnd - nPos));
        nPos = nDataEnd < input.size() ? nDataEnd + 1 : nDataEnd;
    }
    return members;
}

std::string zipArchive(const CMembers& members, bool bDeflate)
{
    CStringOutputStream out;
    {
        // Level 6 when deflating, 0 when storing. The inner scope finishes the zip stream before
        // the bytes are returned.
        wxZipOutputStream zip(out, bDeflate ? 6 : 0, wxConvUTF8);
        for (const auto& member : members) {
            auto* pEntry = new wxZipEntry(wxString::FromUTF8(member.first.data(), member.first.size()));
            pEntry->SetMethod(bDeflate ? wxZIP_METHOD_DEFLATE : wxZIP_METHOD_STORE);
            // The zip stream owns the entry once it is passed. The first refused entry ends the
            // loop, and later members are left out.
            if (!zip.PutNextEntry(pEntry))
                break;
            zip.Write(member.second.data(), member.second.size());
        }
        // Close writes the central directory, without which the bytes are not a complete archive.
        zip.Close();
    }
    return out.m_bytes;
}

std::string scrambledLocationList(const std::string& text)
{
    // The codec works on the marker and text together, so the result has the same length as bytes.
    std::string bytes = "cb" + text;
    COBLSupplementalDataCodec codec(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()));
    codec.encodeBuffer();
    std::string scrambled(reinterpret_cast<const char*>(codec.getBuffer()), bytes.size());
    // The marker is checked as it stands in the file and then unscrambled
    // with the rest and dropped.
    scrambled[0] = 'c';
    scrambled[1] = 'b';
    return scrambled;
}

std::string encodedCourse(const std::string& title, const std::string& archive, const std::string& tag)
{
    std::string payload = archive;
    // Transforms the archive bytes in place, so the returned file holds the tag line, the title
    // line, then the transformed archive.
    CTextCodec::transform(reinterpret_cast<unsigned char*>(payload.data()), payload.size(), 0);
    return tag + "\n" + title + "\n" + payload;
}

}  // namespace qvfuzz
