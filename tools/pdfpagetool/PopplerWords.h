// The words of a PDF's pages as poppler's C++ library lays them out, with
// whether a blank follows each: the same text layout that pdftotext runs,
// so the same words in the same order, and the blank decided as
// pdftotext's text output decides it (its -bbox-layout output does not
// say). A word's end without a blank is either a line's end or a change of
// face or size inside a word.
#pragma once

#include <string>
#include <vector>

struct CPdfWord {
    std::string m_strText;  // UTF-8
    bool m_bSpaceAfter = false;
};
using CPdfPageWords = std::vector<CPdfWord>;

// The words of pages uiFirst to uiLast (from 1), one list per page; false
// when the document cannot be opened (also for a page number past its
// end). Several documents may be read on several threads at once.
bool readPdfPageWords(const std::string& strPdf, unsigned int uiFirst, unsigned int uiLast,
                      std::vector<CPdfPageWords>& pages);
