// Copies for another thread. The toolkit's strings and colours may share
// buffers or reference-counted data whose counts are not atomic; a value
// handed to another thread is built afresh so that it shares nothing with
// the original.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class CThreadCopy {
public:
    static wxString of(const wxString& str) { return wxString(str.wc_str(), str.length()); }
    // An invalid colour stays invalid.
    static wxColour of(const wxColour& colour)
    {
        if (!colour.IsOk())
            return wxColour();
        return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
    }
};
