// The one factory through which the program gets the parser, writer or
// serializer for a file, chosen by the file's lower-case extension, and
// the parser for the clipboard's contents.
//
//   parsers: "txt", "html" plain text; "obl" course; "pdf" PDF;
//            "email_xml" e-mail export; "doc" Word 97; "q2d" saved document
//   writers: "qvd" handheld export (plain database layout); "q2d"
//
// Objects are created with new and owned by the caller, who deletes them
// after use (through the base pointer: a Q2D serializer handed out as its
// parser or writer side is deleted whole). A path without an extension is
// refused with the "Invalid File Extension" message; an extension that no
// row names is refused silently (the caller says so).
//
// User-interface thread only; the manager keeps no state between requests.
#pragma once

#include <wx/dataobj.h>
#include <wx/string.h>

class CAppConstantsBase;
class CClipboardParser;
class CDataManager;
class CFileParser;
class CFileSerializer;
class CFileWriter;

class CSerializerManager {
public:
    static constexpr const char* kNoExtensionMessage =
        "ERROR: The given file does not have an extension, so an approriate parser/writer cannot be "
        "determined.  Modify source file to have the appropriate extension and try again.";
    static constexpr const char* kNoExtensionCaption = "Invalid File Extension";

    CSerializerManager() { zeroInit(); }
    CSerializerManager(const CSerializerManager&) = default;
    CSerializerManager& operator=(const CSerializerManager&) = default;
    virtual ~CSerializerManager() { zeroInit(); }

    void zeroInit();
    // Keeps both (not owned); true.
    bool initialize(CDataManager* pDataManager, CAppConstantsBase* pAppConstants);
    bool isInitialized() const { return m_pDataManager != NULL; }

    CDataManager* getDataManager() const { return m_pDataManager; }
    CAppConstantsBase* getAppConstants() const { return m_pAppConstants; }

    // *ppParser must be NULL; it receives a new parser on true.
    bool getFileParserFor(const wxString& strPath, CFileParser** ppParser);
    bool getFileWriterFor(const wxString& strPath, CFileWriter** ppWriter);
    // A Q2D serializer for "q2d"; nothing otherwise.
    bool getFileSerializerFor(const wxString& strPath, CFileSerializer** ppSerializer);
    // False (and the message) for a path without extension.
    bool getLowerCaseExtension(const wxString& strPath, wxString& strExt);

    // Asks the clipboard, without opening it, whether it offers plain text.
    bool getClipboardSupportedDataFormat(wxDataFormat& format);
    // A text clipboard parser when the clipboard offers plain text.
    bool getBestFittingClipboardParser(CClipboardParser** ppParser);

private:
    CDataManager* m_pDataManager;
    CAppConstantsBase* m_pAppConstants;
};
