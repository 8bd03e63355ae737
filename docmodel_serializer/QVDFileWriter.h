// The export for a handheld e-book reader (QVD): the document's text is
// written as plain text to an intermediate file in the working folder
// (0600, removed when the writer is deleted) and encoded from there by
// qvd::encodeFile in the writer's layout.
//
// Exporting leaves the document as it is: its name, title, reading
// position and Save stay on the document's own file. A failed export
// leaves an existing output file untouched and tells the user through
// the message seam.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "docmodel_serializer/QVDEncoder.h"
#include "serializer/WriterBase.h"

class CQVDFileWriter : public CFileWriter, public CDataManagerSerializerBase {
public:
    static constexpr const char* kQVDExtension = "qvd";
    static constexpr const char* kEncodeFailedMessage = "ERROR: Failed to encode output file.\n";

    CQVDFileWriter(CDataManager* pDataManager, const wxString& strPath, eQVDFormat eLayout);
    ~CQVDFileWriter() override;

    // The encoder writes the output itself; nothing is opened here.
    bool doPreStore() override;
    bool doStore() override;

    eQVDFormat getLayout() const { return m_eLayout; }
    const wxFileName& getTmpFileName() const { return m_tmpFileName; }

protected:
    bool createTmpFileName();
    bool storeDataInfoListToTmpFile();
    bool encodeFile();
    bool cleanup();

private:
    eQVDFormat m_eLayout;
    wxFileName m_tmpFileName;
};
