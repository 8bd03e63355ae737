// The records of the paragraph view's layout: one placed record per word,
// space, marker, separator or drawing directive, gathered into lines.
//
// A long book lays out into millions of records, so a record is small
// and stored by value in its line: text records share their text with
// every other record of the same text (the layout pools it), and only
// the few directive records carry a font or a colour. Lines are stored by
// value in the line list, top to bottom, so a line is found by its y in
// logarithmic time and a record by scanning one line.
#pragma once

#include <memory>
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

    enum eFlag : wxUint32 { eFlagSelected = 0x1, eFlagLastTurboWord = 0x2, eFlagHighlighted = 0x4 };

    // A space: kind 1, no flags, empty text, no font, black, empty
    // rectangle, no node.
    CLineData() = default;
    explicit CLineData(wxUint32 uiKind) : m_uiKind(uiKind) {}
    CLineData(const CLineData& other);
    CLineData& operator=(const CLineData& other);
    CLineData(CLineData&&) noexcept = default;
    CLineData& operator=(CLineData&&) noexcept = default;
    ~CLineData() = default;

    wxUint32 getKind() const { return m_uiKind; }
    bool isKind(wxUint32 uiMask) const { return (m_uiKind & uiMask) != 0; }
    bool isSelectable() const { return isKind(kSelectableKindsMask); }

    wxUint32 getFlags() const { return m_uiFlags; }
    bool hasFlag(wxUint32 uiFlag) const { return (m_uiFlags & uiFlag) != 0; }
    void setFlag(wxUint32 uiFlag, bool bOn) { m_uiFlags = bOn ? (m_uiFlags | uiFlag) : (m_uiFlags & ~uiFlag); }

    // Empty for directives.
    const wxString& getText() const;
    // Shares the text (the layout hands the same text to equal records).
    void setText(const std::shared_ptr<const wxString>& pText) { m_pText = pText; }
    void setText(const wxString& strText) { m_pText = std::make_shared<const wxString>(strText); }

    // The font of a font record; wxNullFont for every other record.
    const wxFont& getFont() const;
    void setFont(const wxFont& font);
    // The colour of a colour record; black for every other record.
    const wxColour& getColour() const;
    void setColour(const wxColour& colour);

    // Where the text is drawn, in layout coordinates (y from the top of
    // the document).
    const wxRect& getRect() const { return m_rect; }
    void setRect(const wxRect& rect) { m_rect = rect; }

    // The document item the record stands for (not owned); NULL for
    // directives and for the space before a marker.
    wxCDataInfoListNode* getNode() const { return m_pNode; }
    void setNode(wxCDataInfoListNode* pNode) { m_pNode = pNode; }

private:
    // Font and colour, only on directive records.
    struct CDirective {
        wxFont m_font;
        wxColour m_colour;
    };
    CDirective& directive();

    wxUint32 m_uiFlags = 0;
    wxUint32 m_uiKind = eKindSpace;
    wxRect m_rect;
    wxCDataInfoListNode* m_pNode = NULL;
    std::shared_ptr<const wxString> m_pText;
    std::unique_ptr<CDirective> m_pDirective;
};

// One line: its records, left to right, and its rectangle.
class CLineDataList {
public:
    CLineDataList() = default;

    std::vector<CLineData>& records() { return m_records; }
    const std::vector<CLineData>& records() const { return m_records; }
    bool isEmpty() const { return m_records.empty(); }
    size_t getCount() const { return m_records.size(); }

    int getLineHeight() const { return m_rect.height; }
    const wxRect& getLineRect() const { return m_rect; }
    void setLineRect(const wxRect& rect) { m_rect = rect; }

private:
    std::vector<CLineData> m_records;
    wxRect m_rect;
};

// The laid-out document, top to bottom, and the layout rectangle.
class CLineList {
public:
    std::vector<CLineDataList>& lines() { return m_lines; }
    const std::vector<CLineDataList>& lines() const { return m_lines; }
    size_t getCount() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.empty(); }
    void clear() { std::vector<CLineDataList>().swap(m_lines); }

    const wxRect& getLayoutRect() const { return m_rect; }
    void setLayoutRect(const wxRect& rect) { m_rect = rect; }

private:
    std::vector<CLineDataList> m_lines;
    wxRect m_rect;
};
