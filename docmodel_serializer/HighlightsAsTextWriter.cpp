/*
 * Writes the highlighted passages in one pass over the data manager's list. Consecutive
 * highlighted words, with the blanks and line ends between them, build a passage. The first
 * non-highlighted word, or the end of the list, writes the finished passage through a
 * CTextExportStream.
 */
#include "docmodel_serializer/HighlightsAsTextWriter.h"

#include "docmodel/DataManager.h"
#include "docmodel_serializer/TextExportStream.h"
#include "velmodata/VelmoColours.h"

namespace {
const wxUniChar kLF = CVelmoChars::kNewlineChar;
const wxUniChar kBlank = CVelmoChars::kSpaceChar;
}  // namespace

CHighlightsAsTextWriter::CHighlightsAsTextWriter(CDataManager* pDataManager, const wxString& strPath)
    : CFileWriter(strPath), CDataManagerSerializerBase(pDataManager)
{
}

bool CHighlightsAsTextWriter::doStore()
{
    if (!m_pOutputStream || !m_pDataManager)
        return false;
    CTextExportStream out(*m_pOutputStream);
    const wxString strSeparator = wxString(wxUniChar('-'), kSeparatorLength) + kLF;
    wxString strPassage;
    bool bInPassage = false;
    // An empty passage writes nothing, so the final call and plain words outside a passage add no
    // stray separator.
    auto endPassage = [&]() {
        if (!strPassage.empty()) {
            out.add(kLF);
            out.add(strPassage);
            out.add(kLF);
            out.add(kLF);
            out.add(strSeparator);
        }
        strPassage.clear();
        bInPassage = false;
    };
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        switch (pItem->getDataInfoType()) {
        case eDITSpace:
            // Blanks and line ends count only inside a passage. Trailing ones are kept:
            // highlighted "a", blank, highlighted "b", blank, plain "c" gives "a b ".
            if (bInPassage)
                strPassage += kBlank;
            break;
        case eDITNewline:
            if (bInPassage)
                strPassage += kLF;
            break;
        case eDITWord: {
            const CDITWord* pWord = static_cast<const CDITWord*>(pItem);
            if (pWord->getStyleInfo().isOn(eStyleHighlight)) {
                strPassage += pWord->getWord();
                bInPassage = true;
            } else if (bInPassage) {
                // A plain word is the only item that ends a passage.
                endPassage();
            }
            break;
        }
        default:
            // References and marks neither add to nor end a passage.
            break;
        }
    }
    // This closes a passage that runs to the end of the document.
    endPassage();
    // The stream's finish result is the store's result.
    return out.finish();
}
