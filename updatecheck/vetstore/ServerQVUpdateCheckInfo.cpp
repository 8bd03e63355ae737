/*
 * Holds one update-check reply and looks up rows of a fixed three-row table pairing return codes
 * with identifiers, by the record's own code, by a given code or by an identifier, always scanning
 * in table order.
 */
#include "vetstore/ServerQVUpdateCheckInfo.h"

#include <cstring>
#include <iterator>

const CServerQVUpdateCheckInfo::CErrorReturnCodeInfo CServerQVUpdateCheckInfo::kArrErrorReturnCodeInfo[] = {
    {kReturnCodeCurrent, "current"},
    {kReturnCodeUpdateExists, "update_exists"},
    {kReturnCodeErrorBase, "error_base"},
};

// std::size takes the count from the array definition above, so adding a row needs no second edit.
const size_t CServerQVUpdateCheckInfo::kErrorReturnCodeInfoCount = std::size(kArrErrorReturnCodeInfo);

void CServerQVUpdateCheckInfo::zeroInit()
{
    m_nReturnCode = 0;
    m_strErrorIdentifier.clear();
    m_strErrorMessage.clear();
}

const CServerQVUpdateCheckInfo::CErrorReturnCodeInfo* CServerQVUpdateCheckInfo::getErrorReturnCodeInfo() const
{
    return getErrorReturnCodeInfo(m_nReturnCode);
}

const CServerQVUpdateCheckInfo::CErrorReturnCodeInfo* CServerQVUpdateCheckInfo::getErrorReturnCodeInfo(
    wxUint32 nCode)
{
    // A linear scan where the first match wins, so a repeated code would leave any later row
    // unreachable.
    for (const CErrorReturnCodeInfo& row : kArrErrorReturnCodeInfo) {
        if (row.m_nCode == nCode)
            return &row;
    }
    return nullptr;
}

const CServerQVUpdateCheckInfo::CErrorReturnCodeInfo* CServerQVUpdateCheckInfo::getErrorReturnCodeInfo(
    const char* pszIdentifier)
{
    if (!pszIdentifier)
        return nullptr;
    for (const CErrorReturnCodeInfo& row : kArrErrorReturnCodeInfo) {
        // strcmp compares bytes exactly, so "Current" or "current " matches no row.
        if (std::strcmp(row.m_pszIdentifier, pszIdentifier) == 0)
            return &row;
    }
    return nullptr;
}
