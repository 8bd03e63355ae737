// Bases of every writer: store runs a pre step, the store step and a post
// step, stopping at the first that fails.
#pragma once

#include <memory>
#include <wx/filename.h>
#include <wx/stream.h>
#include <wx/string.h>

#include "serializer/SafeFileOutput.h"

class wxXmlNode;

class CWriterBase {
public:
    virtual ~CWriterBase();
    virtual bool doPreStore();
    virtual bool doStore() = 0;
    virtual bool doPostStore();

    bool store();

protected:
    // Called by store() once the three steps have run; a file writer makes
    // its output final here, and only when every step succeeded.
    virtual bool finishStore(bool bStepsSucceeded);
};

// A writer of one file. The pre step opens a stream on a sibling
// temporary file; the target is replaced only when the whole store
// succeeded, so a failed store leaves an existing file untouched.
class CFileWriter : public CWriterBase {
public:
    explicit CFileWriter(const char* pszPath);
    explicit CFileWriter(const wxString& strPath);
    ~CFileWriter() override;

    bool doPreStore() override;

    // The permissions a new output file gets (0600 for a private working
    // file); -1, the default, gives what any new file of the user gets.
    void setNewFileMode(int nNewFileMode) { m_nNewFileMode = nNewFileMode; }

protected:
    bool finishStore(bool bStepsSucceeded) override;
    void closeOutputStream();

    wxFileName m_outputFileName;
    wxOutputStream* m_pOutputStream = nullptr;  // owned by m_pOutput

private:
    std::unique_ptr<CSafeFileOutput> m_pOutput;
    int m_nNewFileMode = -1;
};

// A writer of an XML file: doStore writes the element that
// createDataAsXML builds as the file's document.
class CXMLWriter : public CFileWriter {
public:
    explicit CXMLWriter(const char* pszPath) : CFileWriter(pszPath) {}
    explicit CXMLWriter(const wxString& strPath) : CFileWriter(strPath) {}

    bool doStore() override;
    // A new element that the caller owns, or NULL when none could be built.
    virtual wxXmlNode* createDataAsXML() = 0;
    // Builds the same element and appends it as the last child of pParent.
    virtual bool storeAsXML(wxXmlNode* pParent);
};
