// The part of the Office object model that the add-in's buttons use:
// command bars, their controls, the caption button and its click events.
// Our own stand-in, written from the calls the add-in makes; hosts (and
// the tests' fake hosts) implement it.
#pragma once

#include "addin/platform/ComInterfaces.h"

namespace Office {

constexpr IID IID_CommandBarButton = guidOf("{000C030E-0000-0000-C000-000000000046}");
// The dispinterface of a button's events; Click has dispatch id 1 and takes
// the button (IDispatch) and a by-reference cancel flag.
constexpr IID DIID_CommandBarButtonEvents = guidOf("{000C0351-0000-0000-C000-000000000046}");
constexpr DISPID kClickDispId = 1;

// Values of the object model.
constexpr short msoBarTop = 1;
constexpr short msoControlButton = 1;
constexpr long msoButtonCaption = 2;

struct ICommandBarControl : IDispatch {
protected:
    ~ICommandBarControl() = default;
};

// Answered by a control that is a button (IID_CommandBarButton).
struct ICommandBarButton : ICommandBarControl {
    virtual HRESULT put_Style(long nStyle) = 0;
    virtual HRESULT put_Visible(bool bVisible) = 0;
    virtual HRESULT put_Caption(const std::u16string& strCaption) = 0;
    virtual HRESULT put_Enabled(bool bEnabled) = 0;
    virtual HRESULT put_TooltipText(const std::u16string& strText) = 0;
    virtual HRESULT put_Tag(const std::u16string& strTag) = 0;

protected:
    ~ICommandBarButton() = default;
};

struct ICommandBarControls : IDispatch {
    virtual HRESULT Add(const CVariant& type, const CVariant& id, const CVariant& parameter, const CVariant& before,
                        const CVariant& temporary, ICommandBarControl** ppControl) = 0;

protected:
    ~ICommandBarControls() = default;
};

struct ICommandBar : IDispatch {
    virtual HRESULT get_Controls(ICommandBarControls** ppControls) = 0;
    virtual HRESULT put_Visible(bool bVisible) = 0;

protected:
    ~ICommandBar() = default;
};

struct ICommandBars : IDispatch {
    virtual HRESULT Add(const CVariant& name, const CVariant& position, const CVariant& menuBar,
                        const CVariant& temporary, ICommandBar** ppBar) = 0;

protected:
    ~ICommandBars() = default;
};

}  // namespace Office
