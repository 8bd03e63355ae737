// Cleaning and reflow of plain text before it is split into words: control
// characters, line ends and tabs are normalised, hard-wrapped lines are
// joined back into paragraphs, runs of empty lines are collapsed, and bare
// web and mail addresses become the link markup that the e-mail import
// reads.
//
// Lines are cut at LF only: two LFs in a row give an empty line between
// them, LFs at the start give that many empty lines first, LFs at the end
// give no empty lines after the last non-empty line, a text of LFs only is
// one empty line and an empty text has no line.
//
// Character classes are ASCII-only: a letter of another script is never
// punctuation or white space here, so it always stays inside its word.
#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

// No state: construct one on the stack wherever it is needed, on any thread.
class CQVFormattingUtils {
public:
    // Lines are joined only when the RMS line length is at most this.
    static constexpr unsigned int kMaxLineLength = 100;

    // Control characters other than tab, LF and CR (NUL included), and the
    // no-break space, become blanks; CR LF and a lone CR become LF; tabs
    // become four blanks. Run before any link rewrite, so a NUL never ends
    // a text early.
    bool replaceUnsupportedCharacters(wxString& strText) const;
    bool replaceTabs(wxString& strText) const;
    // False for form feed, bell and vertical tab.
    bool isSupportedChar(wxChar ch) const;

    // The root mean square of the lengths, truncated (0 for no lengths).
    // Worked in 64-bit pieces that cannot wrap, so a very long line never
    // looks short. Null pointers are taken as no lengths and no result.
    bool calculateRMSValue(const wxArrayInt* pArrLengths, unsigned int* puiRMS) const;

    // Reflows hard-wrapped text: when the RMS line length is at most
    // kMaxLineLength, a line at least that long continues with a blank and a
    // shorter one ends its paragraph. With bDoubleNewlines every LF written
    // is doubled. Always true.
    bool joinLines(wxString& strText, bool bDoubleNewlines) const;
    bool shouldLineBeJoinedCalc(unsigned int uiLineLength, unsigned int uiRMS, bool bIgnoreMaxLength) const;
    // The second line is not read; kept for callers that pass one.
    bool shouldLineBeJoined(const wxString& strLine, const wxString& strNextLine, unsigned int uiRMS) const;

    // Trims every line and keeps at most one empty line in a row; every
    // line written ends with LF.
    bool removeMultipleNewlines(wxString& strText) const;

    // Replaces every match of the pattern (the toolkit's advanced syntax)
    // by the replacement, in which \1 and \2 stand for the groups. The
    // count receives the toolkit's result (-1 on its error) when not null.
    // False only when the pattern does not compile. A NUL ends every match
    // but keeps the text after it. The toolkit's engine backtracks, so its
    // time on hostile text depends on the pattern: the link rewrites below
    // do not go through it.
    bool replaceRegexMatchCommon(const wxString& strPattern, const wxString& strReplacement, wxString& strText,
                                 int* piCount = NULL) const;

    // Link rewrites of an e-mail body, to be run in this order, each only
    // when the one before gave true. Each gives what its pattern would give
    // through replaceRegexMatchCommon, in one pass and in linear time for
    // any text:
    //   www:     ([[:space:]]+)(www\.[^,;[:space:]"<>]+)
    //   scheme:  ([[:space:]]+)<?([[:alpha:]]+://[^<>,;[:space:]"]+)>?
    //   mailto:  [<\[]*mailto:([^<>\][:space:]"]+)[>\]]*
    // Every target stops at white space, a double quote and angle brackets,
    // so the markup written is always well formed, and a link element
    // already in the text (one that an earlier rewrite wrote) is passed
    // over whole: its target is never rewritten again. Always true.
    bool replaceNonSchema_www_URLMatch(wxString& strText) const;
    bool replaceSchemaURLMatch(wxString& strText) const;
    bool replaceMailtoMatch(wxString& strText) const;

    // A link element as the rewrites write it and the markup import reads
    // it: <link type="T" target="G"/>, exactly so, with T and G each one or
    // more characters other than a double quote and '>'.
    struct CLinkElement {
        size_t m_nLength = 0;  // of the whole element
        size_t m_nTypeStart = 0;
        size_t m_nTypeLength = 0;
        size_t m_nTargetStart = 0;
        size_t m_nTargetLength = 0;
    };
    // True when such an element starts at pText, of which nAvailable
    // characters may be read; fills the element's offsets (from pText).
    // Reads no further than the element's end or the first double quote or
    // '>' after each attribute's opening quote.
    static bool matchLinkElement(const wxChar* pText, size_t nAvailable, CLinkElement* pElement);
};

class CStringUtils {
public:
    // Replaces the numeric character references that office programs write
    // for typographic characters by plain ASCII text.
    static void ReplaceNonAsciiEntityReferences(wxString& strText);
};
