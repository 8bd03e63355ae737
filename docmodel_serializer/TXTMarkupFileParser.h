// Reads a text file in which links are written inline as
//   <link type="hyperlink" target="www.example.com"/>
// (type "hyperlink" or "mailto"; the exact form is the one of
// CQVFormattingUtils::matchLinkElement) into word, space and newline items
// with a link item wherever such an element stands. The e-mail import
// writes its mail bodies this way; no file extension leads here.
#pragma once

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;

class CTXTMarkupFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kTXTMarkupExtension = "txt_markup";

    CTXTMarkupFileParser(CDataManager* pDataManager, const wxString& strPath);

    // Opens the file and names the document after it, with the extension
    // "txt_markup".
    bool doPreLoad() override;
    // Each line, with an LF added, goes through handleParseData. False when
    // the file cannot be read to its end or the model takes no items.
    bool doLoad() override;
    // Virtual pages of 280 words.
    bool doPostLoad() override;

    // Splits the text between link elements with a character parser (lines
    // trimmed, so blanks next to a link give no space item) and adds a link
    // item for each well-formed element. Every other character stays text,
    // also where it looks like an element (<link rel=...> in a mail, a word
    // such as <linkage>, or "<linkX" just before a real element). Linear in
    // the text's length.
    bool handleParseData(const wxString& strText);
    // Adds the link record and its item when the text is exactly one
    // well-formed element; a well-formed element of another type adds
    // nothing and gives true. False when the text is not one well-formed
    // element or the model takes nothing.
    bool handleParseLink(const wxString& strElement);

private:
    // False only when the model takes nothing.
    bool addLink(const wxString& strType, const wxString& strTarget);
    bool splitText(const wxChar* pText, size_t nLength);
};
