// The part of Word's object model that the Word add-in uses: the
// application's command bars, its active window and that window's
// selection. Our own stand-in, written from the calls the add-in makes.
#pragma once

#include "addin/hosts/OfficeObjectModel.h"

namespace Word {

constexpr IID IID_Application = guidOf("{00020970-0000-0000-C000-000000000046}");

struct ISelection : IDispatch {
    // The selection spans the whole main text.
    virtual HRESULT WholeStory() = 0;
    // Puts the selection on the clipboard.
    virtual HRESULT Copy() = 0;
    // Moves (here: collapses to the end); *pnMoved is the count moved.
    virtual HRESULT MoveRight(const CVariant& unit, const CVariant& count, const CVariant& extend, long* pnMoved) = 0;

protected:
    ~ISelection() = default;
};

struct IWindow : IDispatch {
    virtual HRESULT get_Selection(ISelection** ppSelection) = 0;

protected:
    ~IWindow() = default;
};

// Answered by the host application object (IID_Application).
struct IApplication : IDispatch {
    virtual HRESULT get_CommandBars(Office::ICommandBars** ppBars) = 0;
    virtual HRESULT get_ActiveWindow(IWindow** ppWindow) = 0;

protected:
    ~IApplication() = default;
};

}  // namespace Word
