// What the reader typed into a spin control. The toolkit's spin button
// keeps typed text apart from its value until it commits it (and clamps
// it to the range), so a dialog that checks the number reads the text.
#pragma once

#include <climits>

#include <wx/spinctrl.h>

// The typed number; the control's value when the text is not a number.
inline int spinCtrlTypedValue(const wxSpinCtrl* pSpinCtrl)
{
    long lValue = 0;
    wxString strText = pSpinCtrl->GetTextValue();
    strText.Trim(true).Trim(false);
    if (!strText.ToLong(&lValue))
        return pSpinCtrl->GetValue();
    if (lValue > INT_MAX)
        return INT_MAX;
    if (lValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(lValue);
}
