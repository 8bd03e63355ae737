// Word timing of the engine: how long a word stays on screen, how long the
// blank after it lasts, and how long rests and sustains last, all from one
// process-wide table of six speed rows interpolated by speed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "flashcore/TimingTableData.h"

class CTurboWordCalcs {
public:
    static constexpr int kTimingTableSize = 6;
    using CTimingTable = CTimingTableData[kTimingTableSize];
    // Built in at load, edited in place later (debug dialog, XML load); the
    // running engine sees edits from its next word on. Rows must stay in
    // ascending order of speed.
    static CTimingTable kTimingTable;

    // What a whole table given at once must keep to: row speeds strictly
    // ascending within these bounds, percentages within these.
    static constexpr int32_t kMinTableSpeed = 1;
    static constexpr int32_t kMaxTableSpeed = 10000;
    static constexpr int32_t kMinTablePercentage = 0;
    static constexpr int32_t kMaxTablePercentage = 1000;

    // A copy of the whole table, taken in one step.
    static void copyTimingTable(CTimingTable& rows);
    // True when the rows keep to the bounds above; otherwise false and,
    // when asked, why (for the user).
    static bool isValidTimingTable(const CTimingTable& rows, std::string* pstrReason = nullptr);
    // Replaces the whole table in one step when the rows are valid: a word
    // timed meanwhile uses the old table or the new one, never a mix.
    // False, with the table unchanged, otherwise.
    static bool applyTimingTable(const CTimingTable& rows, std::string* pstrReason = nullptr);

    // Words longer than this get the longer-word term.
    static constexpr int kAvgWordLength = 6;

    CTurboWordCalcs();
    CTurboWordCalcs(const CTurboWordCalcs& other);
    CTurboWordCalcs& operator=(const CTurboWordCalcs& other);

    // Clears the punctuation flag.
    void zeroInit();

    // Milliseconds that pszText (NUL-terminated bytes) stays on screen at
    // nSpeed words per minute.
    int calcWordDisplayTime(const char* pszText, int nSpeed) const;

    // Milliseconds of the blank after pszText, given the character that
    // follows the word in the document (space, newline, or NUL when neither).
    // Sets the punctuation flag when the word keeps a punctuation mark.
    int calcInterWordDelayTime(const char* pszText, char cNextChar, int nSpeed);

    // Milliseconds of a rest or sustain item of nCount.
    int calcRestDelay(int nCount, int nSpeed) const;
    int calcSustainDelay(int nCount, int nSpeed) const;

    // The previous word kept a punctuation mark. The engine thread sets it;
    // the user-interface thread clears it on every reading command.
    bool getPunctuationFlag() const { return m_bPunctuationFlag.load(std::memory_order_relaxed); }
    void setPunctuationFlag(bool bValue) { m_bPunctuationFlag.store(bValue, std::memory_order_relaxed); }

protected:
    // The row in force at nSpeed: an exact row, the interpolation of the two
    // rows around it, or the first or last row outside the table's range.
    bool getTimingData(CTimingTableData& rTimingData, int nSpeed) const;

    // Base values before the row's percentages are applied.
    int calcWordDelayValue(int nSpeed, int nTextLength) const;
    int calcLongerWordValue(int nSpeed, int nTextLength) const;
    int calcAllCapsDelayValue(int nSpeed, int nTextLength) const;
    int calcAllNumsDelayValue(int nSpeed, int nTextLength) const;
    int calcInterWordBaseValue(int nSpeed) const;
    int calcCommaDelayValue(int nSpeed) const;
    int calcPeriodDelayValue(int nSpeed) const;
    int calcNewlineDelayValue(int nSpeed) const;

    // A capitalised word that does not follow punctuation counts as all
    // caps; otherwise every letter must be a capital (no letters: true).
    bool isAllCaps(const char* pszText) const;
    // Every character a digit or punctuation (empty: true).
    bool isAllNums(const char* pszText) const;

private:
    // A rest or sustain: the comma pause scaled by the row's percentage.
    int calcPauseItemDelay(CTimingTableData::eField percentageField, int nCount, int nSpeed) const;

    std::atomic<bool> m_bPunctuationFlag{false};
};
