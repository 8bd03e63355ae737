// The one way the program reads an XML document: every file format, every
// reply and every test that reads what a format wrote loads through here.
//
// What it builds: the toolkit's tree, exactly as wxXmlDocument::Load with
// wxXMLDOC_KEEP_WHITESPACE_NODES builds it, so the formats walk it
// unchanged: a document node holding the root element (and any comment or
// processing instruction around it); element nodes with their attributes
// in document order; text nodes named "text" (white-space-only text is
// kept, a blank is data); "cdata" nodes for CDATA sections; "comment"
// nodes; processing-instruction nodes named by their target; each node
// with its line number. The document's version, encoding and doctype are
// set as the declaration gives them (version "1.0" and encoding "UTF-8"
// when it is absent). Encodings that expat does not know are read through
// the toolkit's converters when they are one byte a character.
//
// What it refuses, each with a message the user can read:
// - nesting deeper than kMaxDepth elements ("too deeply nested"). The whole
//   input is checked first, without building anything, so a refused
//   document never has a tree; an accepted tree is never deeper than the
//   limit, so freeing it cannot exhaust the stack;
// - any declaration of an external entity ("external entities are not
//   allowed"); nothing outside the document is ever read. Internal
//   entities are expanded, within expat's own amplification limits;
// - anything that is not well-formed XML, with the line and column where
//   expat stopped.
//
// Cost: text is gathered once per node, so loading is linear in the size
// of the input, however expat chops a long text. The input is held in
// memory while it is read (twice: once to check, once to build).
//
// Threads: no shared state. One loader is used by one thread at a time;
// loaders on different threads are independent. The tree belongs to the
// caller's wxXmlDocument.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

class wxInputStream;
class wxXmlDocument;

class CXmlLoader {
public:
    // Elements nested deeper than this are refused; the program's own
    // formats use fewer than ten levels.
    static constexpr int kMaxDepth = 256;

    enum eError {
        kErrorNone,
        kErrorRead,             // the file or stream could not be read
        kErrorTooDeep,          // nesting beyond kMaxDepth
        kErrorExternalEntity,   // an external entity is declared
        kErrorMalformed,        // not well-formed XML (or an unknown encoding)
        kErrorNoMemory          // the tree could not be allocated
    };

    CXmlLoader() = default;

    // Each load replaces doc's tree, version, encoding and doctype on
    // success and leaves doc as it was on failure; the failure is described
    // by getError and getErrorMessage until the next load.
    bool loadFile(const wxString& strPath, wxXmlDocument& doc);
    // Reads the stream to its end first.
    bool loadStream(wxInputStream& stream, wxXmlDocument& doc);
    // The document's bytes, in the encoding its declaration names (UTF-8
    // without one).
    bool loadBytes(const char* pData, size_t nLength, wxXmlDocument& doc);
    bool loadBytes(const std::string& bytes, wxXmlDocument& doc) { return loadBytes(bytes.data(), bytes.size(), doc); }
    // A document held as text: read as its UTF-8 form, so its declaration
    // must name UTF-8 or nothing.
    bool loadString(const wxString& strXml, wxXmlDocument& doc);

    eError getError() const { return m_eError; }
    // Why the load failed, in words for the user, as a clause to follow
    // the name of what was read (lower case, no final period), e.g.
    // "the XML is malformed at line 3, column 7: mismatched tag", "the XML
    // is too deeply nested: more than 256 levels at line 1, column 2571",
    // "the XML declares an external entity at line 2, column 1, and
    // external entities are not allowed"; empty after a success.
    const wxString& getErrorMessage() const { return m_strErrorMessage; }
    // Where a parse failure was found, counted from 1; 0 when not known.
    unsigned long getErrorLine() const { return m_nErrorLine; }
    unsigned long getErrorColumn() const { return m_nErrorColumn; }

private:
    void setError(eError eKind, const wxString& strMessage, unsigned long nLine = 0, unsigned long nColumn = 0);

    eError m_eError = kErrorNone;
    wxString m_strErrorMessage;
    unsigned long m_nErrorLine = 0;
    unsigned long m_nErrorColumn = 0;
};
