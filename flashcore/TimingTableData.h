// One row of the engine's timing table: a reading speed and the ten
// percentages that shape display times and pauses at that speed.
#pragma once

#include <atomic>
#include <cstdint>

// The process-wide table is edited in place on the user-interface thread
// (debug dialog, XML load) while the engine thread copies rows from it
// without a lock. Each field is therefore an atomic read and written
// relaxed: a row copied during an edit may mix old and new values (that
// only changes the timing of one word), but no access is a data race.
// To users a row is still an ordinary value: copies take a snapshot field
// by field, and nothing here locks or allocates.
class CTimingTableData {
public:
    // Field order of the row, also that of its XML elements.
    enum eField {
        eSpeed = 0,
        eWdBaseValueAdjPercentage,
        eWdLongerWordAdjPercentage,
        eWdAllCapsAdjPercentage,
        eWdAllNumsAdjPercentage,
        eIwdBaseValueAdjPercentage,
        eIwdCommaAdjPercentage,
        eIwdPeriodAdjPercentage,
        eIwdNewlineAdjPercentage,
        eRestDelayAdjPercentage,
        eSustainDelayAdjPercentage
    };
    static constexpr int kFieldCount = 11;

    CTimingTableData() : CTimingTableData(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {}
    // constexpr so that the built-in table is ready before any code runs.
    constexpr CTimingTableData(int32_t nSpeed, int32_t nWdBaseValueAdjPercentage,
                               int32_t nWdLongerWordAdjPercentage, int32_t nWdAllCapsAdjPercentage,
                               int32_t nWdAllNumsAdjPercentage, int32_t nIwdBaseValueAdjPercentage,
                               int32_t nIwdCommaAdjPercentage, int32_t nIwdPeriodAdjPercentage,
                               int32_t nIwdNewlineAdjPercentage, int32_t nRestDelayAdjPercentage,
                               int32_t nSustainDelayAdjPercentage)
        : m_nFields{nSpeed,
                    nWdBaseValueAdjPercentage,
                    nWdLongerWordAdjPercentage,
                    nWdAllCapsAdjPercentage,
                    nWdAllNumsAdjPercentage,
                    nIwdBaseValueAdjPercentage,
                    nIwdCommaAdjPercentage,
                    nIwdPeriodAdjPercentage,
                    nIwdNewlineAdjPercentage,
                    nRestDelayAdjPercentage,
                    nSustainDelayAdjPercentage}
    {
    }
    CTimingTableData(const CTimingTableData& other);
    CTimingTableData& operator=(const CTimingTableData& other);

    void zeroInit();

    // Fills this row for nSpeed, which lies strictly between the speeds of
    // the two rows, by linear interpolation of each percentage.
    void interpolateMemberVars(int32_t nSpeed, const CTimingTableData& lowerRow,
                               const CTimingTableData& upperRow);

    int32_t getField(eField field) const { return m_nFields[field].load(std::memory_order_relaxed); }
    void setField(eField field, int32_t nValue) { m_nFields[field].store(nValue, std::memory_order_relaxed); }

    int32_t getSpeed() const { return getField(eSpeed); }
    int32_t getWdBaseValueAdjPercentage() const { return getField(eWdBaseValueAdjPercentage); }
    int32_t getWdLongerWordAdjPercentage() const { return getField(eWdLongerWordAdjPercentage); }
    int32_t getWdAllCapsAdjPercentage() const { return getField(eWdAllCapsAdjPercentage); }
    int32_t getWdAllNumsAdjPercentage() const { return getField(eWdAllNumsAdjPercentage); }
    int32_t getIwdBaseValueAdjPercentage() const { return getField(eIwdBaseValueAdjPercentage); }
    int32_t getIwdCommaAdjPercentage() const { return getField(eIwdCommaAdjPercentage); }
    int32_t getIwdPeriodAdjPercentage() const { return getField(eIwdPeriodAdjPercentage); }
    int32_t getIwdNewlineAdjPercentage() const { return getField(eIwdNewlineAdjPercentage); }
    int32_t getRestDelayAdjPercentage() const { return getField(eRestDelayAdjPercentage); }
    int32_t getSustainDelayAdjPercentage() const { return getField(eSustainDelayAdjPercentage); }

    void setSpeed(int32_t nValue) { setField(eSpeed, nValue); }
    void setWdBaseValueAdjPercentage(int32_t nValue) { setField(eWdBaseValueAdjPercentage, nValue); }
    void setWdLongerWordAdjPercentage(int32_t nValue) { setField(eWdLongerWordAdjPercentage, nValue); }
    void setWdAllCapsAdjPercentage(int32_t nValue) { setField(eWdAllCapsAdjPercentage, nValue); }
    void setWdAllNumsAdjPercentage(int32_t nValue) { setField(eWdAllNumsAdjPercentage, nValue); }
    void setIwdBaseValueAdjPercentage(int32_t nValue) { setField(eIwdBaseValueAdjPercentage, nValue); }
    void setIwdCommaAdjPercentage(int32_t nValue) { setField(eIwdCommaAdjPercentage, nValue); }
    void setIwdPeriodAdjPercentage(int32_t nValue) { setField(eIwdPeriodAdjPercentage, nValue); }
    void setIwdNewlineAdjPercentage(int32_t nValue) { setField(eIwdNewlineAdjPercentage, nValue); }
    void setRestDelayAdjPercentage(int32_t nValue) { setField(eRestDelayAdjPercentage, nValue); }
    void setSustainDelayAdjPercentage(int32_t nValue) { setField(eSustainDelayAdjPercentage, nValue); }

    bool operator==(const CTimingTableData& other) const;
    bool operator!=(const CTimingTableData& other) const { return !(*this == other); }

private:
    static_assert(std::atomic<int32_t>::is_always_lock_free, "table fields must not need a lock");

    std::atomic<int32_t> m_nFields[kFieldCount];
};
