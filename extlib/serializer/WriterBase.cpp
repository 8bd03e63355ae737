/*
 * Runs the store steps and makes file output final. A file writer writes into a CSafeFileOutput
 * that its pre step opens. finishStore commits that output only when every step succeeded, and
 * otherwise the temporary file is discarded. The XML writer's store step saves the element that
 * createDataAsXML builds as the document.
 */
#include "serializer/WriterBase.h"

#include <wx/log.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

CWriterBase::~CWriterBase() = default;

bool CWriterBase::doPreStore() { return true; }

bool CWriterBase::doPostStore() { return true; }

bool CWriterBase::store()
{
    const bool bOk = doPreStore() && doStore() && doPostStore();
    // finishStore is the left operand, so it runs even after a failed step and can discard the
    // temporary file; the trailing bOk makes store report a failed step whatever finishStore
    // returns.
    return finishStore(bOk) && bOk;
}

bool CWriterBase::finishStore(bool bStepsSucceeded) { return bStepsSucceeded; }

CFileWriter::CFileWriter(const char* pszPath) : CFileWriter(wxString(pszPath ? pszPath : "")) {}

CFileWriter::CFileWriter(const wxString& strPath)
{
    if (!strPath.empty())
        m_outputFileName.Assign(strPath);
}

CFileWriter::~CFileWriter() { closeOutputStream(); }

bool CFileWriter::doPreStore()
{
    // Output left from an earlier store is dropped first, which discards its temporary file.
    closeOutputStream();
    if (!CWriterBase::doPreStore() || !m_outputFileName.IsOk())
        return false;
    auto pOutput = std::make_unique<CSafeFileOutput>(m_outputFileName.GetFullPath(), m_nNewFileMode);
    if (!pOutput->open())
        return false;
    m_pOutput = std::move(pOutput);
    m_pOutputStream = m_pOutput->getStream();
    return true;
}

bool CFileWriter::finishStore(bool bStepsSucceeded)
{
    // No output means the pre step failed before opening one, so there is nothing to commit or
    // discard.
    if (!m_pOutput)
        return bStepsSucceeded;
    m_pOutputStream = nullptr;
    bool bOk = bStepsSucceeded && m_pOutput->commit();
    m_pOutput.reset();  // discards the temporary file when not committed
    return bOk;
}

void CFileWriter::closeOutputStream()
{
    m_pOutputStream = nullptr;
    m_pOutput.reset();
}

bool CXMLWriter::doStore()
{
    if (!m_pOutputStream)
        return false;
    wxXmlNode* pRoot = createDataAsXML();
    if (!pRoot)
        return false;
    wxXmlDocument doc;
    doc.SetRoot(pRoot);
    // The document is written in many small pieces: gather them, so a
    // long document is not one system call per tag.
    wxBufferedOutputStream buffered(*m_pOutputStream, 1 << 16);
    // No indentation: added blanks would read back as text nodes.
    const bool bSaved = doc.Save(buffered, wxXML_NO_INDENTATION);
    buffered.Sync();
    // Sync pushes the buffered rest into the file stream, and that stream's IsOk then reflects any
    // write that failed.
    return bSaved && buffered.IsOk() && m_pOutputStream->IsOk();
}

bool CXMLWriter::storeAsXML(wxXmlNode* pParent)
{
    if (!pParent)
        return false;
    wxXmlNode* pNode = createDataAsXML();
    if (!pNode)
        return false;
    pParent->AddChild(pNode);
    return true;
}
