// What a plain text must give, worked out apart from the code under test:
// the lines of a file's bytes and the words of a text.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

namespace qvfuzz {

// The lines of a file as a reader must give them: cut at LF, CR LF or a
// lone CR, no line after a final line end; a UTF-8 byte-order mark
// dropped; a file that starts with a UTF-16 mark read as UTF-16 of that
// order (an odd last byte dropped); every byte line decoded on its own.
std::vector<wxString> expectedLines(const std::string& bytes);

// Control characters and the no-break space become blanks, as the
// cleaning makes them.
wxString blankedForWords(const wxString& strText);

// The words of a file's text: its lines blanked and split.
std::vector<wxString> expectedFileWords(const std::string& bytes);

}  // namespace qvfuzz
