// Right-to-left text of a PDF page, turned from the order in which it lies
// on the page into the order in which it is read, through fribidi.
//
// poppler lays out a line from left to right: a Hebrew or Arabic word
// comes with its letters reversed, and the words of a right-to-left run in
// reverse order. Applying the bidirectional algorithm to that picture of
// the line, with the direction the line reads in, gives back the line as
// it is read, with numbers and left-to-right words inside a right-to-left
// run in the order they are read in (as pdftotext's text output reorders
// a line, by its own simpler rule).
#pragma once

#include <string>

namespace pdfbidi {

// The letters of UTF-8 text by direction, counted in one pass:
// m_lBalance is the strong left-to-right letters minus the right-to-left
// ones (Hebrew, Arabic, and the other right-to-left scripts), so that a
// page whose sum is negative reads from right to left, as pdftotext
// decides a page's direction; m_bRightToLeft whether any letter reads
// from right to left.
struct CLetterDirections {
    long m_lBalance = 0;
    bool m_bRightToLeft = false;
};
CLetterDirections letterDirections(const std::string& strUtf8);

// Whether the text holds a right-to-left letter.
bool hasRightToLeft(const std::string& strUtf8);

// Whether a line that holds right-to-left letters reads from right to
// left: the direction of most of its own strong letters, so that an
// English sentence with one Hebrew word in it stays a left-to-right line
// on a Hebrew page; on a tie, the page's direction.
bool readsRightToLeft(const CLetterDirections& line, bool bRightToLeftPage);

// The line (UTF-8, left to right as it lies on the page) in reading order,
// in a paragraph that reads from right to left or from left to right.
// Text that is not valid UTF-8 comes back as it is.
std::string readingOrder(const std::string& strVisualUtf8, bool bRightToLeftParagraph);

}  // namespace pdfbidi
