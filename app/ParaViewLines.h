// The records of the paragraph view's layout: one placed record per word,
// space, marker, separator or drawing directive, gathered into lines.
//
// A long book lays out into millions of records, so a record is 32 bytes
// and all of them lie by value in one vector of the line list. The text
// of a text record, and the font or colour of a directive, lie once in
// the line list's pools; records point at them. So a record (and a copy
// of one) is valid as long as its line list stands, until the next
// layout. Lines are runs of the vector, top to bottom, so a line is found
// by its y in logarithmic time and a record by scanning one line.
#pragma once

#include <deque>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "docmodel/DataInfo.h"

class CLineData {
public:
    // What a record is. Bits, so that masks combine them.
    enum eKind : wxUint32 {
        eKindSpace = 0x1,
        eKindWord = 0x2,
        eKindTextColour = 0x4,
        eKindTextColourEnd = 0x8,
        eKindFont = 0x10,
        eKindFontReset = 0x20,
        eKindNoteMarker = 0x40,
        eKindBackgroundColour = 0x100,
        eKindBackgroundColourEnd = 0x200,
        eKindDogearMarker = 0x400,
        eKindEndOfPage = 0x800,
        eKindPageSeparator = 0x1000,
        eKindAssessmentSeparator = 0x4000,
        eKindEmailItemSeparator = 0x8000,
        eKindHyperlink = 0x10000,
        eKindMailLink = 0x20000
    };
    // Records that can carry the selection flag.
    static constexpr wxUint32 kSelectableKindsMask =
        eKindWord | eKindNoteMarker | eKindDogearMarker | eKindHyperlink | eKindMailLink;
    // Records whose text is drawn (the placeholder draws nothing visible).
    static constexpr wxUint32 kDrawnKindsMask = eKindSpace | eKindWord | eKindNoteMarker | eKindDogearMarker |
                                                eKindEndOfPage | eKindPageSeparator | eKindAssessmentSeparator |
                                                eKindEmailItemSeparator | eKindHyperlink | eKindMailLink;
    // Directives that carry a font or a colour.
    static constexpr wxUint32 kStyledDirectivesMask =
        eKindTextColour | eKindFont | eKindFontReset | eKindBackgroundColour;

    enum eFlag : wxUint32 { eFlagSelected = 0x1, eFlagLastTurboWord = 0x2, eFlagHighlighted = 0x4 };

    // The text of a text record, kept in the line list's pool, and how
    // many pixels above its record's top it is drawn. A text with glyphs
    // that its font lacks is set partly in a fallback face, and its line
    // box grows (or shrinks) above the baseline by that face's ascent and
    // below it by that face's descent: drawn that much higher (or lower),
    // it stands on its font's baseline like every other text of the line,
    // and its background fills its record's box (its font's), not its own
    // line box.
    struct CText {
        wxString m_str;
        int m_iRaise = 0;
        bool m_bInFontBox = false;
    };

    // The font or colour of a directive, kept in the line list's pool.
    struct CDirective {
        wxFont m_font;
        wxColour m_colour;
    };

    // A space: no flags, no text, empty rectangle, no node.
    CLineData() : m_uiKind(eKindSpace), m_uiFlags(0) {}
    explicit CLineData(wxUint32 uiKind) : m_uiKind(uiKind), m_uiFlags(0) {}

    wxUint32 getKind() const { return m_uiKind; }
    bool isKind(wxUint32 uiMask) const { return (m_uiKind & uiMask) != 0; }
    bool isSelectable() const { return isKind(kSelectableKindsMask); }

    wxUint32 getFlags() const { return m_uiFlags; }
    bool hasFlag(wxUint32 uiFlag) const { return (m_uiFlags & uiFlag) != 0; }
    void setFlag(wxUint32 uiFlag, bool bOn) { m_uiFlags = bOn ? (m_uiFlags | uiFlag) : (m_uiFlags & ~uiFlag); }

    // Empty for directives.
    const wxString& getText() const;
    // Pixels above the rectangle's top at which the text is drawn; 0 for
    // directives and for texts in their own font only.
    int getTextRaise() const;
    // Whether the text's own line box is not its record's box (a fallback
    // face's glyph stretched it), so that it is drawn in the record's box.
    bool isTextDrawnInBox() const;
    // A text of the line list's pool (text kinds only).
    void setText(const CText* pText) { m_pPayload = pText; }

    // The font of a font record; wxNullFont for every other record.
    const wxFont& getFont() const;
    // The colour of a colour record; black for every other record.
    const wxColour& getColour() const;
    // A directive of the line list's pool (styled directives only).
    void setDirective(const CDirective* pDirective) { m_pPayload = pDirective; }

    // Where the text is drawn, in layout coordinates (y from the top of
    // the document).
    wxRect getRect() const { return wxRect(m_x, m_y, m_uiWidth, m_uiHeight); }
    // Widths and heights beyond 65535 pixels are cut there.
    void setRect(const wxRect& rect);

    // The document item the record stands for (not owned); NULL for
    // directives and for the space before a marker.
    wxCDataInfoListNode* getNode() const { return m_pNode; }
    void setNode(wxCDataInfoListNode* pNode) { m_pNode = pNode; }

private:
    wxUint32 m_uiKind : 24;
    wxUint32 m_uiFlags : 8;
    wxInt32 m_x = 0;
    wxInt32 m_y = 0;
    wxUint16 m_uiWidth = 0;
    wxUint16 m_uiHeight = 0;
    wxCDataInfoListNode* m_pNode = NULL;
    // The text of a text record or the directive of a styled directive.
    const void* m_pPayload = NULL;
};

// Memory for the records of a long document. A book's layout fills tens
// of megabytes of fresh memory at once, and having the kernel fault it in
// a small page at a time costs more than the layout itself; blocks of
// 4 MiB and more are therefore mapped on their own and offered huge pages.
void* allocateLineRecordBlock(size_t nBytes);
void freeLineRecordBlock(void* pBlock, size_t nBytes);

template <typename T>
struct CLineRecordAllocator {
    using value_type = T;
    CLineRecordAllocator() = default;
    template <typename U>
    CLineRecordAllocator(const CLineRecordAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(allocateLineRecordBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { freeLineRecordBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const CLineRecordAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const CLineRecordAllocator<U>&) const { return false; }
};

using CLineRecordVector = std::vector<CLineData, CLineRecordAllocator<CLineData>>;

class CLineDataList;
using CLineVector = std::vector<CLineDataList, CLineRecordAllocator<CLineDataList>>;

// A run of records, left to right: the records of one line.
template <typename TRecord>
class CLineRecords {
public:
    CLineRecords(TRecord* pBegin, TRecord* pEnd) : m_pBegin(pBegin), m_pEnd(pEnd) {}
    TRecord* begin() const { return m_pBegin; }
    TRecord* end() const { return m_pEnd; }
    size_t size() const { return size_t(m_pEnd - m_pBegin); }
    bool empty() const { return m_pBegin == m_pEnd; }
    TRecord& operator[](size_t n) const { return m_pBegin[n]; }
    TRecord& back() const { return m_pEnd[-1]; }

private:
    TRecord* m_pBegin;
    TRecord* m_pEnd;
};

// One line: its records, left to right, and its rectangle. The records
// themselves lie in the line list's one vector (a line per allocation
// would cost more than the layout itself on a long document).
class CLineDataList {
public:
    CLineDataList() = default;
    CLineDataList(CLineRecordVector* pRecords, size_t nFirst, size_t nCount, const wxRect& rect)
        : m_pRecords(pRecords), m_nFirst(nFirst), m_nCount(nCount), m_rect(rect) {}

    CLineRecords<CLineData> records() { return {data(), data() + m_nCount}; }
    CLineRecords<const CLineData> records() const { return {data(), data() + m_nCount}; }
    bool isEmpty() const { return m_nCount == 0; }
    size_t getCount() const { return m_nCount; }
    // The index of the line's first record in the line list's records.
    size_t getFirst() const { return m_nFirst; }

    int getLineHeight() const { return m_rect.height; }
    const wxRect& getLineRect() const { return m_rect; }
    void setLineRect(const wxRect& rect) { m_rect = rect; }

private:
    CLineData* data() const { return m_pRecords ? m_pRecords->data() + m_nFirst : NULL; }

    CLineRecordVector* m_pRecords = NULL;
    size_t m_nFirst = 0;
    size_t m_nCount = 0;
    wxRect m_rect;
};

// The laid-out document, top to bottom, and the layout rectangle.
class CLineList {
public:
    CLineList() = default;
    // Lines point into the list's own records.
    CLineList(const CLineList&) = delete;
    CLineList& operator=(const CLineList&) = delete;

    CLineVector& lines() { return m_lines; }
    const CLineVector& lines() const { return m_lines; }
    size_t getCount() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.empty(); }
    // No lines, records or pools. With bKeepRoom the room of the records
    // stays for the next layout (fresh memory is slow to touch).
    void clear(bool bKeepRoom = false);

    // Pools the records point into; entries stay put until clear.
    const CLineData::CText* addText(const wxString& strText, int iRaise = 0, bool bInFontBox = false);
    const CLineData::CDirective* addDirective(const wxFont& font, const wxColour& colour);

    // Every record of every line (and of the line being built), in order.
    CLineRecordVector& records() { return m_records; }
    const CLineRecordVector& records() const { return m_records; }
    // Ends a line with the records from nFirst to the end.
    void appendLine(size_t nFirst, const wxRect& rect)
    {
        m_lines.emplace_back(&m_records, nFirst, m_records.size() - nFirst, rect);
    }

    const wxRect& getLayoutRect() const { return m_rect; }
    void setLayoutRect(const wxRect& rect) { m_rect = rect; }

private:
    CLineRecordVector m_records;
    CLineVector m_lines;
    std::deque<CLineData::CText> m_texts;
    std::deque<CLineData::CDirective> m_directives;
    wxRect m_rect;
};
