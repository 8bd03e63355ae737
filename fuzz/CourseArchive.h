// Course files for the course targets: a zip archive from a list of
// members, and the encoded document around it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qvfuzz {

// name and bytes of each member, in order.
using CMembers = std::vector<std::pair<std::string, std::string>>;

// Members read from the input: name NUL bytes NUL name NUL bytes ...
CMembers parseMembers(const std::string& input);

// A zip archive of the members (deflated when bDeflate).
std::string zipArchive(const CMembers& members, bool bDeflate);

// A location list as the course stores it: the marker "cb" and the
// scrambled text.
std::string scrambledLocationList(const std::string& text);

// The whole course file: the encoding tag, the title and the scrambled
// archive.
std::string encodedCourse(const std::string& title, const std::string& archive,
                          const std::string& tag = "<encver22>");

}  // namespace qvfuzz
