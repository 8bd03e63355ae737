// Bases of every parser: load runs a pre step, the load step and a post
// step, stopping at the first that fails.
#pragma once

#include <memory>
#include <wx/filename.h>
#include <wx/stream.h>
#include <wx/string.h>

class wxXmlNode;

class CParserBase {
public:
    virtual ~CParserBase();
    virtual bool load();
    virtual bool doPreLoad();
    virtual bool doLoad() = 0;
    virtual bool doPostLoad();
};

// A parser of one file. The pre step opens the input stream on the file
// that m_fileName names at that moment.
class CFileParser : public CParserBase {
public:
    explicit CFileParser(const char* pszPath);
    explicit CFileParser(const wxString& strPath);
    ~CFileParser() override;

    bool doPreLoad() override;

protected:
    bool openInputStream();
    void closeInputStream();

    wxFileName m_fileName;
    std::unique_ptr<wxInputStream> m_pInputStream;
};

// A parser of an XML file. loadFromXML also serves on an element inside
// another document; a parser built with a NULL path serves only that way.
// The file is read by the program's one XML loader (CXmlLoader): too deep
// nesting, external entities and malformed XML are refused before
// loadFromXML sees anything.
class CXMLParser : public CFileParser {
public:
    explicit CXMLParser(const char* pszPath) : CFileParser(pszPath) {}
    explicit CXMLParser(const wxString& strPath) : CFileParser(strPath) {}

    bool doLoad() override;
    virtual bool loadFromXML(wxXmlNode* pNode) = 0;

    // Why the last doLoad could not read the file as XML, in words for the
    // user (see CXmlLoader::getErrorMessage); empty when it could, also
    // when loadFromXML then refused the tree.
    const wxString& getXMLLoadError() const { return m_strXMLLoadError; }

private:
    wxString m_strXMLLoadError;
};
