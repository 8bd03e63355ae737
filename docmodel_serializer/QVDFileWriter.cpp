/*
 * Exports the document to QVD in two steps. The text writer stores the plain text to a file with
 * the output's name in the working folder, and a newline is appended. The QVD encoder then
 * compresses and scrambles that file into the output in the chosen layout. The temporary file is
 * removed when the writer is deleted.
 */
#include "docmodel_serializer/QVDFileWriter.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/TXTFileWriter.h"
#include "velmodata/UserMessage.h"

CQVDFileWriter::CQVDFileWriter(CDataManager* pDataManager, const wxString& strPath, eQVDFormat eLayout)
    : CFileWriter(strPath), CDataManagerSerializerBase(pDataManager), m_eLayout(eLayout)
{
}

CQVDFileWriter::~CQVDFileWriter()
{
    cleanup();
}

bool CQVDFileWriter::doPreStore()
{
    return m_pDataManager && m_outputFileName.IsOk();
}

bool CQVDFileWriter::doStore()
{
    // Each step runs only if the previous one succeeded.
    return createTmpFileName() && storeDataInfoListToTmpFile() && encodeFile();
}

bool CQVDFileWriter::createTmpFileName()
{
    const wxString strFolder = m_pDataManager->getTmpDirPath();
    if (strFolder.empty())
        return false;
    m_tmpFileName.Assign(strFolder, m_outputFileName.GetFullName());
    return true;
}

bool CQVDFileWriter::storeDataInfoListToTmpFile()
{
    CTXTFileWriter writer(m_pDataManager, m_tmpFileName.GetFullPath());
    // The temporary text is created readable and writable by its owner only.
    writer.setNewFileMode(0600);
    if (!writer.store())
        return false;
    wxLogNull noLog;
    wxFFile file;
    if (!file.Open(m_tmpFileName.GetFullPath(), "a"))
        return false;
    // The file is opened for appending, so the newline follows the stored text.
    const bool bWritten = file.Write("\n", 1) == 1;
    return file.Close() && bWritten;
}

bool CQVDFileWriter::encodeFile()
{
    const wxString strError = qvd::encodeFile(m_tmpFileName.GetFullPath(), m_outputFileName.GetFullPath(),
                                              m_outputFileName.GetName(), true, true, m_eLayout);
    if (strError.empty())
        return true;
    // The encoder's error text is not shown; the user sees one fixed message.
    CUserMessageSeam::show(kEncodeFailedMessage, wxString(), wxOK | wxCENTRE);
    return false;
}

bool CQVDFileWriter::cleanup()
{
    if (m_tmpFileName.IsOk() && m_tmpFileName.FileExists())
        return wxRemoveFile(m_tmpFileName.GetFullPath());
    return true;
}
