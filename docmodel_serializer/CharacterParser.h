// Splits a buffer of text into word, space and newline items of the
// document model; the last step of nearly every importer.
#pragma once

#include <wx/string.h>

#include "docmodel/DataInfo.h"
#include "docmodel/StyleInfo.h"
#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;

// Every run of blanks gives one space item, every LF one newline item (none
// after the last line), every other run of characters one word item. Words
// get a copy of the style and the link and tag nodes in force. Items are
// appended to the active list of the data manager, which numbers the words.
class CCharacterParser : public CParserBase, public CDataManagerSerializerBase {
public:
    // The text is copied; the style, link node and tag node may be NULL and
    // must outlive the load.
    CCharacterParser(CDataManager* pDataManager, const wxString& strText, const CStyleInfo* pStyleInfo = NULL,
                     wxCLinkInfoListNode* pLinkInfoNode = NULL, wxCTagInfoListNode* pTagInfoNode = NULL);

    // With the flag set (the default) each line loses its leading and
    // trailing blanks before it is split.
    void setTrimLinesFlag(bool bTrimLines) { m_bTrimLines = bTrimLines; }
    bool getTrimLinesFlag() const { return m_bTrimLines; }

    // False without a data manager or when the model takes no items.
    bool doLoad() override;

private:
    bool splitLine(const wxChar* pLine, size_t nLength);
    bool appendWord(const wxChar* pWord, size_t nLength);
    bool append(CDataInfo* pDataInfo);

    wxString m_strText;
    wxString m_strWord;  // the word being handed to the model
    const CStyleInfo* m_pStyleInfo;
    wxCLinkInfoListNode* m_pLinkInfoNode;
    wxCTagInfoListNode* m_pTagInfoNode;
    bool m_bTrimLines = true;
};
