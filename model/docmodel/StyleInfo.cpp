/*
 * Stores a word's style as a flag word plus a packed RGBA colour, and keeps the attribute record's
 * four numbers. setColour and getColour convert between wxColour and the packed value, and
 * out-of-range attribute indexes are ignored.
 */
#include "docmodel/StyleInfo.h"

namespace {
const wxUint32 kBlackRGBA = 0xFF000000;  // opaque black as GetRGBA packs it
}

void CStyleInfo::zeroInit()
{
    m_uiStyleFlags = 0;
    m_uiColourRGBA = kBlackRGBA;
}

void CStyleInfo::toggleFlag(wxUint32 uiMask)
{
    // The test is on any bit of the mask. With the mask Bold|Italic and only Bold set, both bits
    // end up cleared rather than swapped; with neither set, both end up set.
    if (isOn(uiMask))
        m_uiStyleFlags &= ~uiMask;
    else
        m_uiStyleFlags |= uiMask;
}

void CStyleInfo::setFlag(wxUint32 uiMask, bool bOn)
{
    if (bOn)
        m_uiStyleFlags |= uiMask;
    else
        m_uiStyleFlags &= ~uiMask;
}

void CStyleInfo::setColour(const wxColour& colour, bool bOn)
{
    setFlag(eStyleColour, bOn);
    m_uiColourRGBA = colour.IsOk() ? colour.GetRGBA() : kBlackRGBA;
}

wxColour CStyleInfo::getColour() const
{
    wxColour colour;
    colour.SetRGBA(m_uiColourRGBA);
    return colour;
}

wxUint32 CAttribInfo::getAttrib(int iIndex) const
{
    return (iIndex >= 0 && iIndex < kNumAttribs) ? m_auiAttribs[iIndex] : 0;
}

void CAttribInfo::setAttrib(int iIndex, wxUint32 uiValue)
{
    if (iIndex >= 0 && iIndex < kNumAttribs)
        m_auiAttribs[iIndex] = uiValue;
}
