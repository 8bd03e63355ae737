/*
 * Lays the document's items out as lines of positioned records for the paragraph view, paints
 * them, and maps points and document nodes back to records for selection, the last-word mark and
 * the highlight drag. buildLines walks the data manager's item list once, measuring texts through
 * a borrowed device with a per-font cache, wrapping at the layout width and mixing font and colour
 * directive records in with the text records. Each directive's position also goes into an index in
 * layout order, which paintLines replays up to the first visible line. initialize and
 * setLayoutRect must come before buildLines, and each rebuild drops kept positions and the drag.
 */
#include "app/ParaViewScreenRep.h"

#include <algorithm>

#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "docmodel/PageManager.h"
#include "docmodel/TagInfo.h"
#include "velmodata/VelmoColours.h"

namespace {
// Record kinds that carry the document's words and spaces: only these take the highlight flag, and
// only these can start or end a highlight drag.
const wxUint32 kTextRecordKinds = CLineData::eKindSpace | CLineData::eKindWord;
// Measured once per font slot to give that slot's space extent.
const wxString kSpaceText(" ");

wxFont makeFont(int iPointSize, wxFontFamily eFamily, const char* pszFace, bool bBold, bool bUnderlined)
{
    // A face that is not installed falls back to the family's face when
    // drawn; the font keeps the requested name.
    return wxFont(wxFontInfo(iPointSize).Family(eFamily).FaceName(pszFace).Bold(bBold).Underlined(bUnderlined));
}
}  // namespace

CParaViewScreenRep::CParaViewScreenRep()
{
    // Room for nested tag colours; each build starts the stack with one base entry.
    m_builderColours.reserve(8);
}

// Sets every slot's font and compiles the link pattern, and must run before buildLines, which
// needs the data manager, the fonts and the pattern. Always true; if the pattern does not compile,
// handleLink shows no hyperlinks.
bool CParaViewScreenRep::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;
    m_fontNormal = makeFont(12, wxFONTFAMILY_ROMAN, "Times New Roman", false, false);
    m_fontBold = makeFont(12, wxFONTFAMILY_ROMAN, "Times New Roman", true, false);
    m_fontMarker = makeFont(10, wxFONTFAMILY_SWISS, "Arial", true, true);
    m_fontSeparator = makeFont(12, wxFONTFAMILY_ROMAN, "Times New Roman", false, false);
    // Compiled only while not yet valid, so a repeated initialize keeps the compiled pattern.
    if (!m_regexLinkAddress.IsValid())
        m_regexLinkAddress.Compile(kLinkAddressPattern, wxRE_EXTENDED);
    return true;
}

// Rebuilds the font from its parts for the normal and bold slots, leaving the marker and separator
// slots as they are; the slots are read only while building, so the change shows from the next
// buildLines on.
bool CParaViewScreenRep::setParaFont(const wxFont& font)
{
    wxFont copy(wxFontInfo(font.GetPointSize())
                    .Family(font.GetFamily())
                    .Style(font.GetStyle())
                    .Weight(font.GetWeight())
                    .Underlined(font.GetUnderlined())
                    .FaceName(font.GetFaceName()));
    m_fontNormal = copy;
    m_fontBold = copy;
    // Bold is set by weight alone, so a bold font passed in makes both slots bold.
    m_fontBold.SetWeight(wxFONTWEIGHT_BOLD);
    return true;
}

void CParaViewScreenRep::clearLines()
{
    clearLinesKeepingRoom();
    m_lines.clear();
}

// Resets every piece of state that holds line or record indexes, such as the selection, the last
// word, the drag, the directive index and the visible range, because after a rebuild those indexes
// would name other records.
void CParaViewScreenRep::clearLinesKeepingRoom()
{
    m_lines.clear(true);
    m_directives.clear();
    m_posSelected = CRecordPos();
    m_posLastTurboWord = CRecordPos();
    m_bDragging = false;
    m_ptDragStart = m_ptDragEnd = wxPoint();
    m_nDragStartLine = m_nDragEndLine = 0;
    m_iCharWidth = 0;
    m_iLineHeight = 0;
    m_bVisibleLinesValid = false;
    m_nFirstVisibleLine = m_nLastVisibleLine = 0;
}

// The width sets where placeRecord wraps and where right-aligned separators end, so it must be set
// before buildLines.
void CParaViewScreenRep::setLayoutRect(int x, int y, int iWidth, int iHeight)
{
    m_lines.setLayoutRect(wxRect(x, y, iWidth, iHeight));
}

// ---- Building -------------------------------------------------------------

bool CParaViewScreenRep::buildLines(CParaViewDevice& device)
{
    // Room for about one record per item; the room of the last layout is
    // kept unless it is far too big.
    const size_t nItems = m_pDataManager ? m_pDataManager->getDataSize() : 0;
    // Example: 1600 items give room for 1600 + 100 + 64 = 1764 records, and a kept capacity above
    // 2 × 1764 + 4096 = 7624 is given up through clearLines. Without a data manager the room is
    // 64.
    const size_t nRoom = nItems + nItems / 16 + 64;
    if (m_lines.records().capacity() > 2 * nRoom + 4096)
        clearLines();
    else
        clearLinesKeepingRoom();
    m_lines.records().reserve(nRoom);
    // The device is only borrowed for the build: measure and appendFontRecord use it, and it is
    // reset to NULL at the end.
    m_pMeasuringDevice = &device;
    m_nLineFirst = 0;
    m_x = 0;
    m_y = 0;
    m_bInHighlight = false;
    // The colour stack's base entry is black, and handleTag never pops it.
    m_builderColours.assign(1, CVelmoColours::kBlack);
    m_previousStyle = CStyleInfo();
    m_bWordFontBold = false;
    // Caches and metrics are rebuilt on every build, since the device or the slot fonts may have
    // changed since the last one.
    for (int i = 0; i < kNumFontSlots; ++i) {
        m_extentCaches[i].clear();
        m_fontMetrics[i] = CFontMetrics();
    }
    m_extentCaches[eFontNormal].reserve(8192);

    // Every layout starts with a black text colour and the normal font, so the painter replays a
    // known start state from the first directive.
    appendColourRecord(CLineData::eKindTextColour, CVelmoColours::kBlack);
    appendFontRecord(eFontNormal, CLineData::eKindFont);

    if (m_pDataManager) {
        for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext())
            handleItem(pNode);
    }
    // Closes the last line even when it holds no records, so a document with no items still yields
    // one line.
    endLine();

    m_pMeasuringDevice = NULL;
    // The texts stay in the line list's pool; the caches that find them
    // are only needed while building.
    for (int i = 0; i < kNumFontSlots; ++i) {
        CExtentCache().swap(m_extentCaches[i]);
        m_fontMetrics[i] = CFontMetrics();
    }
    return true;
}

// Handles one item in list order and sends it to the placer for its type; unknown types place
// nothing. Placed records keep their node, so hit tests lead back to the document.
void CParaViewScreenRep::handleItem(wxCDataInfoListNode* pNode)
{
    const CDataInfo& item = *pNode->GetData();
    switch (item.getDataInfoType()) {
    case eDITWord:
        handleWord(pNode);
        break;
    case eDITSpace:
        placeSpace(pNode);
        break;
    case eDITNewline:
        endLine();
        break;
    case eDITLinkInfoRef:
        handleLink(pNode);
        break;
    case eDITTagInfoRef:
        handleTag(item);
        break;
    case eDITCourseNoteRef:
        addNoteMarker(pNode, CVelmoColours::kCourseNoteColour, kNoteMarkerPrefix, CLineData::eKindNoteMarker);
        break;
    case eDITGlossaryNoteRef:
        addNoteMarker(pNode, CVelmoColours::kGlossaryNoteColour, kNoteMarkerPrefix, CLineData::eKindNoteMarker);
        break;
    case eDITQuorNoteRef:
        addNoteMarker(pNode, CVelmoColours::kQuorNoteColour, kNoteMarkerPrefix, CLineData::eKindNoteMarker);
        break;
    case eDITUserNoteRef:
        addNoteMarker(pNode, CVelmoColours::kUserNoteColour, kNoteMarkerPrefix, CLineData::eKindNoteMarker);
        break;
    case eDITDogearRef:
        addNoteMarker(pNode, CVelmoColours::kDogearColour, kDogearMarkerPrefix, CLineData::eKindDogearMarker);
        break;
    case eDITPageInfoRef:
        handlePage(pNode);
        break;
    // The paired endLine calls end the current line and leave a blank line before the separator
    // and after it. The number shown is the value plus one, so value 0 shows as 1.
    case eDITEmailItem: {
        const auto& mail = static_cast<const CDITEmailItem&>(item);
        endLine();
        endLine();
        addRightAlignedSeparator(pNode, wxString::Format(kEmailItemSeparatorFormat, int(mail.getValue() + 1)),
                                 CLineData::eKindEmailItemSeparator);
        endLine();
        endLine();
        break;
    }
    default:
        break;
    }
}

// Compares the word's style with the previous word's, so runs of equal style add no records: a
// changed highlight bit flips the layout's highlight state, and a changed bold bit emits a font
// directive.
void CParaViewScreenRep::handleWord(wxCDataInfoListNode* pNode)
{
    const auto& word = static_cast<const CDITWord&>(*pNode->GetData());
    const CStyleInfo& style = word.getStyleInfo();
    const wxUint32 uiChanged = style.getChangedStylesMask(m_previousStyle);
    // Example: for the words plain, highlighted, highlighted, plain, the state turns on at the
    // second word and off at the fourth.
    if (uiChanged & eStyleHighlight)
        m_bInHighlight = !m_bInHighlight;
    if (uiChanged & eStyleBold) {
        // Kept so that markers and separators, which switch fonts, can return to the word font
        // afterwards.
        m_bWordFontBold = style.isOn(eStyleBold);
        appendFontRecord(m_bWordFontBold ? eFontBold : eFontNormal, CLineData::eKindFont);
    }
    m_previousStyle = style;
    placeRecord(CLineData::eKindWord, measure(word.getWord()), pNode);
}

void CParaViewScreenRep::handleLink(wxCDataInfoListNode* pNode)
{
    const auto& ref = static_cast<const CDITLinkInfoRef&>(*pNode->GetData());
    // A reference without a link places nothing.
    const CLinkInfo* pLink = ref.getLinkInfoListNode() ? ref.getLinkInfoListNode()->GetData() : NULL;
    if (!pLink)
        return;
    switch (pLink->getType()) {
    case CLinkInfo::eLinkAssessment:
        addAssessmentSeparator(pNode);
        break;
    case CLinkInfo::eLinkHyperlink: {
        const wxString& strAddress = pLink->getArg1();
        // Only an address the pattern matches is shown, as its second group cut to kMaxLinkChars;
        // any other address places nothing.
        if (m_regexLinkAddress.IsValid() && m_regexLinkAddress.Matches(strAddress)) {
            wxString strShown = m_regexLinkAddress.GetMatch(strAddress, 2).Left(kMaxLinkChars);
            addLinkText(pNode, wxString::Format(kLinkFormat, strShown), CLineData::eKindHyperlink);
        }
        break;
    }
    case CLinkInfo::eLinkMailto:
        addLinkText(pNode, wxString::Format(kLinkFormat, pLink->getArg1().Left(kMaxLinkChars)),
                    CLineData::eKindMailLink);
        break;
    default:
        break;
    }
}

// A reference with a tag pushes the tag's colour, or black if that colour is not valid; one
// without a tag pops the innermost. Either way a text colour directive with the stack's top is
// emitted.
void CParaViewScreenRep::handleTag(const CDataInfo& item)
{
    const auto& ref = static_cast<const CDITTagInfoRef&>(item);
    const CTagInfo* pTag = ref.getTagInfoListNode() ? ref.getTagInfoListNode()->GetData() : NULL;
    if (pTag) {
        const wxColour& colour = pTag->getColour().IsOk() ? pTag->getColour() : CVelmoColours::kBlack;
        m_builderColours.push_back(colour);
    } else if (m_builderColours.size() > 1) {
        // The base colour stays: an end without a start returns to black.
        m_builderColours.pop_back();
    }
    appendColourRecord(CLineData::eKindTextColour, m_builderColours.back());
}

// Every page reference ends the current line. A start page then adds a blank line, the
// right-aligned page number and another blank line, and an end page places an empty-text record of
// width 0 that carries the node.
void CParaViewScreenRep::handlePage(wxCDataInfoListNode* pNode)
{
    const auto& ref = static_cast<const CDITPageInfoRef&>(*pNode->GetData());
    const CPageInfo* pPage = ref.getPageInfoListNode() ? ref.getPageInfoListNode()->GetData() : NULL;
    endLine();
    if (!pPage)
        return;
    if (pPage->getType() == CPageInfo::eStartPage) {
        endLine();
        addRightAlignedSeparator(pNode, wxString::Format(kPageSeparatorFormat, int(pPage->getPageNum())),
                                 CLineData::eKindPageSeparator);
        endLine();
        endLine();
    } else if (pPage->getType() == CPageInfo::eEndPage) {
        placeRecord(CLineData::eKindEndOfPage, measure(wxString()), pNode);
    }
}

// Places a space, then the marker text in the marker font in black on the given background. It
// then closes each change, so the words after it return to the word font and to the colours in
// force before.
void CParaViewScreenRep::addNoteMarker(wxCDataInfoListNode* pNode, const wxColour& background,
                                       const char* pszPrefix, wxUint32 uiKind)
{
    const auto& ref = static_cast<const CDITSize_tRefBase&>(*pNode->GetData());
    // This space has no node, so the highlight drag's text searches pass over it.
    placeSpace(NULL);
    appendColourRecord(CLineData::eKindBackgroundColour, background);
    appendFontRecord(eFontMarker, CLineData::eKindFont);
    appendColourRecord(CLineData::eKindTextColour, CVelmoColours::kBlack);
    placeRecord(uiKind, measure(wxString::Format(kNoteMarkerFormat, pszPrefix, (unsigned long)ref.getValue())), pNode);
    appendDirective(CLineData::eKindTextColourEnd);
    appendWordFontRecord();
    appendDirective(CLineData::eKindBackgroundColourEnd);
}

// Switches to the separator font and black on white, places the text against the right margin,
// then closes the colours and restores the word font. Callers end the line first, so the record
// starts at m_x 0.
void CParaViewScreenRep::addRightAlignedSeparator(wxCDataInfoListNode* pNode, const wxString& strText,
                                                  wxUint32 uiKind)
{
    appendFontRecord(eFontSeparator, CLineData::eKindFont);
    appendColourRecord(CLineData::eKindBackgroundColour, CVelmoColours::kWhite);
    appendColourRecord(CLineData::eKindTextColour, CVelmoColours::kBlack);
    const CExtent& extent = measure(strText);
    // Ends at the right margin; a text wider than the space between the
    // margins starts at the left one.
    m_x = std::max(0, getLayoutRect().width - 2 * m_iMargin - extent.m_iWidth);
    placeRecord(uiKind, extent, pNode);
    appendDirective(CLineData::eKindTextColourEnd);
    appendDirective(CLineData::eKindBackgroundColourEnd);
    appendWordFontRecord();
}

// Puts the separator on its own line with a blank line after it. The closing directives come after
// these line ends, so they sit at the start of the next line.
void CParaViewScreenRep::addAssessmentSeparator(wxCDataInfoListNode* pNode)
{
    endLine();
    appendFontRecord(eFontSeparator, CLineData::eKindFont);
    appendColourRecord(CLineData::eKindBackgroundColour, CVelmoColours::kWhite);
    placeRecord(CLineData::eKindAssessmentSeparator, measure(kAssessmentSeparatorText), pNode);
    endLine();
    endLine();
    appendDirective(CLineData::eKindBackgroundColourEnd);
    appendWordFontRecord();
}

// Shown in blue in the marker font. No line break is forced, so a link wraps like a word.
void CParaViewScreenRep::addLinkText(wxCDataInfoListNode* pNode, const wxString& strShown, wxUint32 uiKind)
{
    appendFontRecord(eFontMarker, CLineData::eKindFont);
    appendColourRecord(CLineData::eKindTextColour, CVelmoColours::kBlue);
    placeRecord(uiKind, measure(strShown), pNode);
    appendDirective(CLineData::eKindTextColourEnd);
    appendWordFontRecord();
}

// A forced call, made at the start of a line, takes the current font's metrics outright. Otherwise
// the line height only grows, so a line that switches to a taller font mid-line takes the taller
// height until endLine resets it.
void CParaViewScreenRep::updateLineMetrics(bool bForce)
{
    const CFontMetrics& metrics = currentFontMetrics();
    if (bForce || metrics.m_iLineHeight > m_iLineHeight) {
        m_iCharWidth = metrics.m_iCharWidth;
        m_iLineHeight = metrics.m_iLineHeight;
    }
}

// Measured lazily per slot: each measure takes the largest value over the four samples, the space
// extent is then kept, and the device must already hold the slot's font, which appendFontRecord
// sets before calling.
const CParaViewScreenRep::CFontMetrics& CParaViewScreenRep::currentFontMetrics()
{
    CFontMetrics& metrics = m_fontMetrics[m_eCurrentFont];
    if (!metrics.m_bValid) {
        for (const char* pszSample : {"A", "H", "j", "g"}) {
            const CExtent& extent = measure(pszSample);
            metrics.m_iCharWidth = std::max(metrics.m_iCharWidth, extent.m_iWidth);
            metrics.m_iLineHeight = std::max(metrics.m_iLineHeight, extent.m_iHeight + extent.m_iLeading);
            metrics.m_iAscent = std::max(metrics.m_iAscent, extent.m_iAscent);
            metrics.m_iHeight = std::max(metrics.m_iHeight, extent.m_iHeight);
        }
        // Set after the samples, so they keep their raw heights and no raise, while every later
        // text in this slot is measured against the box found here.
        metrics.m_bBoxKnown = true;
        metrics.m_pSpace = &measure(kSpaceText);
        metrics.m_bValid = true;
    }
    return metrics;
}

// Switches the device and the current slot, records a directive that holds the font, and adds its
// position to the directive index, so painting can replay it when it starts below this line.
void CParaViewScreenRep::appendFontRecord(eFontSlot eSlot, wxUint32 uiKind)
{
    static_assert(kNumFontSlots == 4, "one font per slot");
    const wxFont* apFonts[kNumFontSlots] = {&m_fontNormal, &m_fontBold, &m_fontMarker, &m_fontSeparator};
    m_eCurrentFont = eSlot;
    m_pMeasuringDevice->setFont(*apFonts[eSlot]);
    // Every slot switch passes through here, so a slot's metrics and box exist before any word is
    // measured in it.
    updateLineMetrics(isWorkingLineEmpty());
    CLineData record(uiKind);
    record.setDirective(m_lines.addDirective(*apFonts[eSlot], CVelmoColours::kBlack));
    // getCount is the index the working line will get when endLine appends it. workingLineCount,
    // taken before the push, is the new record's index within that line.
    m_directives.push_back({m_lines.getCount(), workingLineCount(), true});
    m_lines.records().push_back(std::move(record));
}

void CParaViewScreenRep::appendWordFontRecord()
{
    if (m_bWordFontBold)
        appendFontRecord(eFontBold, CLineData::eKindFont);
    else
        appendFontRecord(eFontNormal, CLineData::eKindFontReset);
}

void CParaViewScreenRep::appendColourRecord(wxUint32 uiKind, const wxColour& colour)
{
    CLineData record(uiKind);
    record.setDirective(m_lines.addDirective(wxNullFont, colour));
    m_directives.push_back({m_lines.getCount(), workingLineCount(), true});
    m_lines.records().push_back(std::move(record));
}

// End records carry no value: painting pops its colour stack for them, down to the base entry.
void CParaViewScreenRep::appendDirective(wxUint32 uiKind)
{
    m_directives.push_back({m_lines.getCount(), workingLineCount(), true});
    m_lines.records().emplace_back(uiKind);
}

// A 64-bit FNV-1a hash over the string's wide characters, stopping at the first zero character.
size_t CParaViewScreenRep::CTextHash::operator()(const wxString& str) const
{
    size_t nHash = 14695981039346656037ull;
    for (const wchar_t* p = str.wc_str(); *p; ++p) {
        nHash ^= size_t(*p);
        nHash *= 1099511628211ull;
    }
    return nHash;
}

// Returns the extent of the text in the current slot's font, measuring it and adding it to the
// line list's pool only on a miss, so repeated words share one stored text.
const CParaViewScreenRep::CExtent& CParaViewScreenRep::measure(const wxString& strText)
{
    CExtentCache& cache = m_extentCaches[m_eCurrentFont];
    auto it = cache.find(strText);
    if (it == cache.end()) {
        CExtent extent;
        int iHeight = 0, iDescent = 0;
        m_pMeasuringDevice->getTextExtent(strText, extent.m_iWidth, iHeight, iDescent, extent.m_iLeading);
        // A fallback face's glyph moves the text's baseline within its
        // line box, and stretches the box above and below by that face's
        // ascent and descent: the raise puts the text back on the font's
        // baseline, and the box stays the font's, so that a selection or
        // highlight is as high as the line's other words.
        extent.m_iAscent = iHeight - iDescent;
        const CFontMetrics& metrics = m_fontMetrics[m_eCurrentFont];
        // Example: with a font box of ascent 14 and height 18, a text measuring height 22 and
        // descent 5 has ascent 17. It gets a raise of 3 and keeps height 18, while a text of
        // height 18 and descent 4 gets raise 0.
        const int iRaise = metrics.m_bBoxKnown ? extent.m_iAscent - metrics.m_iAscent : 0;
        extent.m_iHeight = metrics.m_bBoxKnown ? metrics.m_iHeight : iHeight;
        // The last argument is true only when the text was raised or its measured height differs
        // from the box's.
        extent.m_pText = m_lines.addText(strText, iRaise, iRaise != 0 || iHeight != extent.m_iHeight);
        it = cache.emplace(strText, std::move(extent)).first;
    }
    return it->second;
}

// Uses the slot's cached space extent. Callers pass NULL for spaces that belong to no document
// item.
void CParaViewScreenRep::placeSpace(wxCDataInfoListNode* pNode)
{
    placeRecord(CLineData::eKindSpace, *currentFontMetrics().m_pSpace, pNode);
}

// Wraps when the record would pass the right margin: a space that does not fit is dropped rather
// than starting a line, and anything else ends the line first. Example: width 600, margin 10, m_x
// 540 and a word 60 wide give 540 + 60 + 20 = 620 > 600, so the word goes to the next line.
void CParaViewScreenRep::placeRecord(wxUint32 uiKind, const CExtent& extent, wxCDataInfoListNode* pNode)
{
    const int iLayoutWidth = getLayoutRect().width;
    if (m_x + extent.m_iWidth + 2 * m_iMargin > iLayoutWidth) {
        if (uiKind == CLineData::eKindSpace)
            return;
        endLine();
    }
    CLineData record(uiKind);
    record.setText(extent.m_pText);
    // m_x counts from the left margin, so stored rects are offset by it.
    record.setRect(wxRect(m_x + m_iMargin, m_y, extent.m_iWidth, extent.m_iHeight));
    record.setNode(pNode);
    if (m_bInHighlight && (uiKind & kTextRecordKinds))
        record.setFlag(CLineData::eFlagHighlighted, true);
    m_lines.records().push_back(std::move(record));
    m_x += extent.m_iWidth;
}

// Closes the records placed since the last line end into one line: its width is the used width, at
// least 1, and its height is the tallest seen. The next line then starts at the left with the
// current font's metrics.
void CParaViewScreenRep::endLine()
{
    m_lines.appendLine(m_nLineFirst, wxRect(m_iMargin, m_y, std::max(m_x, 1), m_iLineHeight));
    m_nLineFirst = m_lines.records().size();
    m_x = 0;
    m_y += m_iLineHeight;
    updateLineMetrics(true);
}

// Reports the metrics left by the last build; both are 0 after a clear until a build sets them.
void CParaViewScreenRep::getMetrics(int& iCharWidth, int& iLineHeight) const
{
    iCharWidth = m_iCharWidth;
    iLineHeight = m_iLineHeight;
}

// Lines lie edge to edge, so the last line's bottom is the layout's height; an empty layout gives
// 0.
int CParaViewScreenRep::getTotalHeight() const
{
    if (m_lines.isEmpty())
        return 0;
    const wxRect& last = m_lines.lines().back().getLineRect();
    return last.y + last.height;
}

// ---- Painting -------------------------------------------------------------

namespace {
// The colour and font state that directive records change while painting.
struct CPaintState {
    // Each stack starts with its base colour, and apply never pops below it.
    std::vector<wxColour> m_text{CVelmoColours::kBlack};
    std::vector<wxColour> m_back{CVelmoColours::kWhite};

    // Applies a directive; false for a record that is not one.
    bool apply(CParaViewDevice& device, const CLineData& record)
    {
        // Font and font-reset records both set the font the record holds.
        switch (record.getKind()) {
        case CLineData::eKindTextColour:
            m_text.push_back(record.getColour());
            device.setTextForeground(m_text.back());
            return true;
        case CLineData::eKindTextColourEnd:
            if (m_text.size() > 1)
                m_text.pop_back();
            device.setTextForeground(m_text.back());
            return true;
        case CLineData::eKindBackgroundColour:
            m_back.push_back(record.getColour());
            device.setTextBackground(m_back.back());
            return true;
        case CLineData::eKindBackgroundColourEnd:
            if (m_back.size() > 1)
                m_back.pop_back();
            device.setTextBackground(m_back.back());
            return true;
        case CLineData::eKindFont:
        case CLineData::eKindFontReset:
            device.setFont(record.getFont());
            return true;
        default:
            return false;
        }
    }
};

// Example: a line at y 100 with height 20 and a window top of 119 fail 119 < 119, so a window
// showing only the line's last pixel row does not count it as visible.
bool isLineVisible(const wxRect& line, int iTop, int iHeight)
{
    return iTop < line.y + line.height - 1 && iTop + iHeight >= line.y;
}
}  // namespace

// Uses the visible span as the clip span.
bool CParaViewScreenRep::paintLines(CParaViewDevice& device, int iTop, int iHeight)
{
    return paintLines(device, iTop, iHeight, iTop, iTop + iHeight);
}

// Clears the device and replays the directives above the first visible line. It then walks lines
// until one starts below the window, applying every directive and drawing drawn kinds on visible
// lines that meet the clip span, and notes the first and last visible lines.
bool CParaViewScreenRep::paintLines(CParaViewDevice& device, int iTop, int iHeight, int iClipTop, int iClipBottom)
{
    device.setTextForeground(CVelmoColours::kBlack);
    device.setTextBackground(CVelmoColours::kWhite);
    device.setBackgroundModeSolid(true);
    device.clear();
    m_bVisibleLinesValid = false;

    CPaintState state;
    const CLineVector& lines = m_lines.lines();
    // Every line above the one at the window's top edge lies wholly above
    // the window: only its directives count.
    const size_t nStart = lines.empty() ? 0 : findLineIndexAt(std::max(iTop, 0));
    // The index is in layout order, so the first entry at or after nStart ends the replay.
    for (const CRecordPos& pos : m_directives) {
        if (pos.m_nLine >= nStart)
            break;
        state.apply(device, lines[pos.m_nLine].records()[pos.m_nRecord]);
    }
    for (size_t nLine = nStart; nLine < lines.size(); ++nLine) {
        const CLineDataList& line = lines[nLine];
        if (line.getLineRect().y >= iTop + iHeight)
            break;
        const wxRect& rect = line.getLineRect();
        const bool bVisible = isLineVisible(rect, iTop, iHeight);
        if (bVisible) {
            if (!m_bVisibleLinesValid)
                m_nFirstVisibleLine = nLine;
            m_nLastVisibleLine = nLine;
            m_bVisibleLinesValid = true;
        }
        // Lines outside the clip span still apply their directives, so the state stays right for
        // the lines after them.
        const bool bDrawn = bVisible && rect.y < iClipBottom && rect.y + rect.height > iClipTop;
        for (const CLineData& record : line.records()) {
            if (state.apply(device, record))
                continue;
            if (bDrawn && record.isKind(CLineData::kDrawnKindsMask))
                drawRecord(device, record, state.m_text.back(), state.m_back.back());
        }
    }
    device.setFont(wxNullFont);
    return true;
}

// The selection colours win over the last-word mark, which wins over the highlight, and the
// highlight applies only to words and spaces. The overriding colours are set just for this record
// and then put back to the painting state's, with the solid background mode.
void CParaViewScreenRep::drawRecord(CParaViewDevice& device, const CLineData& record, const wxColour& textColour,
                                    const wxColour& backColour) const
{
    const bool bHighlighted = record.hasFlag(CLineData::eFlagHighlighted);
    // During a drag, records in the range show the opposite of their flag, which shows ahead of
    // time what applyHighlightDrag will toggle.
    const bool bShownHighlighted = isInDragRange(record.getRect()) ? !bHighlighted : bHighlighted;
    const wxColour* pText = NULL;
    const wxColour* pBack = NULL;
    if (record.hasFlag(CLineData::eFlagSelected)) {
        pText = &CVelmoColours::kWhite;
        pBack = &CVelmoColours::kBlue;
    } else if (record.hasFlag(CLineData::eFlagLastTurboWord)) {
        pText = &CVelmoColours::kYellow;
        pBack = &CVelmoColours::kLastTurboWordBackgroundColour;
    } else if (bShownHighlighted && record.isKind(kTextRecordKinds)) {
        pText = &CVelmoColours::kBlack;
        pBack = &CVelmoColours::kHighlightColour;
    }
    if (pText) {
        device.setTextForeground(*pText);
        device.setTextBackground(*pBack);
    }
    if (record.isTextDrawnInBox())
        device.drawTextInBox(record.getText(), record.getRect(), record.getTextRaise());
    else
        device.drawText(record.getText(), record.getRect().x, record.getRect().y);
    if (pText) {
        device.setTextForeground(textColour);
        device.setTextBackground(backColour);
        device.setBackgroundModeSolid(true);
    }
}

// True only after a paint that met at least one visible line, and only while that range still lies
// within the current lines.
bool CParaViewScreenRep::getVisibleLines(size_t& nFirst, size_t& nLast) const
{
    if (!m_bVisibleLinesValid || m_nLastVisibleLine >= m_lines.getCount())
        return false;
    nFirst = m_nFirstVisibleLine;
    nLast = m_nLastVisibleLine;
    return true;
}

// ---- Hit tests --------------------------------------------------------------

size_t CParaViewScreenRep::findLineIndexAt(int y) const
{
    // Gives 0 for an empty layout or a y above the first line, and the last line for a y below the
    // layout. Example: lines at y 0, 20 and 40, each 20 high: y 25 gives index 1, and y 70 gives
    // index 2.
    const CLineVector& lines = m_lines.lines();
    if (lines.empty())
        return 0;
    // Lines lie edge to edge from the top, so the last one starting at or
    // above y is the only one that can hold it.
    auto it = std::upper_bound(lines.begin(), lines.end(), y,
                               [](int iY, const CLineDataList& line) { return iY < line.getLineRect().y; });
    if (it == lines.begin())
        return 0;
    const size_t nIndex = size_t(it - lines.begin()) - 1;
    const wxRect& rect = lines[nIndex].getLineRect();
    if (y < rect.y + rect.height)
        return nIndex;
    return lines.size() - 1;
}

// NULL only for an empty layout; otherwise the clamped line from findLineIndexAt.
const CLineDataList* CParaViewScreenRep::findLineAt(int y) const
{
    if (m_lines.isEmpty())
        return NULL;
    return &m_lines.lines()[findLineIndexAt(y)];
}

// Turns a pointer into the line vector back into its index, and gives false for any pointer
// outside it.
bool CParaViewScreenRep::findLineIndex(const CLineDataList* pLine, size_t& nIndex) const
{
    const CLineVector& lines = m_lines.lines();
    if (lines.empty() || pLine < &lines.front() || pLine > &lines.back())
        return false;
    nIndex = size_t(pLine - &lines.front());
    return true;
}

// Looks only in the line at y and only at drawn kinds, so a point in a gap between records or past
// the line's end finds nothing.
bool CParaViewScreenRep::findRecordAt(int x, int y, CRecordPos& pos) const
{
    if (m_lines.isEmpty())
        return false;
    const size_t nLine = findLineIndexAt(y);
    const auto records = m_lines.lines()[nLine].records();
    for (size_t n = 0; n < records.size(); ++n) {
        if (records[n].isKind(CLineData::kDrawnKindsMask) && records[n].getRect().Contains(x, y)) {
            pos = CRecordPos{nLine, n, true};
            return true;
        }
    }
    return false;
}

// Scans every record in layout order and takes the first that refers to the node, so the cost
// grows with the layout.
bool CParaViewScreenRep::findRecordForNode(const wxCDataInfoListNode* pNode, CRecordPos& pos) const
{
    if (!pNode)
        return false;
    const CLineVector& lines = m_lines.lines();
    for (size_t nLine = 0; nLine < lines.size(); ++nLine) {
        const auto records = lines[nLine].records();
        for (size_t n = 0; n < records.size(); ++n) {
            if (records[n].getNode() == pNode) {
                pos = CRecordPos{nLine, n, true};
                return true;
            }
        }
    }
    return false;
}

// Both indexes are range-checked, so a position that names no record gives NULL.
const CLineData* CParaViewScreenRep::recordAt(const CRecordPos& pos) const
{
    if (!pos.m_bValid || pos.m_nLine >= m_lines.getCount())
        return NULL;
    const auto records = m_lines.lines()[pos.m_nLine].records();
    return pos.m_nRecord < records.size() ? &records[pos.m_nRecord] : NULL;
}

// Reuses recordAt's checks for callers that change flags.
CLineData* CParaViewScreenRep::mutableRecordAt(const CRecordPos& pos)
{
    return const_cast<CLineData*>(recordAt(pos));
}

// ---- Selection and the last word read ---------------------------------------

void CParaViewScreenRep::clearSelection()
{
    // Clears the flag on the old record before dropping the position; a position that names no
    // record changes nothing.
    if (CLineData* pRecord = mutableRecordAt(m_posSelected))
        pRecord->setFlag(CLineData::eFlagSelected, false);
    m_posSelected = CRecordPos();
}

void CParaViewScreenRep::clearLastTurboWord()
{
    if (CLineData* pRecord = mutableRecordAt(m_posLastTurboWord))
        pRecord->setFlag(CLineData::eFlagLastTurboWord, false);
    m_posLastTurboWord = CRecordPos();
}

namespace {
void selectRecord(CLineData& record)
{
    if (record.isSelectable())
        record.setFlag(CLineData::eFlagSelected, true);
}
}  // namespace

// Clears any earlier selection first, even when the point hits nothing. The position is kept even
// for a record that is not selectable, so getSelectedNode still reports its node.
bool CParaViewScreenRep::selectAt(int x, int y)
{
    clearSelection();
    CRecordPos pos;
    if (!findRecordAt(x, y, pos))
        return false;
    m_posSelected = pos;
    selectRecord(*mutableRecordAt(pos));
    return true;
}

// Returns true even when the node has no record, and the selection is then empty.
bool CParaViewScreenRep::selectNode(const wxCDataInfoListNode* pNode)
{
    clearSelection();
    CRecordPos pos;
    if (findRecordForNode(pNode, pos)) {
        m_posSelected = pos;
        selectRecord(*mutableRecordAt(pos));
    }
    return true;
}

// Unlike selection, the old mark stays when the node has no record. The position is taken for any
// kind, but only a word record gets the flag.
bool CParaViewScreenRep::markLastTurboWordNode(const wxCDataInfoListNode* pNode)
{
    CRecordPos pos;
    if (findRecordForNode(pNode, pos)) {
        clearLastTurboWord();
        m_posLastTurboWord = pos;
        CLineData& record = *mutableRecordAt(pos);
        if (record.getKind() == CLineData::eKindWord)
            record.setFlag(CLineData::eFlagLastTurboWord, true);
    }
    return true;
}

// Reports the node of the kept position, as long as that position still names a record with a
// node.
bool CParaViewScreenRep::getSelectedNode(wxCDataInfoListNode*& pNode) const
{
    const CLineData* pRecord = recordAt(m_posSelected);
    if (!pRecord || !pRecord->getNode())
        return false;
    pNode = pRecord->getNode();
    return true;
}

bool CParaViewScreenRep::getLastTurboWordNode(wxCDataInfoListNode*& pNode) const
{
    const CLineData* pRecord = recordAt(m_posLastTurboWord);
    if (!pRecord || !pRecord->getNode())
        return false;
    pNode = pRecord->getNode();
    return true;
}

// ---- The highlight drag -------------------------------------------------------

bool CParaViewScreenRep::startDrag(int x, int y)
{
    // Keeps the points and their line indexes. Nothing is toggled until applyHighlightDrag, while
    // painting shows the range inverted.
    m_ptDragStart = wxPoint(x, y);
    m_nDragStartLine = findLineIndexAt(y);
    m_bDragging = true;
    return updateDrag(x, y);
}

// Ignored unless a drag is under way.
bool CParaViewScreenRep::updateDrag(int x, int y)
{
    if (!m_bDragging)
        return false;
    m_ptDragEnd = wxPoint(x, y);
    m_nDragEndLine = findLineIndexAt(y);
    return true;
}

// Orders the points by line index rather than by raw y, so p1 is always the start of the passage.
void CParaViewScreenRep::getOrderedDragPoints(wxPoint& p1, wxPoint& p2) const
{
    if (m_nDragStartLine < m_nDragEndLine) {
        p1 = m_ptDragStart;
        p2 = m_ptDragEnd;
    } else if (m_nDragEndLine < m_nDragStartLine) {
        p1 = m_ptDragEnd;
        p2 = m_ptDragStart;
    } else {
        // One line: the start's y for both, the leftmost point first.
        const wxPoint start(m_ptDragStart.x, m_ptDragStart.y);
        const wxPoint end(m_ptDragEnd.x, m_ptDragStart.y);
        p1 = start.x <= end.x ? start : end;
        p2 = start.x <= end.x ? end : start;
    }
}

// A record is in range when the passage covers it: it lies wholly between the points' lines, holds
// either point, or lies right of p1 or left of p2 in their rows. Example: p1 (50,105), p2
// (300,145) and a record at (20,140) sized 30×20 hold only p2's row, and the record's right edge
// 49 < 300, so it is in range.
bool CParaViewScreenRep::isInDragRange(const wxRect& rect) const
{
    if (!m_bDragging)
        return false;
    wxPoint p1, p2;
    getOrderedDragPoints(p1, p2);
    const int iTop = rect.y;
    const int iBottom = rect.y + rect.height - 1;
    const bool b1InSpan = p1.y >= iTop && p1.y <= iBottom;
    const bool b2InSpan = p2.y >= iTop && p2.y <= iBottom;
    const bool bRightOfP1 = p1.x < rect.x;
    const bool bLeftOfP2 = rect.x + rect.width - 1 < p2.x;
    if (p1.y < iTop && p2.y > iBottom)
        return true;
    if (rect.Contains(p1) || rect.Contains(p2))
        return true;
    if (b1InSpan && !b2InSpan)
        return bRightOfP1;
    if (b2InSpan && !b1InSpan)
        return bLeftOfP2;
    return b1InSpan && b2InSpan && bRightOfP1 && bLeftOfP2;
}

// Scans forward from the given record, then from the start of each later line, for a word or space
// that has a node, passing over the spaces placed by markers.
bool CParaViewScreenRep::findFirstTextRecordFrom(size_t nLine, size_t nRecord, CRecordPos& pos) const
{
    const CLineVector& lines = m_lines.lines();
    for (; nLine < lines.size(); ++nLine, nRecord = 0) {
        const auto records = lines[nLine].records();
        for (size_t n = nRecord; n < records.size(); ++n) {
            if (records[n].isKind(kTextRecordKinds) && records[n].getNode()) {
                pos = CRecordPos{nLine, n, true};
                return true;
            }
        }
    }
    return false;
}

// Scans backward from just before nRecord, then through whole earlier lines; nRecord is exclusive,
// so passing a line's count starts at its last record.
bool CParaViewScreenRep::findLastTextRecordFrom(size_t nLine, size_t nRecord, CRecordPos& pos) const
{
    const CLineVector& lines = m_lines.lines();
    if (nLine >= lines.size())
        return false;
    for (;;) {
        const auto records = lines[nLine].records();
        // min keeps an nRecord past the line's end inside the line.
        for (size_t n = std::min(nRecord, records.size()); n-- > 0;) {
            if (records[n].isKind(kTextRecordKinds) && records[n].getNode()) {
                pos = CRecordPos{nLine, n, true};
                return true;
            }
        }
        if (nLine == 0)
            return false;
        --nLine;
        nRecord = lines[nLine].getCount();
    }
}

// Ends the drag, maps its points to the first and last word-or-space records of the passage, and
// has the data manager toggle the highlight style on that node range. It then updates the flags
// without a rebuild. Returns false when there is no drag, no text in the range or no data manager,
// or the toggle fails; an empty layout also leaves the drag on.
bool CParaViewScreenRep::applyHighlightDrag()
{
    if (!m_bDragging || m_lines.isEmpty())
        return false;
    wxPoint p1, p2;
    getOrderedDragPoints(p1, p2);
    m_bDragging = false;

    CRecordPos first, last, at;
    bool bFirst;
    if (findRecordAt(p1.x, p1.y, at)) {
        bFirst = findFirstTextRecordFrom(at.m_nLine, at.m_nRecord, first);
    } else {
        size_t nLine = findLineIndexAt(p1.y);
        const wxRect& rect = m_lines.lines()[nLine].getLineRect();
        // Right of a line's end the passage begins on the next line.
        if (p1.x >= rect.x + rect.width)
            ++nLine;
        bFirst = findFirstTextRecordFrom(nLine, 0, first);
    }

    bool bLast;
    if (findRecordAt(p2.x, p2.y, at)) {
        // The end is exclusive, so the +1 includes the record under the point.
        bLast = findLastTextRecordFrom(at.m_nLine, at.m_nRecord + 1, last);
    } else {
        size_t nLine = findLineIndexAt(p2.y);
        const wxRect& rect = m_lines.lines()[nLine].getLineRect();
        // Left of a line's start the passage ends on the line before.
        bLast = false;
        if (p2.x >= rect.x)
            bLast = findLastTextRecordFrom(nLine, m_lines.lines()[nLine].getCount(), last);
        else if (nLine > 0)
            bLast = findLastTextRecordFrom(nLine - 1, m_lines.lines()[nLine - 1].getCount(), last);
    }
    if (!bFirst || !bLast || !m_pDataManager)
        return false;
    if (!m_pDataManager->toggleHighlightStyleForRange(recordAt(first)->getNode(), recordAt(last)->getNode()))
        return false;
    refreshHighlightFlags(first, last);
    return true;
}

namespace {
// Callers pass only word records with a node, whose item is a word.
bool isHighlightedWord(const CLineData& record)
{
    const auto* pWord = static_cast<const CDITWord*>(record.getNode()->GetData());
    return pWord->getStyleInfo().isOn(eStyleHighlight);
}
}  // namespace

// Recomputes the flags from the styles the toggle left. The state before the passage comes from
// the last word before first, then each word from first onward sets the state from its own style,
// and spaces take the state of the word before them, as placeRecord gave them.
void CParaViewScreenRep::refreshHighlightFlags(const CRecordPos& first, const CRecordPos& last)
{
    CLineVector& lines = m_lines.lines();
    // The layout's highlight state follows the style of the last word
    // placed; before the first word it is off.
    bool bOn = false;
    bool bFound = false;
    // Walks lines backward from first's line, starting just before first's record, until it finds
    // a word with a node; with none, the state stays off.
    for (size_t nLine = first.m_nLine + 1; !bFound && nLine-- > 0;) {
        const auto records = lines[nLine].records();
        for (size_t n = nLine == first.m_nLine ? first.m_nRecord : records.size(); n-- > 0;) {
            if (records[n].getKind() == CLineData::eKindWord && records[n].getNode()) {
                bOn = isHighlightedWord(records[n]);
                bFound = true;
                break;
            }
        }
    }

    bool bPastLast = false;
    for (size_t nLine = first.m_nLine; nLine < lines.size(); ++nLine) {
        const auto records = lines[nLine].records();
        for (size_t n = nLine == first.m_nLine ? first.m_nRecord : 0; n < records.size(); ++n) {
            CLineData& record = records[n];
            if (record.getKind() == CLineData::eKindWord && record.getNode()) {
                // The first word after the passage keeps its own flag.
                if (bPastLast)
                    return;
                bOn = isHighlightedWord(record);
            }
            if (record.isKind(kTextRecordKinds))
                record.setFlag(CLineData::eFlagHighlighted, bOn);
            // Marked after the record's own flag is set, so last itself and the spaces after it,
            // up to the next word, are still updated.
            if (nLine == last.m_nLine && n == last.m_nRecord)
                bPastLast = true;
        }
    }
}
