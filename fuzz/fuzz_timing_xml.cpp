// The timing-table XML of the engine's debug dialog.
//
// Checks: no crash or leak on any document; a table read from a document
// is written, read back and written again to the same file. The table is
// the process-wide one: it is put back after every input.
#include "FuzzSupport.h"
#include "RoundTrip.h"
#include "flashcore/TurboWordCalcsSerializer.h"

namespace {

struct CTableCopy {
    int32_t m_anFields[CTurboWordCalcs::kTimingTableSize][CTimingTableData::kFieldCount];
};

CTableCopy saveTable()
{
    CTableCopy copy;
    for (int r = 0; r < CTurboWordCalcs::kTimingTableSize; ++r)
        for (int f = 0; f < CTimingTableData::kFieldCount; ++f)
            copy.m_anFields[r][f] =
                CTurboWordCalcs::kTimingTable[r].getField(static_cast<CTimingTableData::eField>(f));
    return copy;
}

void restoreTable(const CTableCopy& copy)
{
    for (int r = 0; r < CTurboWordCalcs::kTimingTableSize; ++r)
        for (int f = 0; f < CTimingTableData::kFieldCount; ++f)
            CTurboWordCalcs::kTimingTable[r].setField(static_cast<CTimingTableData::eField>(f),
                                                      copy.m_anFields[r][f]);
}

CTableCopy g_defaultTable;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    g_defaultTable = saveTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const wxString strInput = qvfuzz::writeInput(pData, nSize, "timing.xml");
    qvfuzz::checkRoundTrip(
        strInput,
        [](const wxString& strPath) {
            restoreTable(g_defaultTable);
            CTurboWordCalcsSerializer serializer(nullptr, strPath);
            return static_cast<CXMLParser&>(serializer).load();
        },
        [](const wxString& strPath) {
            CTurboWordCalcsSerializer serializer(nullptr, strPath);
            return static_cast<CXMLWriter&>(serializer).store();
        });
    restoreTable(g_defaultTable);
    qvfuzz::checkSandbox();
    return 0;
}
