// The style a word carries (bold, italic, highlight, underline, colour)
// and the attribute record built on it.
#pragma once

#include <wx/colour.h>
#include <wx/defs.h>

// One bit per style; masks are or-ed values.
enum eStyleInfoType : wxUint32 {
    eStyleBold = 0x1,
    eStyleItalic = 0x2,
    eStyleHighlight = 0x4,
    eStyleColour = 0x8,
    eStyleUnderline = 0x10
};

// Every word holds one of these, so it is kept to two 32-bit words: the
// colour is stored packed rather than as a toolkit colour object (which
// would cost a reference-counted heap block per word).
class CStyleInfo {
public:
    CStyleInfo() { zeroInit(); }
    CStyleInfo(const CStyleInfo&) = default;
    CStyleInfo& operator=(const CStyleInfo&) = default;

    // No bits, colour black.
    void zeroInit();

    // True when any bit of the mask is set.
    bool isOn(wxUint32 uiMask) const { return (m_uiStyleFlags & uiMask) != 0; }
    // Compares the bits only; the colours may differ.
    bool isEqual(const CStyleInfo& other) const { return m_uiStyleFlags == other.m_uiStyleFlags; }
    wxUint32 getChangedStylesMask(const CStyleInfo& other) const { return m_uiStyleFlags ^ other.m_uiStyleFlags; }

    // When any bit of the mask is set all of them are cleared, otherwise
    // all of them are set.
    void toggleFlag(wxUint32 uiMask);
    void setFlag(wxUint32 uiMask, bool bOn);
    // The colour is stored even when bOn is false. A colour that is not
    // valid is stored as black.
    void setColour(const wxColour& colour, bool bOn);

    wxUint32 getStyleFlags() const { return m_uiStyleFlags; }
    wxColour getColour() const;

private:
    wxUint32 m_uiStyleFlags;
    wxUint32 m_uiColourRGBA;  // as wxColour::GetRGBA packs it
};

// A style and four numbers, all zero when new.
class CAttribInfo {
public:
    static constexpr int kNumAttribs = 4;

    CAttribInfo() = default;
    CAttribInfo(const CAttribInfo&) = default;
    CAttribInfo& operator=(const CAttribInfo&) = default;

    CStyleInfo& getStyleInfo() { return m_styleInfo; }
    const CStyleInfo& getStyleInfo() const { return m_styleInfo; }
    // iIndex is 0 to kNumAttribs - 1; other indexes give 0 and store nothing.
    wxUint32 getAttrib(int iIndex) const;
    void setAttrib(int iIndex, wxUint32 uiValue);

private:
    CStyleInfo m_styleInfo;
    wxUint32 m_auiAttribs[kNumAttribs] = {0, 0, 0, 0};
};
