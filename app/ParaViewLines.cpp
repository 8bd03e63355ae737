#include "app/ParaViewLines.h"

#include "velmodata/VelmoColours.h"

namespace {
const wxString kNoText;
}  // namespace

CLineData::CLineData(const CLineData& other)
    : m_uiFlags(other.m_uiFlags),
      m_uiKind(other.m_uiKind),
      m_rect(other.m_rect),
      m_pNode(other.m_pNode),
      m_pText(other.m_pText),
      m_pDirective(other.m_pDirective ? std::make_unique<CDirective>(*other.m_pDirective) : nullptr)
{
}

CLineData& CLineData::operator=(const CLineData& other)
{
    if (this != &other) {
        CLineData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const wxString& CLineData::getText() const
{
    return m_pText ? *m_pText : kNoText;
}

const wxFont& CLineData::getFont() const
{
    return m_pDirective ? m_pDirective->m_font : wxNullFont;
}

void CLineData::setFont(const wxFont& font)
{
    directive().m_font = font;
}

const wxColour& CLineData::getColour() const
{
    return m_pDirective ? m_pDirective->m_colour : CVelmoColours::kBlack;
}

void CLineData::setColour(const wxColour& colour)
{
    directive().m_colour = colour;
}

CLineData::CDirective& CLineData::directive()
{
    if (!m_pDirective) {
        m_pDirective = std::make_unique<CDirective>();
        m_pDirective->m_colour = CVelmoColours::kBlack;
    }
    return *m_pDirective;
}
