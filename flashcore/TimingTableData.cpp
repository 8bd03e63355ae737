#include "flashcore/TimingTableData.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Rows come from files and a dialog, so nothing bounds their values; wide
// arithmetic and a final clamp keep every conversion defined. Within the
// int32 range the results are those of the plain formula.
int64_t truncTowardZero(double dValue)
{
    constexpr double kLimit = 4.0e18;  // well inside int64
    if (std::isnan(dValue)) {
        return 0;
    }
    if (dValue >= kLimit) {
        return static_cast<int64_t>(kLimit);
    }
    if (dValue <= -kLimit) {
        return -static_cast<int64_t>(kLimit);
    }
    return static_cast<int64_t>(dValue);  // the conversion truncates toward zero
}

int32_t clampToInt32(int64_t nValue)
{
    if (nValue > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (nValue < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(nValue);
}
}  // namespace

CTimingTableData::CTimingTableData(const CTimingTableData& other)
{
    for (int i = 0; i < kFieldCount; ++i) {
        m_nFields[i].store(other.m_nFields[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

CTimingTableData& CTimingTableData::operator=(const CTimingTableData& other)
{
    for (int i = 0; i < kFieldCount; ++i) {
        m_nFields[i].store(other.m_nFields[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return *this;
}

void CTimingTableData::zeroInit()
{
    for (auto& field : m_nFields) {
        field.store(0, std::memory_order_relaxed);
    }
}

void CTimingTableData::interpolateMemberVars(int32_t nSpeed, const CTimingTableData& lowerRow,
                                             const CTimingTableData& upperRow)
{
    // Differences are taken in double so that no int subtraction can
    // overflow; for table values this equals converting the int differences.
    const double dSpeedSpan = static_cast<double>(upperRow.getSpeed()) - static_cast<double>(lowerRow.getSpeed());
    const double dFactor =
        dSpeedSpan != 0.0 ? (static_cast<double>(nSpeed) - static_cast<double>(lowerRow.getSpeed())) / dSpeedSpan
                          : 0.0;  // only a row edited while it is read gets here

    setSpeed(nSpeed);
    for (int i = eSpeed + 1; i < kFieldCount; ++i) {
        const auto field = static_cast<eField>(i);
        const int32_t nLower = lowerRow.getField(field);
        const double dDiff = static_cast<double>(upperRow.getField(field)) - static_cast<double>(nLower);
        setField(field, clampToInt32(nLower + truncTowardZero(dDiff * dFactor)));
    }
}

bool CTimingTableData::operator==(const CTimingTableData& other) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<eField>(i);
        if (getField(field) != other.getField(field)) {
            return false;
        }
    }
    return true;
}
