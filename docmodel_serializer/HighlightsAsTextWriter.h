// The document's highlighted passages as plain text. Each passage (its
// words with the blanks and line ends between them, references ignored)
// is written as an empty line, the passage, an empty line and a line of
// 25 hyphens; a document without highlights gives an empty file.
#pragma once

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/WriterBase.h"

class CHighlightsAsTextWriter : public CFileWriter, public CDataManagerSerializerBase {
public:
    static constexpr int kSeparatorLength = 25;

    CHighlightsAsTextWriter(CDataManager* pDataManager, const wxString& strPath);

    bool doStore() override;
};
