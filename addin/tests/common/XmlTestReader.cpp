/*
 * Builds an element tree from a byte string with expat callbacks. CParseState holds the document
 * and a stack of open elements: a start tag adds an element and pushes it, an end tag pops, and
 * character data goes to the top element. parseXmlForTest parses the whole input in one call and
 * sets m_bOk only when parsing succeeded and a root was seen; on an error it stores expat's
 * message and line in m_strError. checkMailXmlStructure walks the tree recursively and returns the
 * first problem it finds.
 */
#include "common/XmlTestReader.h"

#include <expat.h>

namespace {
struct CParseState {
    CXmlTestDocument* pDocument;
    // Each pointer points into its parent's m_children. Only the top element's vector grows, and
    // only closed siblings live in it, so the pointers on the stack stay valid.
    std::vector<CXmlTestElement*> stack;
    bool bRootSeen = false;
};

void XMLCALL onXmlDecl(void* pData, const XML_Char* pszVersion, const XML_Char* pszEncoding, int)
{
    auto* pState = static_cast<CParseState*>(pData);
    // expat passes null for a version or encoding the declaration leaves out; null is stored as an
    // empty string.
    pState->pDocument->m_strVersion = pszVersion ? pszVersion : "";
    pState->pDocument->m_strEncoding = pszEncoding ? pszEncoding : "";
}

void XMLCALL onStart(void* pData, const XML_Char* pszName, const XML_Char** ppAttributes)
{
    auto* pState = static_cast<CParseState*>(pData);
    CXmlTestElement* pElement;
    // An empty stack means this is the document's root element.
    if (pState->stack.empty()) {
        pElement = &pState->pDocument->m_root;
        pState->bRootSeen = true;
    } else {
        pState->stack.back()->m_children.emplace_back();
        pElement = &pState->stack.back()->m_children.back();
    }
    pElement->m_strName = pszName;
    // Attributes arrive as a null-terminated list of alternating names and values, hence the step
    // of 2.
    for (int i = 0; ppAttributes[i]; i += 2)
        pElement->m_attributes.emplace_back(ppAttributes[i], ppAttributes[i + 1]);
    pState->stack.push_back(pElement);
}

void XMLCALL onEnd(void* pData, const XML_Char*)
{
    static_cast<CParseState*>(pData)->stack.pop_back();
}

void XMLCALL onText(void* pData, const XML_Char* pszText, int nLength)
{
    auto* pState = static_cast<CParseState*>(pData);
    // Character data can arrive in several pieces and around child elements, so it is appended;
    // for example, "a<b/>c" gives the text "ac".
    if (!pState->stack.empty())
        pState->stack.back()->m_strText.append(pszText, static_cast<size_t>(nLength));
}

bool isBlankText(const std::string& str)
{
    // Only space, tab, CR and LF count as blanks; an empty string counts as blank.
    return str.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

const CXmlTestElement* CXmlTestElement::child(const std::string& strName) const
{
    for (const CXmlTestElement& element : m_children) {
        if (element.m_strName == strName)
            return &element;
    }
    return nullptr;
}

std::vector<std::string> CXmlTestElement::childNames() const
{
    std::vector<std::string> names;
    for (const CXmlTestElement& element : m_children)
        names.push_back(element.m_strName);
    return names;
}

CXmlTestDocument parseXmlForTest(const std::string& bytes)
{
    CXmlTestDocument document;
    XML_Parser parser = XML_ParserCreate(nullptr);
    CParseState state{&document, {}, false};
    XML_SetUserData(parser, &state);
    XML_SetXmlDeclHandler(parser, onXmlDecl);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    // The final flag of 1 makes this single call the whole document.
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR) {
        document.m_strError = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                              std::to_string(XML_GetCurrentLineNumber(parser));
    } else {
        document.m_bOk = state.bRootSeen;
    }
    XML_ParserFree(parser);
    return document;
}

std::string checkMailXmlStructure(const CXmlTestElement& element)
{
    // The checks are depth-first and return the first problem in document order. A leaf may hold
    // any text, but an element with children may hold only blanks.
    if (!element.m_attributes.empty())
        return element.m_strName + " has attributes";
    if (!element.m_children.empty() && !isBlankText(element.m_strText))
        return element.m_strName + " mixes text and elements";
    for (const CXmlTestElement& child : element.m_children) {
        const std::string strProblem = checkMailXmlStructure(child);
        if (!strProblem.empty())
            return strProblem;
    }
    return std::string();
}
