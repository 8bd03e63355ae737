// Letter case of user-visible text, by Unicode's own case folding and
// independent of the process's locale. The toolkit's own lowering maps
// through the C library in the character locale, which a GTK program
// keeps at "C" whatever the user's language: there only A-Z change, so
// "École" and "école" would stay apart. Folding goes through GLib
// (g_utf8_casefold), already linked with the toolkit.
//
// Full folding may change the length ("ß" folds to "ss"): compare or
// search folded texts with each other, never map positions back.
// Pure functions of their arguments; safe on any thread.
#pragma once

#include <wx/string.h>

class CTextCase {
public:
    // The text case-folded: every letter in the form that all its case
    // variants share (for most scripts its lower case). A NUL stays in
    // place; a code point that is no Unicode character becomes U+FFFD.
    static wxString fold(const wxString& strText);

    // Whether the texts are equal once their letter case is ignored.
    static bool sameIgnoringCase(const wxString& a, const wxString& b) { return fold(a) == fold(b); }
};
