// The writer-reader check of every format that the program both reads and
// writes: what the reader accepts, the writer writes; what the writer
// wrote, the reader reads back; and that, written again, is the same file.
#pragma once

#include <functional>

#include "FuzzSupport.h"

namespace qvfuzz {

// load(path) empties the object and reads the file into it (false: the
// reader refused it); store(path) writes the object to the file.
inline void checkRoundTrip(const wxString& strInputPath, const std::function<bool(const wxString&)>& load,
                           const std::function<bool(const wxString&)>& store, const char* pszExt = "xml")
{
    if (!load(strInputPath))
        return;
    const wxString strFirst = outputDir() + "first." + pszExt;
    const wxString strSecond = outputDir() + "second." + pszExt;
    QV_FUZZ_CHECK(store(strFirst), "what the reader accepted, the writer writes");
    const std::string first = readFile(strFirst);
    QV_FUZZ_CHECK(load(strFirst), "the reader reads what the writer wrote:\n" + first.substr(0, 2000));
    QV_FUZZ_CHECK(store(strSecond), "the writer writes it again");
    const std::string second = readFile(strSecond);
    QV_FUZZ_CHECK(first == second, "written twice, the same file:\n" + first.substr(0, 2000) + "\n----\n" +
                                       second.substr(0, 2000));
}

}  // namespace qvfuzz
