/*
 * Allocates record memory, mapping large blocks on their own with a huge-page hint. Resolves a
 * record's payload pointer to its text or directive by the record's kind, and gives fixed defaults
 * otherwise. The pools are deques, whose push_back leaves earlier entries in place, so records may
 * keep pointing at them.
 */
#include "app/ParaViewLines.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

#include "velmodata/VelmoColours.h"

namespace {
// A static empty string lets getText return a reference for records without text.
const wxString kNoText;
constexpr size_t kLargeBlockBytes = size_t(4) << 20;
constexpr size_t kHugePageBytes = size_t(2) << 20;

size_t mappedSize(size_t nBytes)
{
    // Rounds up to a multiple of 2 MiB, so 5 MiB maps 6 MiB; free computes the same length, so
    // munmap releases the whole mapping.
    return (nBytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}
}  // namespace

void* allocateLineRecordBlock(size_t nBytes)
{
    // Free picks the same path by the same threshold, so it must get the byte count this block was
    // allocated with.
    if (nBytes < kLargeBlockBytes)
        return ::operator new(nBytes);
    void* pBlock = mmap(NULL, mappedSize(nBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pBlock == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // madvise's result is ignored, because huge pages are only a hint.
    madvise(pBlock, mappedSize(nBytes), MADV_HUGEPAGE);
#endif
    return pBlock;
}

void freeLineRecordBlock(void* pBlock, size_t nBytes)
{
    if (!pBlock)
        return;
    if (nBytes < kLargeBlockBytes)
        ::operator delete(pBlock);
    else
        munmap(pBlock, mappedSize(nBytes));
}

const wxString& CLineData::getText() const
{
    return isKind(kDrawnKindsMask) && m_pPayload ? static_cast<const CText*>(m_pPayload)->m_str : kNoText;
}

int CLineData::getTextRaise() const
{
    return isKind(kDrawnKindsMask) && m_pPayload ? static_cast<const CText*>(m_pPayload)->m_iRaise : 0;
}

bool CLineData::isTextDrawnInBox() const
{
    return isKind(kDrawnKindsMask) && m_pPayload && static_cast<const CText*>(m_pPayload)->m_bInFontBox;
}

const wxFont& CLineData::getFont() const
{
    if (isKind(eKindFont | eKindFontReset) && m_pPayload)
        return static_cast<const CDirective*>(m_pPayload)->m_font;
    return wxNullFont;
}

const wxColour& CLineData::getColour() const
{
    if (isKind(eKindTextColour | eKindBackgroundColour) && m_pPayload)
        return static_cast<const CDirective*>(m_pPayload)->m_colour;
    return CVelmoColours::kBlack;
}

void CLineData::setRect(const wxRect& rect)
{
    m_x = rect.x;
    m_y = rect.y;
    // Sizes are clamped to 16 bits, so a width of 70000 becomes 65535 and a negative one becomes
    // 0.
    m_uiWidth = wxUint16(std::clamp(rect.width, 0, 0xFFFF));
    m_uiHeight = wxUint16(std::clamp(rect.height, 0, 0xFFFF));
}

void CLineList::clear(bool bKeepRoom)
{
    // Swapping with an empty vector gives its memory back, which clear alone would not.
    CLineVector().swap(m_lines);
    if (bKeepRoom)
        m_records.clear();
    else
        CLineRecordVector().swap(m_records);
    std::deque<CLineData::CText>().swap(m_texts);
    std::deque<CLineData::CDirective>().swap(m_directives);
}

const CLineData::CText* CLineList::addText(const wxString& strText, int iRaise, bool bInFontBox)
{
    m_texts.push_back({strText, iRaise, bInFontBox});
    // The address stays valid until clear, because a deque's push_back never moves earlier
    // elements.
    return &m_texts.back();
}

const CLineData::CDirective* CLineList::addDirective(const wxFont& font, const wxColour& colour)
{
    m_directives.push_back({font, colour});
    return &m_directives.back();
}
