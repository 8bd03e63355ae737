/*
 * Loads XML bytes into a wxXmlDocument with expat in two passes over the same input. The first
 * pass, a plain CPass, only tracks depth and refuses external entities, so a refusal or malformed
 * input is reported before any node is allocated. CBuildPass then parses again under the same
 * checks, with extra handlers that build the node tree and gather each run of character data into
 * one buffer. loadString, loadStream and loadFile collect their input into bytes and end in
 * loadBytes, which records the error kind, message, line and column through setError.
 */
#include "xmlload/XmlLoader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <expat.h>
#include <memory>
#include <new>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

namespace {

// Input is handed to expat in slices: XML_Parse takes an int length.
constexpr size_t kSliceBytes = 1 << 20;

// Where a refusal of ours happened, before the parser is freed.
struct CPosition {
    // Both numbers count from 1, because currentPosition adds 1 to expat's 0-based column.
    unsigned long m_nLine = 0;
    unsigned long m_nColumn = 0;
};

CPosition currentPosition(XML_Parser parser)
{
    CPosition pos;
    pos.m_nLine = XML_GetCurrentLineNumber(parser);
    // expat counts columns from 0.
    pos.m_nColumn = XML_GetCurrentColumnNumber(parser) + 1;
    return pos;
}

// expat hands out valid UTF-8. Decoding it here spares every node the
// toolkit's generic converter, which measures and then converts.
wxString fromUtf8(const char* pData, size_t nLength)
{
#if wxUSE_UNICODE_WCHAR && WCHAR_MAX > 0xFFFF
    // Decodes straight into wchar_t only when it can hold a whole code point; otherwise the
    // toolkit's unchecked decoder is used. Each UTF-8 sequence yields one unit, so nLength bytes
    // never give more than nLength characters. Up to 128 fit on the stack, and longer input uses a
    // heap buffer.
    wchar_t small[128];
    std::wstring large;
    wchar_t* pOut = small;
    if (nLength > sizeof(small) / sizeof(small[0])) {
        large.resize(nLength);
        pOut = &large[0];
    }
    size_t nChars = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pData);
    const unsigned char* const pEnd = p + nLength;
    while (p < pEnd) {
        unsigned int ch = *p++;
        if (ch >= 0x80) {
            // The lead byte gives the count of continuation bytes and keeps only its payload bits.
            // For example 0xC3 0xA9 is 0x03 shifted by 6, combined with 0x29, which is 0xE9.
            int nFollowing = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : 1;
            ch &= 0x3Fu >> nFollowing;
            for (; nFollowing > 0 && p < pEnd; --nFollowing)
                ch = (ch << 6) | (*p++ & 0x3Fu);
        }
        pOut[nChars++] = static_cast<wchar_t>(ch);
    }
    return wxString(pOut, nChars);
#else
    return wxString::FromUTF8Unchecked(pData, nLength);
#endif
}

wxString fromUtf8(const char* psz)
{
    // A null pointer gives an empty string, as for the optional ids of a doctype.
    return psz ? fromUtf8(psz, strlen(psz)) : wxString();
}

// One-byte encodings that expat does not know (windows-1252 among them)
// are mapped through the toolkit's converters, as its own loader did.
extern "C" int XMLCALL unknownEncoding(void*, const XML_Char* pszName, XML_Encoding* pInfo)
{
    // Silences the toolkit's complaint about an unknown encoding name. The error status then makes
    // expat report the encoding itself.
    wxLogNull noLog;
    wxCSConv conv(wxString::FromUTF8Unchecked(pszName));
    if (!conv.IsOk())
        return XML_STATUS_ERROR;
    pInfo->map[0] = 0;
    // Each byte is converted on its own. A byte that gives exactly one wide character maps to it,
    // and anything else gets -1, which expat treats as an invalid byte.
    for (int nByte = 1; nByte < 256; ++nByte) {
        const char ch = static_cast<char>(nByte);
        wchar_t wide[4] = {0, 0, 0, 0};
        const size_t nChars = conv.ToWChar(wide, 4, &ch, 1);
        pInfo->map[nByte] = (nChars == 1) ? static_cast<int>(wide[0]) : -1;
    }
    // The map covers every byte, so no converter callback is needed.
    pInfo->data = nullptr;
    pInfo->convert = nullptr;
    pInfo->release = nullptr;
    return XML_STATUS_OK;
}

// What both passes share: the parser, the depth and our own refusals.
class CPass {
public:
    // XML_ParserCreate can return null on allocation failure, and run reports that as no memory.
    CPass() : m_parser(XML_ParserCreate(nullptr)) {}
    virtual ~CPass()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
    }
    CPass(const CPass&) = delete;
    CPass& operator=(const CPass&) = delete;

    // Parses the whole input; false with the failure recorded.
    bool run(const char* pData, size_t nLength)
    {
        if (!m_parser) {
            m_eError = CXmlLoader::kErrorNoMemory;
            return false;
        }
        // The pass itself is the user data, so the static handlers reach it and its overrides.
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &CPass::onStart, &CPass::onEnd);
        XML_SetEntityDeclHandler(m_parser, &CPass::onEntityDecl);
        XML_SetUnknownEncodingHandler(m_parser, unknownEncoding, nullptr);
        // Parameter entities (and so any external DTD) are never read.
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        // The derived pass adds its handlers here, before the first byte is parsed.
        setHandlers();

        size_t nOffset = 0;
        // A do-while, so empty input still makes one final call and expat reports its own error
        // for it.
        do {
            const size_t nSlice = std::min(kSliceBytes, nLength - nOffset);
            const bool bLast = nOffset + nSlice == nLength;
            // A stop from refuse also lands here. Checking kErrorNone keeps our own refusal and
            // its position instead of expat's code for a stopped parser.
            if (XML_Parse(m_parser, pData + nOffset, static_cast<int>(nSlice), bLast) != XML_STATUS_OK) {
                if (m_eError == CXmlLoader::kErrorNone) {
                    m_eError = XML_GetErrorCode(m_parser) == XML_ERROR_NO_MEMORY ? CXmlLoader::kErrorNoMemory
                                                                                 : CXmlLoader::kErrorMalformed;
                    m_where = currentPosition(m_parser);
                    m_strExpatError = fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser)));
                }
                return false;
            }
            nOffset += nSlice;
        } while (nOffset < nLength);
        return m_eError == CXmlLoader::kErrorNone;
    }

    CXmlLoader::eError m_eError = CXmlLoader::kErrorNone;
    CPosition m_where;
    wxString m_strExpatError;

protected:
    virtual void setHandlers() {}
    virtual void startElement(const XML_Char* pszName, const XML_Char** ppAttrs) {}
    virtual void endElement() {}

    // Stops the parse with a refusal of ours; the first one counts.
    void refuse(CXmlLoader::eError eError)
    {
        // Only the first refusal is kept, so later ones keep neither their kind nor their
        // position.
        if (m_eError != CXmlLoader::kErrorNone)
            return;
        m_eError = eError;
        m_where = currentPosition(m_parser);
        // XML_FALSE makes the stop final, so the running XML_Parse call returns an error.
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Runs a handler body; an exception must not cross expat's C frames.
    template <typename F>
    static void guarded(void* pUserData, F&& body)
    {
        CPass* pPass = static_cast<CPass*>(pUserData);
        // Once a refusal is recorded, any callback expat still delivers does nothing.
        if (pPass->m_eError != CXmlLoader::kErrorNone)
            return;
        try {
            body(*pPass);
        } catch (...) {
            // Any exception, an allocation failure above all, is recorded as lack of memory and
            // stops the parse.
            pPass->refuse(CXmlLoader::kErrorNoMemory);
        }
    }

    XML_Parser m_parser;
    int m_nDepth = 0;

private:
    static void XMLCALL onStart(void* pUserData, const XML_Char* pszName, const XML_Char** ppAttrs)
    {
        guarded(pUserData, [&](CPass& pass) {
            // The depth counts before the check, so kMaxDepth levels pass and the next one is
            // refused.
            if (++pass.m_nDepth > CXmlLoader::kMaxDepth)
                pass.refuse(CXmlLoader::kErrorTooDeep);
            else
                pass.startElement(pszName, ppAttrs);
        });
    }

    static void XMLCALL onEnd(void* pUserData, const XML_Char*)
    {
        guarded(pUserData, [&](CPass& pass) {
            // Keeps the depth balanced, since onStart counted the element in.
            --pass.m_nDepth;
            pass.endElement();
        });
    }

    static void XMLCALL onEntityDecl(void* pUserData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char* pszSystemId, const XML_Char*, const XML_Char*)
    {
        // A system id makes an entity external (parsed or not): it would
        // name a file or an address outside the document.
        guarded(pUserData, [&](CPass& pass) {
            // Internal entities have no system id and are left to expat.
            if (pszSystemId)
                pass.refuse(CXmlLoader::kErrorExternalEntity);
        });
    }
};

// The second pass: builds the tree the way the toolkit's loader does, but
// gathers each text once instead of re-copying it for every chunk.
class CBuildPass : public CPass {
public:
    // The tree stays owned here until loadBytes hands it to the document, so a failed parse frees
    // every node. Children start out under the document node.
    CBuildPass() : m_pDocNode(new wxXmlNode(wxXML_DOCUMENT_NODE, wxEmptyString)), m_pParent(m_pDocNode.get()) {}

    std::unique_ptr<wxXmlNode> m_pDocNode;
    wxString m_strVersion;
    wxString m_strEncoding;
    wxXmlDoctype m_doctype;

protected:
    void setHandlers() override
    {
        XML_SetCharacterDataHandler(m_parser, &CBuildPass::onText);
        XML_SetCdataSectionHandler(m_parser, &CBuildPass::onCdataStart, &CBuildPass::onCdataEnd);
        XML_SetCommentHandler(m_parser, &CBuildPass::onComment);
        XML_SetProcessingInstructionHandler(m_parser, &CBuildPass::onPI);
        XML_SetStartDoctypeDeclHandler(m_parser, &CBuildPass::onDoctype);
        XML_SetXmlDeclHandler(m_parser, &CBuildPass::onXmlDecl);
    }

    void startElement(const XML_Char* pszName, const XML_Char** ppAttrs) override
    {
        // Text gathered before the element becomes its preceding sibling.
        flushText();
        std::unique_ptr<wxXmlNode> pNode(new wxXmlNode(wxXML_ELEMENT_NODE, fromUtf8(pszName), wxEmptyString, line()));
        // Chained from the last, so attributes keep document order without
        // walking the list for each one.
        size_t nAttrs = 0;
        while (ppAttrs[nAttrs])
            nAttrs += 2;
        wxXmlAttribute* pFirst = nullptr;
        // expat passes name/value pairs ending in a null. Walking them from the last pair keeps
        // document order. For a="1" b="2", b is built first, then a is put in front of it. Setting
        // the head after each one leaves the built attributes owned by the node if a later
        // allocation throws.
        for (size_t i = nAttrs; i > 0; i -= 2) {
            std::unique_ptr<wxXmlAttribute> pAttr(new wxXmlAttribute(fromUtf8(ppAttrs[i - 2]), fromUtf8(ppAttrs[i - 1])));
            pAttr->SetNext(pFirst);
            pFirst = pAttr.release();
            pNode->SetAttributes(pFirst);
        }
        // The new element becomes the parent of what follows, and has no children yet.
        wxXmlNode* pElement = pNode.release();
        append(pElement);
        m_pParent = pElement;
        m_pLastChild = nullptr;
    }

    void endElement() override
    {
        flushText();
        // The closed element becomes the last child of its parent, so the next sibling is inserted
        // after it.
        m_pLastChild = m_pParent;
        m_pParent = m_pParent->GetParent();
    }

private:
    enum ePending { kPendingNone, kPendingText, kPendingCdata };

    // wxXmlNode keeps the line in an int, so larger line numbers are clamped to INT_MAX.
    int line() const { return static_cast<int>(std::min<XML_Size>(XML_GetCurrentLineNumber(m_parser), INT_MAX)); }

    void append(wxXmlNode* pNode)
    {
        // With no last child yet, InsertChildAfter makes the node the first child.
        m_pParent->InsertChildAfter(pNode, m_pLastChild);
        m_pLastChild = pNode;
    }

    // Turns the text gathered so far into its node: a text node only when
    // there was text, a CDATA node even when the section was empty.
    void flushText()
    {
        if (m_ePending == kPendingText && !m_text.empty())
            append(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), fromUtf8(m_text.data(), m_text.size()), m_nTextLine));
        else if (m_ePending == kPendingCdata)
            append(new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), fromUtf8(m_text.data(), m_text.size()), m_nTextLine));
        m_ePending = kPendingNone;
        m_text.clear();
    }

    static void XMLCALL onText(void* pUserData, const XML_Char* pText, int nLength)
    {
        guarded(pUserData, [&](CPass& pass) {
            CBuildPass& self = static_cast<CBuildPass&>(pass);
            // Text inside a CDATA section arrives while kPendingCdata is set, so it joins the
            // section's node. A text node takes the line of its first chunk.
            if (self.m_ePending == kPendingNone) {
                self.m_ePending = kPendingText;
                self.m_nTextLine = self.line();
            }
            self.m_text.append(pText, static_cast<size_t>(nLength));
        });
    }

    static void XMLCALL onCdataStart(void* pUserData)
    {
        guarded(pUserData, [&](CPass& pass) {
            CBuildPass& self = static_cast<CBuildPass&>(pass);
            // Plain text before the section is flushed as its own node first.
            self.flushText();
            self.m_ePending = kPendingCdata;
            self.m_nTextLine = self.line();
        });
    }

    static void XMLCALL onCdataEnd(void* pUserData)
    {
        guarded(pUserData, [&](CPass& pass) { static_cast<CBuildPass&>(pass).flushText(); });
    }

    static void XMLCALL onComment(void* pUserData, const XML_Char* pszData)
    {
        guarded(pUserData, [&](CPass& pass) {
            CBuildPass& self = static_cast<CBuildPass&>(pass);
            self.flushText();
            // Pending text is flushed first so that it keeps its place before the comment.
            self.append(new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), fromUtf8(pszData), self.line()));
        });
    }

    static void XMLCALL onPI(void* pUserData, const XML_Char* pszTarget, const XML_Char* pszData)
    {
        guarded(pUserData, [&](CPass& pass) {
            CBuildPass& self = static_cast<CBuildPass&>(pass);
            self.flushText();
            self.append(new wxXmlNode(wxXML_PI_NODE, fromUtf8(pszTarget), fromUtf8(pszData), self.line()));
        });
    }

    static void XMLCALL onDoctype(void* pUserData, const XML_Char* pszName, const XML_Char* pszSystemId,
                                  const XML_Char* pszPublicId, int)
    {
        guarded(pUserData, [&](CPass& pass) {
            // Missing ids come as null and become empty strings.
            static_cast<CBuildPass&>(pass).m_doctype =
                wxXmlDoctype(fromUtf8(pszName), fromUtf8(pszSystemId), fromUtf8(pszPublicId));
        });
    }

    static void XMLCALL onXmlDecl(void* pUserData, const XML_Char* pszVersion, const XML_Char* pszEncoding, int)
    {
        guarded(pUserData, [&](CPass& pass) {
            CBuildPass& self = static_cast<CBuildPass&>(pass);
            // The version and the encoding are both optional in the declaration.
            if (pszVersion)
                self.m_strVersion = fromUtf8(pszVersion);
            if (pszEncoding)
                self.m_strEncoding = fromUtf8(pszEncoding);
        });
    }

    // The node currently receiving children.
    wxXmlNode* m_pParent;
    // The last child appended to m_pParent; null when it has none.
    wxXmlNode* m_pLastChild = nullptr;
    ePending m_ePending = kPendingNone;
    // Kept as raw UTF-8 until flushText, so each text is decoded once however many chunks it
    // arrived in.
    std::string m_text;
    int m_nTextLine = -1;
};

// Turns a failure into the message given to the caller, with its position where there is one.
wxString describe(CXmlLoader::eError eError, const CPosition& where, const wxString& strExpatError)
{
    switch (eError) {
    case CXmlLoader::kErrorTooDeep:
        return wxString::Format("the XML is too deeply nested: more than %d levels at line %lu, column %lu",
                                CXmlLoader::kMaxDepth, where.m_nLine, where.m_nColumn);
    case CXmlLoader::kErrorExternalEntity:
        return wxString::Format(
            "the XML declares an external entity at line %lu, column %lu, and external entities are not allowed",
            where.m_nLine, where.m_nColumn);
    case CXmlLoader::kErrorMalformed:
        return wxString::Format("the XML is malformed at line %lu, column %lu: %s", where.m_nLine, where.m_nColumn,
                                strExpatError);
    case CXmlLoader::kErrorNoMemory:
        return "there is not enough memory to read the XML";
    default:
        return "the XML cannot be read";
    }
}

}  // namespace

void CXmlLoader::setError(eError eKind, const wxString& strMessage, unsigned long nLine, unsigned long nColumn)
{
    m_eError = eKind;
    m_strErrorMessage = strMessage;
    m_nErrorLine = nLine;
    m_nErrorColumn = nColumn;
}

bool CXmlLoader::loadBytes(const char* pData, size_t nLength, wxXmlDocument& doc)
{
    // Clears any earlier failure, so a successful load leaves no stale message.
    setError(kErrorNone, wxString());
    // A null pointer is parsed as empty input.
    if (!pData)
        nLength = 0;
    try {
        // Everything that can be refused is refused before a node exists.
        {
            // The scope frees the first parser before the second pass allocates its own.
            CPass check;
            if (!check.run(pData, nLength)) {
                setError(check.m_eError, describe(check.m_eError, check.m_where, check.m_strExpatError),
                         check.m_where.m_nLine, check.m_where.m_nColumn);
                return false;
            }
        }
        CBuildPass build;
        if (!build.run(pData, nLength)) {
            setError(build.m_eError, describe(build.m_eError, build.m_where, build.m_strExpatError),
                     build.m_where.m_nLine, build.m_where.m_nColumn);
            return false;
        }
        // The document takes ownership of the tree, and the pass's pointer is left null.
        doc.SetDocumentNode(build.m_pDocNode.release());
        // Missing declaration parts default to version 1.0 and UTF-8.
        doc.SetVersion(build.m_strVersion.empty() ? wxString("1.0") : build.m_strVersion);
        doc.SetFileEncoding(build.m_strEncoding.empty() ? wxString("UTF-8") : build.m_strEncoding);
        doc.SetDoctype(build.m_doctype);
        return true;
    } catch (const std::bad_alloc&) {
        setError(kErrorNoMemory, describe(kErrorNoMemory, CPosition(), wxString()));
        return false;
    }
}

bool CXmlLoader::loadString(const wxString& strXml, wxXmlDocument& doc)
{
    // The text is handed to expat as its UTF-8 bytes.
    const wxScopedCharBuffer utf8 = strXml.utf8_str();
    return loadBytes(utf8.data(), utf8.length(), doc);
}

bool CXmlLoader::loadStream(wxInputStream& stream, wxXmlDocument& doc)
{
    std::string bytes;
    try {
        char buffer[64 * 1024];
        for (;;) {
            // Data from the last read is appended before the stop check, so a read that hits the
            // end still counts.
            const size_t nRead = stream.Read(buffer, sizeof(buffer)).LastRead();
            bytes.append(buffer, nRead);
            if (nRead == 0 || stream.Eof())
                break;
            if (!stream.IsOk()) {
                setError(kErrorRead, "the XML cannot be read");
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        setError(kErrorNoMemory, describe(kErrorNoMemory, CPosition(), wxString()));
        return false;
    }
    // The end of the stream is not an error; any other stream error is.
    if (stream.GetLastError() != wxSTREAM_NO_ERROR && stream.GetLastError() != wxSTREAM_EOF) {
        setError(kErrorRead, "the XML cannot be read");
        return false;
    }
    return loadBytes(bytes, doc);
}

bool CXmlLoader::loadFile(const wxString& strPath, wxXmlDocument& doc)
{
    std::string bytes;
    {
        wxLogNull noLog;  // the failure is reported through getErrorMessage
        wxFFile file(strPath, "rb");
        if (!file.IsOpened()) {
            setError(kErrorRead, "the file cannot be opened");
            return false;
        }
        try {
            const wxFileOffset nLength = file.Length();
            // The reserve is made only when the file length is known and positive.
            if (nLength > 0)
                bytes.reserve(static_cast<size_t>(nLength));
            char buffer[64 * 1024];
            size_t nRead = 0;
            // Reads until a read returns nothing; Error then tells a failed read apart from the
            // end of the file.
            while ((nRead = file.Read(buffer, sizeof(buffer))) > 0)
                bytes.append(buffer, nRead);
        } catch (const std::bad_alloc&) {
            setError(kErrorNoMemory, describe(kErrorNoMemory, CPosition(), wxString()));
            return false;
        }
        if (file.Error()) {
            setError(kErrorRead, "the file cannot be read");
            return false;
        }
    }
    return loadBytes(bytes, doc);
}
