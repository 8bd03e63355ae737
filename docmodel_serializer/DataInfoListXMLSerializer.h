// The text of a saved document as one "data_info_list" element: words and
// spaces as "char_data" text, bold and highlight as switches, line ends,
// user-note and dog-ear references and page breaks as empty elements.
//
//   data_info_list
//     version            "02.00"
//     char_data          words, a blank per space item
//     inline_bold        bold switches for what follows
//     inline_highlight   the highlight switches ("highlight" is read too)
//     newline_break
//     user_note_ref      number="7"
//     dogear_ref         number="3"
//     page_info_ref      type="1" (start) or "2" (end), number="12"
//
// Other items, italic, underline and colours are not kept. A "char_data"
// is never empty; one of blanks only is data (the space between two
// references), so the XML reader must keep white-space text.
//
// Used on elements inside the saved document's body, never on a file of
// its own. Reading appends to the data manager's active list.
#pragma once

#include <wx/string.h>

#include "docmodel/DataInfo.h"
#include "docmodel/StyleInfo.h"
#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/Serializers.h"

class wxXmlNode;

class CDataInfoListXMLSerializer : public CXMLSerializer, public CDataManagerSerializerBase {
public:
    static constexpr const char* kDataInfoListElementName = "data_info_list";
    static constexpr const char* kVersionElementName = "version";
    static constexpr const char* kCharDataElementName = "char_data";
    static constexpr const char* kInlineBoldElementName = "inline_bold";
    static constexpr const char* kInlineHighlightElementName = "inline_highlight";
    static constexpr const char* kHighlightElementName = "highlight";
    static constexpr const char* kNewlineBreakElementName = "newline_break";
    static constexpr const char* kUserNoteRefElementName = "user_note_ref";
    static constexpr const char* kDogearRefElementName = "dogear_ref";
    static constexpr const char* kPageInfoRefElementName = "page_info_ref";
    static constexpr const char* kNumberElementName = "number";
    static constexpr const char* kTypeElementName = "type";
    // The format calls its current version 01.00 and writes "02.00".
    static constexpr const char* kVersion_01_00 = "02.00";
    static constexpr const char* kCurrentVersion = kVersion_01_00;

    // pszPath is NULL inside the saved document's body.
    CDataInfoListXMLSerializer(CDataManager* pDataManager, const char* pszPath);

    // A new "data_info_list" element for the active list; NULL without a
    // data manager.
    wxXmlNode* createDataAsXML() override;
    // Appends the element's items to the active list (words numbered).
    // False for an element of another name, or when the model takes no
    // items.
    bool loadFromXML(wxXmlNode* pNode) override;

    const wxString& getVersion() const { return m_strVersion; }

protected:
    // Each appends one child after *ppTail and moves the tail; true.
    bool addCharDataElement(wxString& strPending, wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addInlineBoldElement(wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addInlineHighlightElement(wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addNewlineBreakElement(wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addUserNoteRefElement(const CDITUserNoteRef* pItem, wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addDogearRefElement(const CDITDogearRef* pItem, wxXmlNode* pParent, wxXmlNode** ppTail);
    bool addPageInfoRefElement(const CDITPageInfoRef* pItem, wxXmlNode* pParent, wxXmlNode** ppTail);

    bool parseCharDataElement(const wxXmlNode* pNode);
    bool parseInlineBoldElement(const wxXmlNode* pNode);
    bool parseInlineHighlightElement(const wxXmlNode* pNode);
    bool parseNewlineBreakElement(const wxXmlNode* pNode);
    bool parseUserNoteRefElement(const wxXmlNode* pNode);
    bool parseDogearRefElement(const wxXmlNode* pNode);
    bool parsePageInfoRefElement(const wxXmlNode* pNode);

private:
    wxString m_strVersion;
    CStyleInfo m_currentStyle;
};
