// The screen representation behind the paragraph view: the active
// document list laid out into lines of placed records (words wrapped
// greedily between two margins, note and dog-ear markers, short link
// addresses, page and e-mail separators), painted on demand, with hit
// tests, the selection, the last word read and the highlight drag.
//
// It knows no window: it measures and paints through a CParaViewDevice,
// which the paragraph view window makes from its device contexts and
// tests make from a fake with fixed metrics.
//
// User-interface thread only. Records point at document nodes without
// owning them; after the model changes, build the lines again before the
// next hit test (painting reads only the records' own copies of texts).
#pragma once

#include <unordered_map>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/regex.h>
#include <wx/string.h>

#include "app/ParaViewDevice.h"
#include "app/ParaViewLines.h"
#include "docmodel/StyleInfo.h"

class CDataManager;
class CDataInfo;

class CParaViewScreenRep {
public:
    // The position of one record: its line and its place in the line.
    struct CRecordPos {
        size_t m_nLine = 0;
        size_t m_nRecord = 0;
        bool m_bValid = false;
    };

    static constexpr const char* kNoteMarkerFormat = "{%s%03lu}";
    static constexpr const char* kNoteMarkerPrefix = "N";
    static constexpr const char* kDogearMarkerPrefix = "Dog";
    static constexpr const char* kPageSeparatorFormat = "-- Pg. %d --";
    static constexpr const char* kEmailItemSeparatorFormat = "-- Email Item #%d --";
    static constexpr const char* kAssessmentSeparatorText = "-- Assessment --";
    static constexpr const char* kLinkFormat = "<%s>";
    static constexpr const char* kLinkAddressPattern = "([[:alpha:]]+://)?(.+)";
    static constexpr size_t kMaxLinkChars = 25;

    CParaViewScreenRep();
    CParaViewScreenRep(const CParaViewScreenRep&) = delete;
    CParaViewScreenRep& operator=(const CParaViewScreenRep&) = delete;

    // Keeps the model (not owned) and makes the four fonts: paragraph
    // Times New Roman 12 (normal and bold), markers Arial 10 bold
    // underlined, separators Times New Roman 12. True.
    bool initialize(CDataManager* pDataManager);
    // The normal font becomes a copy of the font, the bold font the same
    // with bold weight. True.
    bool setParaFont(const wxFont& font);
    const wxFont& getNormalFont() const { return m_fontNormal; }
    const wxFont& getBoldFont() const { return m_fontBold; }
    const wxFont& getMarkerFont() const { return m_fontMarker; }
    const wxFont& getSeparatorFont() const { return m_fontSeparator; }

    // Empties the lines, both marks, the drag and the metrics.
    void clearLines();
    void setLayoutRect(int x, int y, int iWidth, int iHeight);
    const wxRect& getLayoutRect() const { return m_lines.getLayoutRect(); }
    void setMargin(int iMargin) { m_iMargin = iMargin; }
    int getMargin() const { return m_iMargin; }

    // Lays the active document list out on the device; always leaves at
    // least one line. True.
    bool buildLines(CParaViewDevice& device);

    // The widest of "A", "H", "j", "g" and the height of the line last
    // built (the window's scroll step).
    void getMetrics(int& iCharWidth, int& iLineHeight) const;
    size_t getLineCount() const { return m_lines.getCount(); }
    const CLineList& getLines() const { return m_lines; }
    // The height of every line together.
    int getTotalHeight() const;

    // Paints the lines that show in [iTop, iTop + iHeight) of the layout;
    // lines above are not walked record by record, only their colour and
    // font directives are applied. True.
    bool paintLines(CParaViewDevice& device, int iTop, int iHeight);
    // The same, drawing only the lines that reach into the band
    // [iClipTop, iClipBottom) of the layout: the part of the window that
    // needs painting (after a scroll, the strip that came into view).
    bool paintLines(CParaViewDevice& device, int iTop, int iHeight, int iClipTop, int iClipBottom);
    // The lines of the last paint; false before any paint shows a line.
    bool getVisibleLines(size_t& nFirst, size_t& nLast) const;

    // ---- Hit tests. On a representation without lines they find nothing.
    // The line whose rectangle holds y; the last line when none does;
    // NULL without lines.
    const CLineDataList* findLineAt(int y) const;
    // The index of the line that holds (margin, y); the first line for a
    // y above the document, the last for one below it; 0 without lines.
    size_t findLineIndexAt(int y) const;
    bool findLineIndex(const CLineDataList* pLine, size_t& nIndex) const;
    // The first record of the line at y whose rectangle holds (x, y).
    bool findRecordAt(int x, int y, CRecordPos& pos) const;
    // The first record from the top that stands for the node.
    bool findRecordForNode(const wxCDataInfoListNode* pNode, CRecordPos& pos) const;
    // The record at a position; NULL for a position that is not valid.
    const CLineData* recordAt(const CRecordPos& pos) const;

    // ---- The selection and the last word read.
    // Clears the selection, then selects the record at the point; false
    // when none is there. Spaces, separators and placeholders are selected
    // without the selected flag (they are not drawn as selected).
    bool selectAt(int x, int y);
    // Select / mark the node's record; true also when it has none.
    bool selectNode(const wxCDataInfoListNode* pNode);
    bool markLastTurboWordNode(const wxCDataInfoListNode* pNode);
    void clearSelection();
    void clearLastTurboWord();
    bool getSelectedNode(wxCDataInfoListNode*& pNode) const;
    bool getLastTurboWordNode(wxCDataInfoListNode*& pNode) const;
    const CLineData* getSelectedRecord() const { return recordAt(m_posSelected); }

    // ---- The highlight drag.
    // Starts a drag at the point (layout coordinates).
    bool startDrag(int x, int y);
    bool updateDrag(int x, int y);
    bool isDragging() const { return m_bDragging; }
    // Ends a drag without changing anything.
    void cancelDrag() { m_bDragging = false; }
    // Toggles the highlight of the words from the first space or word at
    // or after the drag's start to the last at or before its end, and
    // marks the records of the passage as a new layout would; ends the
    // drag whatever the outcome. False when either end finds nothing or
    // the model refuses the range.
    bool applyHighlightDrag();
    // The drag's points in reading order.
    void getOrderedDragPoints(wxPoint& p1, wxPoint& p2) const;
    // Whether a record lies in the drag's range (while a drag lasts).
    bool isInDragRange(const wxRect& rect) const;

private:
    struct CExtent {
        int m_iWidth = 0;
        // The font's own box, whatever face the system sets some of the
        // text's characters in.
        int m_iHeight = 0;
        int m_iLeading = 0;
        // The text's line box above its baseline.
        int m_iAscent = 0;
        // The text in the line list's pool, with its raise.
        const CLineData::CText* m_pText = NULL;
    };
    // FNV-1a over the characters. Not noexcept, so that the map keeps
    // each key's hash and a lookup compares no more than it must.
    struct CTextHash {
        size_t operator()(const wxString& str) const;
    };
    using CExtentCache = std::unordered_map<wxString, CExtent, CTextHash>;
    enum eFontSlot { eFontNormal = 0, eFontBold, eFontMarker, eFontSeparator, kNumFontSlots };
    // What one font measures for the line metrics and a space.
    struct CFontMetrics {
        bool m_bValid = false;
        int m_iCharWidth = 0;
        int m_iLineHeight = 0;
        // The font's own box (above the baseline, and its height), as its
        // own glyphs measure; known once the samples are measured.
        bool m_bBoxKnown = false;
        int m_iAscent = 0;
        int m_iHeight = 0;
        const CExtent* m_pSpace = NULL;
    };

    // ---- Building (ParaViewScreenRep.cpp).
    // clearLines, keeping the records' room for the next layout.
    void clearLinesKeepingRoom();
    void handleItem(wxCDataInfoListNode* pNode);
    void handleWord(wxCDataInfoListNode* pNode);
    void handleLink(wxCDataInfoListNode* pNode);
    void handleTag(const CDataInfo& item);
    void handlePage(wxCDataInfoListNode* pNode);
    void addNoteMarker(wxCDataInfoListNode* pNode, const wxColour& background, const char* pszPrefix,
                       wxUint32 uiKind);
    void addRightAlignedSeparator(wxCDataInfoListNode* pNode, const wxString& strText, wxUint32 uiKind);
    void addAssessmentSeparator(wxCDataInfoListNode* pNode);
    void addLinkText(wxCDataInfoListNode* pNode, const wxString& strShown, wxUint32 uiKind);

    void updateLineMetrics(bool bForce);
    void appendFontRecord(eFontSlot eSlot, wxUint32 uiKind);
    // The font that follows a marker or separator: the word font in force.
    void appendWordFontRecord();
    void appendColourRecord(wxUint32 uiKind, const wxColour& colour);
    void appendDirective(wxUint32 uiKind);
    // Places a text record measured with measure().
    void placeRecord(wxUint32 uiKind, const CExtent& extent, wxCDataInfoListNode* pNode);
    void placeSpace(wxCDataInfoListNode* pNode);
    // Measures a text once per font and build; the extent stays put.
    const CExtent& measure(const wxString& strText);
    const CFontMetrics& currentFontMetrics();
    void endLine();
    bool isWorkingLineEmpty() const { return m_lines.records().size() == m_nLineFirst; }
    size_t workingLineCount() const { return m_lines.records().size() - m_nLineFirst; }

    // ---- Marks and painting.
    CLineData* mutableRecordAt(const CRecordPos& pos);
    bool findFirstTextRecordFrom(size_t nLine, size_t nRecord, CRecordPos& pos) const;
    bool findLastTextRecordFrom(size_t nLine, size_t nRecord, CRecordPos& pos) const;
    // Sets the highlighted flag of the records from the first position to
    // the word after the last from the model's words: a word's own style,
    // a space the style of the word before it.
    void refreshHighlightFlags(const CRecordPos& first, const CRecordPos& last);
    void drawRecord(CParaViewDevice& device, const CLineData& record, const wxColour& textColour,
                    const wxColour& backColour) const;

    CDataManager* m_pDataManager = NULL;
    int m_iCharWidth = 0;
    int m_iLineHeight = 0;
    CLineList m_lines;
    int m_iMargin = 0;
    CParaViewDevice* m_pMeasuringDevice = NULL;
    wxFont m_fontNormal;
    wxFont m_fontBold;
    wxFont m_fontMarker;
    wxFont m_fontSeparator;
    bool m_bInHighlight = false;
    bool m_bDragging = false;
    wxPoint m_ptDragStart;
    size_t m_nDragStartLine = 0;
    wxPoint m_ptDragEnd;
    size_t m_nDragEndLine = 0;
    CRecordPos m_posSelected;
    CRecordPos m_posLastTurboWord;
    size_t m_nFirstVisibleLine = 0;
    size_t m_nLastVisibleLine = 0;
    bool m_bVisibleLinesValid = false;

    // State of one build. The line being built is the records from
    // m_nLineFirst to the end.
    size_t m_nLineFirst = 0;
    int m_x = 0;
    int m_y = 0;
    std::vector<wxColour> m_builderColours;
    CStyleInfo m_previousStyle;
    eFontSlot m_eCurrentFont = eFontNormal;
    bool m_bWordFontBold = false;
    CExtentCache m_extentCaches[kNumFontSlots];
    CFontMetrics m_fontMetrics[kNumFontSlots];
    // Every directive record, in order, so that a paint applies those
    // above the window without walking the records there.
    std::vector<CRecordPos> m_directives;
    wxRegEx m_regexLinkAddress;
};
