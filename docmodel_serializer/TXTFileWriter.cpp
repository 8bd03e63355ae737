/*
 * Writes the data manager's items in list order as text. Spaces, newlines and words go through a
 * CTextExportStream, which gathers and encodes them; items of any other type are skipped.
 */
#include "docmodel_serializer/TXTFileWriter.h"

#include "docmodel/DataManager.h"
#include "docmodel_serializer/TextExportStream.h"
#include "velmodata/VelmoColours.h"

namespace {
const wxUniChar kLF = CVelmoChars::kNewlineChar;
const wxUniChar kBlank = CVelmoChars::kSpaceChar;
}  // namespace

CTXTFileWriter::CTXTFileWriter(CDataManager* pDataManager, const wxString& strPath)
    : CFileWriter(strPath), CDataManagerSerializerBase(pDataManager)
{
}

bool CTXTFileWriter::doStore()
{
    if (!m_pOutputStream || !m_pDataManager)
        return false;
    CTextExportStream out(*m_pOutputStream);
    // The list order is the text order; nothing is reordered or merged.
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        switch (pItem->getDataInfoType()) {
        case eDITSpace:
            out.add(kBlank);
            break;
        case eDITNewline:
            out.add(kLF);
            break;
        case eDITWord:
            // The cast relies on the eDITWord type tag checked in this case.
            out.add(static_cast<const CDITWord*>(pItem)->getWord());
            break;
        default:
            break;
        }
    }
    // A write failure anywhere shows only here: finish flushes what is pending and then checks the
    // stream's state.
    return out.finish();
}
