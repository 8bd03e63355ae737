// The update server's message as plain text a window or a message box can
// show: whatever the server sent, the result is a few short lines of
// ordinary characters.
//
// - Line breaks (CR LF, CR, LF, NEL, U+2028, U+2029) become '\n', a tab a
//   blank; every other control character (C0, DEL, C1) and the
//   characters that reorder text (bidi embeddings, overrides, isolates
//   and marks) or hide in it (byte-order mark) are removed.
// - Blanks at both ends of each line go, runs of blank lines become
//   one, and blank lines at the start and end go.
// - Lines are wrapped at kWrapColumn characters on blanks; a longer word
//   is cut.
// - At most kMaxLines lines of the wrapped text are kept; when anything
//   was dropped the last kept line ends in "...".
//
// The result is only ever text to show: it is never a format, a path or
// an address. Ampersands are left alone; a label escapes them itself
// (wxControl::EscapeMnemonics).
#pragma once

#include <cstddef>
#include <wx/string.h>

class CServerMessageText {
public:
    static constexpr size_t kWrapColumn = 60;
    static constexpr size_t kMaxLines = 12;
    static constexpr const char* kEllipsis = "...";

    static wxString toPlainText(const wxString& strMessage);

    // One character of the message: false for those the text drops.
    static bool isShownChar(wxUniChar ch);
};
