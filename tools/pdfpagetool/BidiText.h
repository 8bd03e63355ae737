// Right-to-left text of a PDF page, turned from the order in which it lies
// on the page into the order in which it is read, through fribidi.
//
// poppler lays out a line from left to right: a Hebrew or Arabic word
// comes with its letters reversed, and the words of a right-to-left run in
// reverse order. Applying the bidirectional algorithm to that picture of
// the line, with the direction of the text around it, gives back the line
// as it is read, with numbers and left-to-right words inside a
// right-to-left run in the order they are read in (as pdftotext's text
// output reorders a line, by its own simpler rule).
#pragma once

#include <string>

namespace pdfbidi {

// Strong left-to-right letters minus right-to-left ones (Hebrew, Arabic,
// and the other right-to-left scripts) in UTF-8 text: a page whose sum is
// negative reads from right to left, as pdftotext decides a page's
// direction.
long directionBalance(const std::string& strUtf8);

// Whether the text holds a right-to-left letter.
bool hasRightToLeft(const std::string& strUtf8);

// The line (UTF-8, left to right as it lies on the page) in reading order,
// in a paragraph that reads from right to left or from left to right.
// Text that is not valid UTF-8 comes back as it is.
std::string readingOrder(const std::string& strVisualUtf8, bool bRightToLeftParagraph);

}  // namespace pdfbidi
