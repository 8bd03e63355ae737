// Parsers of the system clipboard's contents. The document is named
// "Clipboard".
#pragma once

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;

class CClipboardParser : public CParserBase, public CDataManagerSerializerBase {
public:
    static constexpr const char* kClipboardDisplayName = "Clipboard";

    explicit CClipboardParser(CDataManager* pDataManager) : CDataManagerSerializerBase(pDataManager) {}

    bool doLoad() override = 0;
};

// The clipboard's plain text, cleaned and reflowed as one chunk of a text
// file, then cut into virtual pages. Runs on the user-interface thread.
class CTXTClipboardParser : public CClipboardParser {
public:
    explicit CTXTClipboardParser(CDataManager* pDataManager) : CClipboardParser(pDataManager) {}

    // Names the document "Clipboard".
    bool doPreLoad() override;
    // A clipboard that cannot be opened, or holds no text, adds nothing
    // and succeeds; false only when the model takes no items.
    bool doLoad() override;
    // Virtual pages of 280 words.
    bool doPostLoad() override;
};
