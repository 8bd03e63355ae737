// Parser and writer on one path.
#pragma once

#include "serializer/ParserBase.h"
#include "serializer/WriterBase.h"

class CXMLSerializer : public CXMLParser, public CXMLWriter {
public:
    explicit CXMLSerializer(const char* pszPath) : CXMLParser(pszPath), CXMLWriter(pszPath) {}
    explicit CXMLSerializer(const wxString& strPath) : CXMLParser(strPath), CXMLWriter(strPath) {}
};

class CFileSerializer : public CFileParser, public CFileWriter {
public:
    explicit CFileSerializer(const char* pszPath) : CFileParser(pszPath), CFileWriter(pszPath) {}
    explicit CFileSerializer(const wxString& strPath) : CFileParser(strPath), CFileWriter(strPath) {}
};
