/*
 * Reads the words of a page range through poppler's C++ library, one list per page, each word's
 * UTF-8 text with its blank-after flag. Poppler's messages are silenced once, then the range is
 * checked against the page count and each page's text boxes are appended in poppler's order.
 */
#include "pdfpagetool/PopplerWords.h"

#include <memory>
#include <mutex>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace {

// poppler reports damage in a PDF on standard error; pdftotext, run with
// -q, does not, and the page tool's own messages stay readable.
void ignorePopplerMessage(const std::string&, void*) {}

}  // namespace

bool readPdfPageWords(const std::string& strPdf, unsigned int uiFirst, unsigned int uiLast,
                      std::vector<CPdfPageWords>& pages)
{
    // call_once installs the process-wide handler exactly once, even when several threads enter
    // together.
    static std::once_flag s_quiet;
    std::call_once(s_quiet, [] { poppler::set_debug_error_function(ignorePopplerMessage, nullptr); });
    // Cleared first, so a refusal before the resize leaves the list empty.
    pages.clear();
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(strPdf));
    // The document is opened before the range is checked: for a 10-page file, 3 to 12 is refused.
    if (!document || document->is_locked() || uiFirst == 0 || uiLast < uiFirst ||
        uiLast > static_cast<unsigned int>(document->pages()))
        return false;
    // One list per page, page uiPage at index uiPage - uiFirst: pages 3 to 5 give three lists.
    pages.resize(uiLast - uiFirst + 1);
    for (unsigned int uiPage = uiFirst; uiPage <= uiLast; ++uiPage) {
        // Poppler numbers pages from 0.
        const std::unique_ptr<poppler::page> page(document->create_page(static_cast<int>(uiPage - 1)));
        if (!page)
            return false;
        CPdfPageWords& words = pages[uiPage - uiFirst];
        for (const poppler::text_box& box : page->text_list()) {
            const poppler::byte_array utf8 = box.text().to_utf8();
            words.push_back({std::string(utf8.begin(), utf8.end()), box.has_space_after()});
        }
    }
    return true;
}
