#include "app/ParaViewLines.h"

#include <algorithm>

#include "velmodata/VelmoColours.h"

namespace {
const wxString kNoText;
}  // namespace

const wxString& CLineData::getText() const
{
    return isKind(kDrawnKindsMask) && m_pPayload ? *static_cast<const wxString*>(m_pPayload) : kNoText;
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
    m_uiWidth = wxUint16(std::clamp(rect.width, 0, 0xFFFF));
    m_uiHeight = wxUint16(std::clamp(rect.height, 0, 0xFFFF));
}

void CLineList::clear(bool bKeepRoom)
{
    std::vector<CLineDataList>().swap(m_lines);
    if (bKeepRoom)
        m_records.clear();
    else
        std::vector<CLineData>().swap(m_records);
    std::deque<wxString>().swap(m_texts);
    std::deque<CLineData::CDirective>().swap(m_directives);
}

const wxString* CLineList::addText(const wxString& strText)
{
    m_texts.push_back(strText);
    return &m_texts.back();
}

const CLineData::CDirective* CLineList::addDirective(const wxFont& font, const wxColour& colour)
{
    m_directives.push_back({font, colour});
    return &m_directives.back();
}
