// Outlook's plain-text bodies keep Word's hyperlink field codes: the word
// HYPERLINK, blanks and the target in double quotes, mostly followed by
// the shown target in angle brackets. They are rewritten, in three passes
// over the whole text, each replacing every match from left to right as
// these patterns would (blanks are ASCII white space):
//   1  HYPERLINK[[:space:]]+"(mailto:([^"]+))"       ->  <\1>
//   2  (<mailto:([^>]+)>)<\2>                        ->  \1
//   3  (HYPERLINK[[:space:]]+"([^"]+)"(<\2>)?)       ->  <\2>
// so a mail field becomes its mailto target in angle brackets (its shown
// address dropped) and any other field its target in angle brackets (a
// directly following copy of the target dropped).
//
// Each pass is one scan: the work grows linearly with the text, however
// many fields or broken fields it holds.
#pragma once

#include <wx/string.h>

class CHyperlinkFields {
public:
    static wxString rewrite(const wxString& strBody);

    // The passes one by one (for the tests).
    static std::wstring rewriteMailFields(const std::wstring& str);
    static std::wstring dropRepeatedMailAddresses(const std::wstring& str);
    static std::wstring rewriteOtherFields(const std::wstring& str);
};
