/*
 * Converts typed values to and from wxXmlNode trees. Writers format a value as text (printf forms,
 * or "true"/"false") and store it in one of two ways: as the single text child of a new parentless
 * element through createTextElement and addContent, or as an attribute through setProp, which
 * replaces one of the same name. All element text and string attributes pass through xmlSafeText.
 * Readers reverse this: element readers take the first child's content, property readers take the
 * attribute or "", and both hand that text to the textTo... converters, which scan like C's %d and
 * %u but clamp values beyond the type. Rectangles and colours are written as named int children
 * and read back by name, and every reader tolerates a null result pointer and returns true.
 */
#include "velmodata/wxXMLUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "velmodata/TextDecoding.h"

// Child names for rectangles and colours. Readers compare them case-sensitively, and right and
// bottom are only ever read, never written.
const char* const CwxXMLUtils::kRectLeftElementName = "left";
const char* const CwxXMLUtils::kRectTopElementName = "top";
const char* const CwxXMLUtils::kRectRightElementName = "right";
const char* const CwxXMLUtils::kRectBottomElementName = "bottom";
const char* const CwxXMLUtils::kRectWidthElementName = "width";
const char* const CwxXMLUtils::kRectHeightElementName = "height";
const char* const CwxXMLUtils::kColourElementName = "colour";
const char* const CwxXMLUtils::kColourRedElementName = "red";
const char* const CwxXMLUtils::kColourGreenElementName = "green";
const char* const CwxXMLUtils::kColourBlueElementName = "blue";

namespace {
const char kTrueText[] = "true";
const char kFalseText[] = "false";

// Decodes through CTextDecoding::decodeBytes; a null pointer gives an empty string, which is how
// createElement(nullptr) ends up with an empty name.
wxString textOf(const char* psz)
{
    return psz ? CTextDecoding::decodeBytes(psz, std::strlen(psz)) : wxString();
}

// White space as C's scanning skips it in the "C" locale.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// C's "%d"/"%ld" scanning, with a value beyond the type clamped to its
// nearest limit instead of being undefined or cut to the low bits.
template <typename T>
T scanSigned(const wxString& strText)
{
    static_assert(std::is_signed<T>::value, "signed types only");
    // utf8_str gives a null-terminated buffer, so the character tests below stop at its end
    // without needing a length.
    const wxScopedCharBuffer utf8 = strText.utf8_str();
    const char* p = utf8.data();
    while (isCSpace(*p))
        ++p;
    const char* pDigits = (*p == '+' || *p == '-') ? p + 1 : p;
    // No digit right after the optional sign, as in "- 5" or "abc", gives 0, which is also what
    // strtoll returns when it converts nothing.
    if (!isDigit(*pDigits))
        return 0;
    // strtoll stops at the first non-digit: "12abc" gives 12 and "3.9" gives 3.
    const long long llValue = std::strtoll(p, nullptr, 10);
    // Clamping to T: for int, 2147483648 becomes INT_MAX and -2147483649 becomes INT_MIN.
    if (llValue < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (llValue > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(llValue);  // on overflow strtoll gave LLONG_MIN/MAX
}

// C's "%u"/"%lu" scanning: an optional sign, and a negative number wraps
// as C does ("-1" is the largest value). A magnitude beyond the type gives
// the type's largest value, as C's strtoul does on overflow.
template <typename T>
T scanUnsigned(const wxString& strText)
{
    static_assert(std::is_unsigned<T>::value, "unsigned types only");
    const wxScopedCharBuffer utf8 = strText.utf8_str();
    const char* p = utf8.data();
    while (isCSpace(*p))
        ++p;
    bool bNegative = false;
    // The sign is consumed here, so strtoull always sees a bare magnitude and the negation is done
    // below in T's own width.
    if (*p == '+' || *p == '-') {
        bNegative = *p == '-';
        ++p;
    }
    if (!isDigit(*p))
        return 0;
    // Cleared first because strtoull sets ERANGE on overflow but never resets errno on success.
    errno = 0;
    const unsigned long long ullMagnitude = std::strtoull(p, nullptr, 10);
    // This holds for negative text too: "-4294967296" as unsigned int has a magnitude above
    // UINT_MAX and gives UINT_MAX, not a wrapped value.
    if (errno == ERANGE || ullMagnitude > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    const T magnitude = static_cast<T>(ullMagnitude);
    // Unsigned subtraction wraps: "-2" gives UINT_MAX - 1, and "-4294967295" as unsigned int gives
    // 1.
    return bNegative ? static_cast<T>(T(0) - magnitude) : magnitude;
}

// a - b without int overflow for extreme corners read from a file.
int clampedDifference(int a, int b)
{
    // Any difference of two ints fits in long long; right INT_MAX minus left INT_MIN is 4294967295
    // and comes out as INT_MAX.
    const long long llDiff = static_cast<long long>(a) - b;
    if (llDiff > INT_MAX)
        return INT_MAX;
    if (llDiff < INT_MIN)
        return INT_MIN;
    return static_cast<int>(llDiff);
}

// The text that parseStringContentElement reads, or "" without children.
wxString contentText(const wxXmlNode* pNode)
{
    // Starts empty, so an element with no children yields "", which every number scanner reads as
    // 0 and textToBool reads as false.
    wxString strText;
    CwxXMLUtils::parseStringContentElement(&strText, pNode);
    return strText;
}

wxString propText(const char* pszName, const wxXmlNode* pNode)
{
    // An absent attribute or a null node gives "", so numeric property readers store 0 and boolean
    // ones store false.
    wxString strText;
    CwxXMLUtils::parseStringProp(&strText, pszName, pNode);
    return strText;
}

bool setProp(wxXmlNode* pNode, const char* pszName, const wxString& strValue)
{
    // A null node is ignored and the call still reports success, as with every setter here.
    if (!pNode)
        return true;
    const wxString strName = textOf(pszName);
    // An existing attribute with the same exact name is updated in place, so setting a name twice
    // never leaves a duplicate.
    for (wxXmlAttribute* pAttr = pNode->GetAttributes(); pAttr; pAttr = pAttr->GetNext()) {
        if (pAttr->GetName() == strName) {
            pAttr->SetValue(strValue);
            return true;
        }
    }
    pNode->AddAttribute(strName, strValue);
    return true;
}

wxXmlNode* createTextElement(const char* pszName, const wxString& strText)
{
    // The element has no parent; the caller owns it until it is attached to a tree or document.
    wxXmlNode* pNode = CwxXMLUtils::createElement(pszName);
    CwxXMLUtils::addContent(pNode, strText);
    return pNode;
}
}  // namespace

// --- text forms ---

wxString CwxXMLUtils::boolToText(bool bValue) { return bValue ? kTrueText : kFalseText; }
// Only the exact text "true" is true; "True", " true" and "1" are false.
bool CwxXMLUtils::textToBool(const wxString& strText) { return strText == kTrueText; }
int CwxXMLUtils::textToInt(const wxString& strText) { return scanSigned<int>(strText); }
unsigned int CwxXMLUtils::textToUint(const wxString& strText) { return scanUnsigned<unsigned int>(strText); }
size_t CwxXMLUtils::textToSize_t(const wxString& strText) { return scanUnsigned<size_t>(strText); }
long CwxXMLUtils::textToLong(const wxString& strText) { return scanSigned<long>(strText); }
unsigned long CwxXMLUtils::textToUlong(const wxString& strText) { return scanUnsigned<unsigned long>(strText); }

// --- creating ---

wxXmlNode* CwxXMLUtils::createElement(const char* pszName)
{
    return new wxXmlNode(nullptr, wxXML_ELEMENT_NODE, textOf(pszName));
}

// With a tail the node goes right after it; otherwise AddChild puts it last. Returning pNode lets
// the caller pass it as the next pTail to keep a run of children in order. pParent must not be
// null.
wxXmlNode* CwxXMLUtils::appendChildAfter(wxXmlNode* pParent, wxXmlNode* pTail, wxXmlNode* pNode)
{
    if (pTail)
        pParent->InsertChildAfter(pNode, pTail);
    else
        pParent->AddChild(pNode);
    return pNode;
}

bool CwxXMLUtils::isElementNamed(const wxXmlNode* pNode, const char* pszName)
{
    // Exact, case-sensitive name match; text and other node types never match, and a null node
    // gives false.
    return pNode && pNode->GetType() == wxXML_ELEMENT_NODE && pNode->GetName() == pszName;
}

bool CwxXMLUtils::isXmlChar(wxUint32 nCode)
{
    // The XML 1.0 Char production: tab, LF, CR, and the ranges that leave out the other C0
    // controls, the surrogates and U+FFFE/U+FFFF.
    return nCode == 0x9 || nCode == 0xA || nCode == 0xD || (nCode >= 0x20 && nCode <= 0xD7FF) ||
           (nCode >= 0xE000 && nCode <= 0xFFFD) || (nCode >= 0x10000 && nCode <= 0x10FFFF);
}

wxString CwxXMLUtils::xmlSafeText(const wxString& strText)
{
    // Each character maps to exactly one character, so the source length is the final length.
    wxString strSafe;
    strSafe.reserve(strText.length());
    for (wxString::const_iterator it = strText.begin(); it != strText.end(); ++it) {
        const wxUniChar ch = *it;
        // Anything XML cannot hold, such as form feed or U+0001, becomes U+FFFD so the saved
        // document can be read again.
        strSafe += isXmlChar(ch.GetValue()) ? ch : wxUniChar(0xFFFD);
    }
    return strSafe;
}

bool CwxXMLUtils::addContent(wxXmlNode* pNode, const wxString& strContent)
{
    // Each call adds a further text child rather than replacing existing content; a null node is
    // ignored.
    if (pNode)
        pNode->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), xmlSafeText(strContent)));
    return true;
}

wxXmlNode* CwxXMLUtils::createStringContentElement(const char* pszName, const char* pszValue)
{
    return createTextElement(pszName, textOf(pszValue));
}

wxXmlNode* CwxXMLUtils::createStringContentElement(const char* pszName, const wxString& strValue)
{
    return createTextElement(pszName, strValue);
}

wxXmlNode* CwxXMLUtils::createBoolContentElement(const char* pszName, bool bValue)
{
    return createTextElement(pszName, boolToText(bValue));
}

wxXmlNode* CwxXMLUtils::createIntContentElement(const char* pszName, int nValue)
{
    // These printf forms are exactly what the textTo... scanners read back, so every value
    // round-trips, limits included; %zu below matches size_t at any width.
    return createTextElement(pszName, wxString::Format("%d", nValue));
}

wxXmlNode* CwxXMLUtils::createUintContentElement(const char* pszName, unsigned int nValue)
{
    return createTextElement(pszName, wxString::Format("%u", nValue));
}

wxXmlNode* CwxXMLUtils::createSize_tContentElement(const char* pszName, size_t nValue)
{
    return createTextElement(pszName, wxString::Format("%zu", nValue));
}

wxXmlNode* CwxXMLUtils::createLongContentElement(const char* pszName, long lValue)
{
    return createTextElement(pszName, wxString::Format("%ld", lValue));
}

wxXmlNode* CwxXMLUtils::createUlongContentElement(const char* pszName, unsigned long lValue)
{
    return createTextElement(pszName, wxString::Format("%lu", lValue));
}

wxXmlNode* CwxXMLUtils::createRectContentElement(const char* pszName, const wxRect& rect)
{
    // Only left, top, width and height are written, so a reader takes the size directly and
    // ignores right and bottom.
    wxXmlNode* pNode = createElement(pszName);
    pNode->AddChild(createIntContentElement(kRectLeftElementName, rect.x));
    pNode->AddChild(createIntContentElement(kRectTopElementName, rect.y));
    pNode->AddChild(createIntContentElement(kRectWidthElementName, rect.width));
    pNode->AddChild(createIntContentElement(kRectHeightElementName, rect.height));
    return pNode;
}

wxXmlNode* CwxXMLUtils::createColourContentElement(const char* pszName, const wxColour& colour)
{
    // An invalid colour has no components; the toolkit asserts when asked.
    const bool bOk = colour.IsOk();
    wxXmlNode* pNode = createElement(pszName);
    // Because of bOk, an invalid colour is written as 0, 0, 0.
    pNode->AddChild(createIntContentElement(kColourRedElementName, bOk ? colour.Red() : 0));
    pNode->AddChild(createIntContentElement(kColourGreenElementName, bOk ? colour.Green() : 0));
    pNode->AddChild(createIntContentElement(kColourBlueElementName, bOk ? colour.Blue() : 0));
    return pNode;
}

// --- properties ---

bool CwxXMLUtils::setStringProp(wxXmlNode* pNode, const char* pszName, const char* pszValue)
{
    // Property strings get the same character replacement as element text; the numeric and bool
    // setters need none, since their text is only digits, signs and letters.
    return setProp(pNode, pszName, xmlSafeText(textOf(pszValue)));
}

bool CwxXMLUtils::setStringProp(wxXmlNode* pNode, const char* pszName, const wxString& strValue)
{
    return setProp(pNode, pszName, xmlSafeText(strValue));
}

bool CwxXMLUtils::setBoolProp(wxXmlNode* pNode, const char* pszName, bool bValue)
{
    return setProp(pNode, pszName, boolToText(bValue));
}

bool CwxXMLUtils::setIntProp(wxXmlNode* pNode, const char* pszName, int nValue)
{
    return setProp(pNode, pszName, wxString::Format("%d", nValue));
}

bool CwxXMLUtils::setUintProp(wxXmlNode* pNode, const char* pszName, unsigned int nValue)
{
    return setProp(pNode, pszName, wxString::Format("%u", nValue));
}

bool CwxXMLUtils::setSize_tProp(wxXmlNode* pNode, const char* pszName, size_t nValue)
{
    return setProp(pNode, pszName, wxString::Format("%zu", nValue));
}

bool CwxXMLUtils::setLongProp(wxXmlNode* pNode, const char* pszName, long lValue)
{
    return setProp(pNode, pszName, wxString::Format("%ld", lValue));
}

bool CwxXMLUtils::setUlongProp(wxXmlNode* pNode, const char* pszName, unsigned long lValue)
{
    return setProp(pNode, pszName, wxString::Format("%lu", lValue));
}

// --- reading element content ---

bool CwxXMLUtils::parseStringContentElement(wxString* pstrResult, const wxXmlNode* pNode)
{
    // Only the first child is read. Text or CDATA gives its text, an element child gives its own
    // content field, and no child leaves *pstrResult as it was.
    const wxXmlNode* pFirst = pNode ? pNode->GetChildren() : nullptr;
    if (pFirst && pstrResult)
        *pstrResult = pFirst->GetContent();
    return true;
}

bool CwxXMLUtils::parseBoolContentElement(bool* pbResult, const wxXmlNode* pNode)
{
    if (pbResult)
        *pbResult = textToBool(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseIntContentElement(int* pnResult, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToInt(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseUintContentElement(unsigned int* pnResult, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToUint(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseSize_tContentElement(size_t* pnResult, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToSize_t(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseLongContentElement(long* plResult, const wxXmlNode* pNode)
{
    if (plResult)
        *plResult = textToLong(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseUlongContentElement(unsigned long* plResult, const wxXmlNode* pNode)
{
    if (plResult)
        *plResult = textToUlong(contentText(pNode));
    return true;
}

bool CwxXMLUtils::parseRectContentElement(wxRect* pResult, const wxXmlNode* pNode)
{
    // Every field starts at 0, so a missing child counts as 0; a repeated child overwrites the
    // earlier value.
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0, nWidth = 0, nHeight = 0;
    bool bSizeGiven = false;
    for (const wxXmlNode* pChild = pNode ? pNode->GetChildren() : nullptr; pChild; pChild = pChild->GetNext()) {
        // Non-element children such as indentation text are skipped, and names matching none of
        // the six, including wrong case, are ignored.
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString strName = pChild->GetName();
        if (strName == kRectLeftElementName) {
            parseIntContentElement(&nLeft, pChild);
        } else if (strName == kRectTopElementName) {
            parseIntContentElement(&nTop, pChild);
        } else if (strName == kRectRightElementName) {
            parseIntContentElement(&nRight, pChild);
        } else if (strName == kRectBottomElementName) {
            parseIntContentElement(&nBottom, pChild);
        } else if (strName == kRectWidthElementName) {
            parseIntContentElement(&nWidth, pChild);
            // Either size makes both sizes final: right and bottom are then ignored, and a size
            // not given stays 0.
            bSizeGiven = true;
        } else if (strName == kRectHeightElementName) {
            parseIntContentElement(&nHeight, pChild);
            bSizeGiven = true;
        }
    }
    // Corner form: left 10, right 110, top 20 and bottom 70 give width 100 and height 50.
    if (!bSizeGiven) {
        nWidth = clampedDifference(nRight, nLeft);
        nHeight = clampedDifference(nBottom, nTop);
    }
    if (pResult)
        *pResult = wxRect(nLeft, nTop, nWidth, nHeight);
    return true;
}

bool CwxXMLUtils::parseColourContentElement(wxColour* pResult, const wxXmlNode* pNode)
{
    // Components start at 0; the last child of each name wins and other names are ignored.
    int nRed = 0, nGreen = 0, nBlue = 0;
    for (const wxXmlNode* pChild = pNode ? pNode->GetChildren() : nullptr; pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString strName = pChild->GetName();
        if (strName == kColourRedElementName)
            parseIntContentElement(&nRed, pChild);
        else if (strName == kColourGreenElementName)
            parseIntContentElement(&nGreen, pChild);
        else if (strName == kColourBlueElementName)
            parseIntContentElement(&nBlue, pChild);
    }
    // The cast keeps only the low byte, with no clamping: 300 becomes 44, -1 becomes 255 and 256
    // becomes 0.
    if (pResult)
        pResult->Set(static_cast<unsigned char>(nRed), static_cast<unsigned char>(nGreen),
                     static_cast<unsigned char>(nBlue));
    return true;
}

// --- reading properties ---

bool CwxXMLUtils::parseStringProp(wxString* pstrResult, const char* pszName, const wxXmlNode* pNode)
{
    // Unlike the element reader, this overwrites the target even when nothing is found: an absent
    // attribute or a null node gives "".
    if (pstrResult)
        *pstrResult = pNode ? pNode->GetAttribute(textOf(pszName), wxString()) : wxString();
    return true;
}

bool CwxXMLUtils::parseBoolProp(bool* pbResult, const char* pszName, const wxXmlNode* pNode)
{
    if (pbResult)
        *pbResult = textToBool(propText(pszName, pNode));
    return true;
}

bool CwxXMLUtils::parseIntProp(int* pnResult, const char* pszName, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToInt(propText(pszName, pNode));
    return true;
}

bool CwxXMLUtils::parseUintProp(unsigned int* pnResult, const char* pszName, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToUint(propText(pszName, pNode));
    return true;
}

bool CwxXMLUtils::parseSize_tProp(size_t* pnResult, const char* pszName, const wxXmlNode* pNode)
{
    if (pnResult)
        *pnResult = textToSize_t(propText(pszName, pNode));
    return true;
}

bool CwxXMLUtils::parseLongProp(long* plResult, const char* pszName, const wxXmlNode* pNode)
{
    if (plResult)
        *plResult = textToLong(propText(pszName, pNode));
    return true;
}

bool CwxXMLUtils::parseUlongProp(unsigned long* plResult, const char* pszName, const wxXmlNode* pNode)
{
    if (plResult)
        *plResult = textToUlong(propText(pszName, pNode));
    return true;
}
