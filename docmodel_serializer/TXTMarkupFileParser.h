// Reads a text file in which links are written inline as
//   <link type="hyperlink" target="www.example.com"/>
// (type "hyperlink" or "mailto") into word, space and newline items with a
// link item wherever such an element stands. The e-mail import writes its
// mail bodies this way; no file extension leads here.
#pragma once

#include <memory>

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;
class wxRegEx;

class CTXTMarkupFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kTXTMarkupExtension = "txt_markup";

    CTXTMarkupFileParser(CDataManager* pDataManager, const wxString& strPath);
    ~CTXTMarkupFileParser() override;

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
    // item for each element. Anything that merely looks like an element
    // (<link rel=...> in a mail, a word such as <linkage>) stays text.
    bool handleParseData(const wxString& strText);
    // Adds the link record and its item for one well-formed element; a
    // well-formed element of another type adds nothing and gives true.
    // False when the element is not well formed or the model takes nothing.
    bool handleParseLink(const wxString& strElement);

private:
    // Compiled once per parser, never shared with another thread.
    bool compilePattern();
    bool matchLinkElement(const wxString& strElement, wxString& strType, wxString& strTarget);
    // False only when the model takes nothing.
    bool addLink(const wxString& strType, const wxString& strTarget);
    bool splitText(const wxChar* pText, size_t nLength);

    std::unique_ptr<wxRegEx> m_pLinkElementRegex;
};
