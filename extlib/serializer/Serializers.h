// Parser and writer on one path.
#pragma once

#include "serializer/ParserBase.h"
#include "serializer/WriterBase.h"

class CXMLSerializer : public CXMLParser, public CXMLWriter {
public:
    explicit CXMLSerializer(const char* pszPath) : CXMLParser(pszPath), CXMLWriter(pszPath) {}
    explicit CXMLSerializer(const wxString& strPath) : CXMLParser(strPath), CXMLWriter(strPath) {}
    // A copy serves the same path; open streams are never shared.
    CXMLSerializer(const CXMLSerializer& other) : CXMLParser(other.getPath()), CXMLWriter(other.getPath()) {}
    CXMLSerializer& operator=(const CXMLSerializer& other)
    {
        if (this != &other) {
            // Open streams belong to the old path.
            closeInputStream();
            closeOutputStream();
            m_fileName = other.m_fileName;
            m_outputFileName = other.m_outputFileName;
        }
        return *this;
    }

    // The file's full path; empty for one that serves only on elements.
    wxString getPath() const { return m_fileName.IsOk() ? m_fileName.GetFullPath() : wxString(); }
};

class CFileSerializer : public CFileParser, public CFileWriter {
public:
    explicit CFileSerializer(const char* pszPath) : CFileParser(pszPath), CFileWriter(pszPath) {}
    explicit CFileSerializer(const wxString& strPath) : CFileParser(strPath), CFileWriter(strPath) {}
};
