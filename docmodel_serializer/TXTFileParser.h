// Reads a plain-text file (an HTML file too, tags and all) into the model:
// chunks of about 4096 characters are cleaned, reflowed and split into
// words one by one, then the document is cut into virtual pages.
#pragma once

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;

class CTXTFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kTXTExtension = "txt";
    // A chunk is processed once it holds at least this many characters;
    // a line is never split between chunks.
    static constexpr size_t kChunkLength = 4096;

    CTXTFileParser(CDataManager* pDataManager, const wxString& strPath);

    // Opens the file and names the document after it, with the extension
    // "txt".
    bool doPreLoad() override;
    // False when the file cannot be read to its end or the model takes no
    // items; items already appended stay.
    bool doLoad() override;
    // Virtual pages of 280 words.
    bool doPostLoad() override;

    // What every chunk of plain text goes through before it is split:
    // unsupported characters cleaned, hard-wrapped lines joined (each
    // newline written doubled), lines trimmed and empty lines collapsed.
    static bool cleanAndReflow(wxString& strText);

protected:
    // Cleans, reflows and splits one chunk; it may be empty.
    virtual bool processChunk(wxString& strChunk);
};
