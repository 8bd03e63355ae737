// The export commands of the viewers: ask for a file name, then let a
// writer store the file.
#pragma once

#include <functional>

#include <wx/string.h>

class CWriterBase;

// A save dialog with the overwrite prompt for a text file, the default
// name given; on OK the writer made for the chosen path stores the file.
// A store that fails is reported ("Failed to store the data to file.").
// True only when the file was written; false also when the reader
// cancels.
bool exportToTextFile(const wxString& strDefaultFileName,
                      const std::function<CWriterBase*(const wxString& strPath)>& makeWriter);
