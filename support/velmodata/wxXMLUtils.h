// Typed values in XML elements and attributes, with one text form per type
// so that every XML format of the program writes and reads them alike.
//
// The class holds no state; its operations are static so that callers may
// use them through an instance on the stack or through the class name.
// Names are C strings; a null name is the empty name.
//
// Numbers are written in C's decimal form ("%d", "%u", "%lu", "%ld") and
// read by C's scanning rules: leading white space is skipped, the number
// ends at the first character that is not part of it, the rest is ignored,
// and a text that does not begin with a number reads as 0. A negative
// number read into an unsigned type wraps as in C ("-1" is the largest
// value). A number beyond the range of its type reads as the nearest limit
// of the type (for unsigned types: the largest value, whatever the sign).
#pragma once

#include <cstddef>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

class CwxXMLUtils {
public:
    static const char* const kRectLeftElementName;    // "left"
    static const char* const kRectTopElementName;     // "top"
    static const char* const kRectRightElementName;   // "right"
    static const char* const kRectBottomElementName;  // "bottom"
    static const char* const kRectWidthElementName;   // "width"
    static const char* const kRectHeightElementName;  // "height"
    static const char* const kColourElementName;      // "colour"
    static const char* const kColourRedElementName;   // "red"
    static const char* const kColourGreenElementName; // "green"
    static const char* const kColourBlueElementName;  // "blue"

    // --- creating elements (the caller owns the node until it attaches it) ---

    // A character that XML cannot hold (a control character pasted into a
    // text, say) would be written as it is and make the whole document
    // unreadable; text and property values carry U+FFFD in its place.
    static bool isXmlChar(wxUint32 nCode);
    static wxString xmlSafeText(const wxString& strText);

    // A new element node with the name, no content and no parent.
    static wxXmlNode* createElement(const char* pszName);
    // Makes pNode the last child of pParent, pTail being the current last
    // child (NULL when there is none); gives pNode, the new tail. The
    // toolkit's AddChild walks the whole child list, so a long list is
    // built through a tail.
    static wxXmlNode* appendChildAfter(wxXmlNode* pParent, wxXmlNode* pTail, wxXmlNode* pNode);
    // An element node of that name (NULL is none).
    static bool isElementNamed(const wxXmlNode* pNode, const char* pszName);
    // Calls visit(child) for each element child, in document order,
    // skipping the text (white space, comments) between them; stops at the
    // first visit that gives false and then gives false.
    template <typename Visit>
    static bool forEachChildElement(const wxXmlNode* pNode, Visit visit)
    {
        for (wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
            if (pChild->GetType() == wxXML_ELEMENT_NODE && !visit(pChild))
                return false;
        }
        return true;
    }
    // Appends a text node holding strContent as the node's last child.
    static bool addContent(wxXmlNode* pNode, const wxString& strContent);

    // A null C string is written as the empty text.
    static wxXmlNode* createStringContentElement(const char* pszName, const char* pszValue);
    static wxXmlNode* createStringContentElement(const char* pszName, const wxString& strValue);
    static wxXmlNode* createBoolContentElement(const char* pszName, bool bValue);
    static wxXmlNode* createIntContentElement(const char* pszName, int nValue);
    static wxXmlNode* createUintContentElement(const char* pszName, unsigned int nValue);
    static wxXmlNode* createSize_tContentElement(const char* pszName, size_t nValue);
    static wxXmlNode* createLongContentElement(const char* pszName, long lValue);
    static wxXmlNode* createUlongContentElement(const char* pszName, unsigned long lValue);
    // Children "left", "top", "width", "height", in that order.
    static wxXmlNode* createRectContentElement(const char* pszName, const wxRect& rect);
    // Children "red", "green", "blue", in that order (0 each for an
    // invalid colour).
    static wxXmlNode* createColourContentElement(const char* pszName, const wxColour& colour);

    // --- properties (attributes); an existing one of the same name gets the
    //     new value, so an element never carries a name twice ---

    static bool setStringProp(wxXmlNode* pNode, const char* pszName, const char* pszValue);
    static bool setStringProp(wxXmlNode* pNode, const char* pszName, const wxString& strValue);
    static bool setBoolProp(wxXmlNode* pNode, const char* pszName, bool bValue);
    static bool setIntProp(wxXmlNode* pNode, const char* pszName, int nValue);
    static bool setUintProp(wxXmlNode* pNode, const char* pszName, unsigned int nValue);
    static bool setSize_tProp(wxXmlNode* pNode, const char* pszName, size_t nValue);
    static bool setLongProp(wxXmlNode* pNode, const char* pszName, long lValue);
    static bool setUlongProp(wxXmlNode* pNode, const char* pszName, unsigned long lValue);

    // --- reading element content; each returns true ---

    // The content of the node's first child (the element's text when it
    // holds only text); without children the result is left unchanged.
    static bool parseStringContentElement(wxString* pstrResult, const wxXmlNode* pNode);
    // The result is always written: false or 0 for an element without text.
    // A boolean is true only for the exact text "true".
    static bool parseBoolContentElement(bool* pbResult, const wxXmlNode* pNode);
    static bool parseIntContentElement(int* pnResult, const wxXmlNode* pNode);
    static bool parseUintContentElement(unsigned int* pnResult, const wxXmlNode* pNode);
    static bool parseSize_tContentElement(size_t* pnResult, const wxXmlNode* pNode);
    static bool parseLongContentElement(long* plResult, const wxXmlNode* pNode);
    static bool parseUlongContentElement(unsigned long* plResult, const wxXmlNode* pNode);
    // Reads "left", "top" and either "width"/"height" or "right"/"bottom";
    // when neither "width" nor "height" is present the size is
    // right - left by bottom - top.
    static bool parseRectContentElement(wxRect* pResult, const wxXmlNode* pNode);
    // Reads "red", "green", "blue" (missing ones are 0; each component is
    // taken modulo 256).
    static bool parseColourContentElement(wxColour* pResult, const wxXmlNode* pNode);

    // --- reading properties; an absent property gives "", false or 0 ---

    static bool parseStringProp(wxString* pstrResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseBoolProp(bool* pbResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseIntProp(int* pnResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseUintProp(unsigned int* pnResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseSize_tProp(size_t* pnResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseLongProp(long* plResult, const char* pszName, const wxXmlNode* pNode);
    static bool parseUlongProp(unsigned long* plResult, const char* pszName, const wxXmlNode* pNode);

    // --- the text forms themselves, for formats that need them elsewhere ---

    static wxString boolToText(bool bValue);
    static bool textToBool(const wxString& strText);
    static int textToInt(const wxString& strText);
    static unsigned int textToUint(const wxString& strText);
    static size_t textToSize_t(const wxString& strText);
    static long textToLong(const wxString& strText);
    static unsigned long textToUlong(const wxString& strText);
};
