// The document's words, spaces and line ends as plain UTF-8 text, with
// the platform's line ends; every other item writes nothing. The handheld
// export writes its intermediate file with it.
#pragma once

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/WriterBase.h"

class CTXTFileWriter : public CFileWriter, public CDataManagerSerializerBase {
public:
    CTXTFileWriter(CDataManager* pDataManager, const wxString& strPath);

    bool doStore() override;
};
