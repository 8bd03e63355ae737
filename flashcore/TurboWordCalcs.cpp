#include "flashcore/TurboWordCalcs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "velmodata/VelmoColours.h"

// Built-in rows, constant-initialised so that they hold before any code
// of any library runs.
CTurboWordCalcs::CTimingTable CTurboWordCalcs::kTimingTable = {
    // speed, wd: base, longer, all caps, all nums; iwd: base, comma, period, newline; rest, sustain
    {25, 140, 100, 100, 100, 140, 100, 100, 100, 100, 100},
    {100, 100, 88, 100, 120, 61, 70, 77, 110, 100, 100},
    {250, 110, 112, 88, 100, 35, 43, 86, 120, 100, 100},
    {400, 105, 110, 88, 100, 35, 43, 74, 115, 100, 100},
    {550, 120, 115, 110, 100, 35, 52, 77, 125, 100, 100},
    {950, 125, 128, 110, 100, 38, 49, 83, 135, 100, 100},
};

namespace {
// Whole-table copies and replacements take it, and so does every lookup,
// so that a lookup never sees half of a replacement. Single fields edited
// in place (the debug dialog) need no lock: each is an atomic.
std::mutex& timingTableMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}
}  // namespace

void CTurboWordCalcs::copyTimingTable(CTimingTable& rows)
{
    std::lock_guard<std::mutex> lock(timingTableMutex());
    for (int i = 0; i < kTimingTableSize; ++i)
        rows[i] = kTimingTable[i];
}

bool CTurboWordCalcs::isValidTimingTable(const CTimingTable& rows, std::string* pstrReason)
{
    auto refuse = [pstrReason](const std::string& strReason) {
        if (pstrReason)
            *pstrReason = strReason;
        return false;
    };
    for (int nRow = 0; nRow < kTimingTableSize; ++nRow) {
        const CTimingTableData& row = rows[nRow];
        const std::string strRow = "Row " + std::to_string(nRow + 1) + ": ";
        const int32_t nSpeed = row.getSpeed();
        if (nSpeed < kMinTableSpeed || nSpeed > kMaxTableSpeed)
            return refuse(strRow + "the speed " + std::to_string(nSpeed) + " is not between " +
                          std::to_string(kMinTableSpeed) + " and " + std::to_string(kMaxTableSpeed) + ".");
        if (nRow > 0 && nSpeed <= rows[nRow - 1].getSpeed())
            return refuse(strRow + "the speed " + std::to_string(nSpeed) +
                          " is not greater than the speed of the row before.");
        for (int nField = CTimingTableData::eWdBaseValueAdjPercentage; nField < CTimingTableData::kFieldCount;
             ++nField) {
            const int32_t nValue = row.getField(static_cast<CTimingTableData::eField>(nField));
            if (nValue < kMinTablePercentage || nValue > kMaxTablePercentage)
                return refuse(strRow + "the percentage " + std::to_string(nValue) + " is not between " +
                              std::to_string(kMinTablePercentage) + " and " + std::to_string(kMaxTablePercentage) +
                              ".");
        }
    }
    return true;
}

bool CTurboWordCalcs::applyTimingTable(const CTimingTable& rows, std::string* pstrReason)
{
    if (!isValidTimingTable(rows, pstrReason))
        return false;
    std::lock_guard<std::mutex> lock(timingTableMutex());
    for (int i = 0; i < kTimingTableSize; ++i)
        kTimingTable[i] = rows[i];
    return true;
}

namespace {
// The formulas are those of 32-bit ints with division truncating toward
// zero. Table values come from files and a dialog, so they are evaluated
// in 64 bits and clamped to the int range at the end of each step: where
// 32-bit arithmetic would not overflow the results are identical, and
// where it would, the result saturates instead of being undefined.

// Far beyond any word; keeps the squared length terms inside 64 bits.
constexpr int64_t kMaxTimedLength = int64_t(1) << 24;

int32_t clampToInt32(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t multiplySaturated(int64_t nLeft, int64_t nRight)
{
    int64_t nProduct = 0;
    if (__builtin_mul_overflow(nLeft, nRight, &nProduct)) {
        return (nLeft < 0) != (nRight < 0) ? std::numeric_limits<int64_t>::min()
                                           : std::numeric_limits<int64_t>::max();
    }
    return nProduct;
}

int64_t boundedLength(int nTextLength)
{
    return std::clamp<int64_t>(nTextLength, 0, kMaxTimedLength);
}

int textLength(const char* pszText)
{
    return static_cast<int>(std::min<size_t>(std::strlen(pszText), kMaxTimedLength));
}

// Every caller passes at least 100; a speed below 1 would divide by zero,
// so the slowest possible speed stands in for it.
int64_t speedDivisor(int nSpeed)
{
    return std::max(nSpeed, 1);
}

// Each percentage is applied with its own division by 100.
int32_t applyPercentage(int32_t nPercentage, int32_t nValue)
{
    return clampToInt32(static_cast<int64_t>(nPercentage) * nValue / 100);
}

// "C" locale classes: bytes above 127 are no letter, digit or punctuation.
bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isSmallLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isPunctuation(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !isCapital(c) && !isSmallLetter(c) && !isDigit(c);
}

enum eMarkClass { eNoMark, eCommaMark, ePeriodMark };

eMarkClass markClassOf(char c)
{
    switch (c) {
    case '.':
    case '!':
    case '?':
    case ':':
        return ePeriodMark;
    case ',':
    case ';':
    case '(':
    case ')':
    case '<':
    case '>':
        return eCommaMark;
    default:
        return eNoMark;
    }
}

// The first mark of the text, or nullptr.
const char* findMark(const char* pszText)
{
    for (const char* p = pszText; *p != CVelmoChars::kNullByte; ++p) {
        if (markClassOf(*p) != eNoMark) {
            return p;
        }
    }
    return nullptr;
}

// Short capitalised abbreviations (J., Mr., Mrs.) end without a pause unless
// a letter or digit follows the period (e.g., U.S., 3.14).
bool isAbbreviation(const char* pszText, const char* pMark, char cNextChar)
{
    const char cAfter = pMark[1] != CVelmoChars::kNullByte ? pMark[1] : cNextChar;
    if (!isPunctuation(cAfter) && cAfter != CVelmoChars::kSpaceChar && cAfter != CVelmoChars::kNullByte) {
        return false;
    }
    switch (std::strlen(pszText)) {
    case 2:
        return isCapital(pszText[0]);
    case 3:
        return isCapital(pszText[0]) && isSmallLetter(pszText[1]) && pszText[2] == '.';
    case 4:
        return isCapital(pszText[0]) && isSmallLetter(pszText[1]) && isSmallLetter(pszText[2]) &&
               pszText[3] == '.';
    default:
        return false;
    }
}

const char* textOrEmpty(const char* pszText)
{
    return pszText != nullptr ? pszText : "";
}
}  // namespace

CTurboWordCalcs::CTurboWordCalcs() = default;

CTurboWordCalcs::CTurboWordCalcs(const CTurboWordCalcs& other) : m_bPunctuationFlag(other.getPunctuationFlag())
{
}

CTurboWordCalcs& CTurboWordCalcs::operator=(const CTurboWordCalcs& other)
{
    setPunctuationFlag(other.getPunctuationFlag());
    return *this;
}

void CTurboWordCalcs::zeroInit()
{
    setPunctuationFlag(false);
}

bool CTurboWordCalcs::getTimingData(CTimingTableData& rTimingData, int nSpeed) const
{
    std::lock_guard<std::mutex> lock(timingTableMutex());
    const CTimingTableData* pPrevious = &kTimingTable[0];
    for (const CTimingTableData& row : kTimingTable) {
        const int32_t nRowSpeed = row.getSpeed();
        if (nRowSpeed == nSpeed) {
            rTimingData = row;
            return true;
        }
        if (nRowSpeed > nSpeed) {
            if (&row == pPrevious) {
                rTimingData = row;  // below the table: the first row as it is
            } else {
                rTimingData.interpolateMemberVars(nSpeed, *pPrevious, row);
            }
            return true;
        }
        pPrevious = &row;
    }
    rTimingData = kTimingTable[kTimingTableSize - 1];
    return true;
}

int CTurboWordCalcs::calcWordDisplayTime(const char* pszText, int nSpeed) const
{
    const char* pszWord = textOrEmpty(pszText);
    CTimingTableData row;
    getTimingData(row, nSpeed);

    const int nLength = textLength(pszWord);
    int64_t nTotal = applyPercentage(row.getWdBaseValueAdjPercentage(), calcWordDelayValue(nSpeed, nLength));
    if (nLength > kAvgWordLength) {
        nTotal += applyPercentage(row.getWdLongerWordAdjPercentage(), calcLongerWordValue(nSpeed, nLength));
    }
    if (isAllCaps(pszWord)) {
        nTotal += applyPercentage(row.getWdAllCapsAdjPercentage(), calcAllCapsDelayValue(nSpeed, nLength));
    } else if (isAllNums(pszWord)) {
        nTotal += applyPercentage(row.getWdAllNumsAdjPercentage(), calcAllNumsDelayValue(nSpeed, nLength));
    }
    return clampToInt32(nTotal);
}

int CTurboWordCalcs::calcInterWordDelayTime(const char* pszText, char cNextChar, int nSpeed)
{
    const char* pszWord = textOrEmpty(pszText);
    CTimingTableData row;
    getTimingData(row, nSpeed);

    const int32_t nBase = applyPercentage(row.getIwdBaseValueAdjPercentage(), calcInterWordBaseValue(nSpeed));

    eMarkClass markClass = eNoMark;
    if (const char* pMark = findMark(pszWord)) {
        markClass = markClassOf(*pMark);
        if (*pMark == '.' && isAbbreviation(pszWord, pMark, cNextChar)) {
            markClass = eNoMark;
        }
    }

    int32_t nPause = 0;
    if (markClass == ePeriodMark) {
        nPause = applyPercentage(row.getIwdPeriodAdjPercentage(), calcPeriodDelayValue(nSpeed));
    } else if (markClass == eCommaMark) {
        nPause = applyPercentage(row.getIwdCommaAdjPercentage(), calcCommaDelayValue(nSpeed));
    }
    setPunctuationFlag(markClass != eNoMark);

    // The end of a line outweighs any mark before it.
    if (cNextChar == CVelmoChars::kNewlineChar) {
        nPause = applyPercentage(row.getIwdNewlineAdjPercentage(), calcNewlineDelayValue(nSpeed));
    }
    return clampToInt32(static_cast<int64_t>(nBase) + nPause);
}

int CTurboWordCalcs::calcRestDelay(int nCount, int nSpeed) const
{
    return calcPauseItemDelay(CTimingTableData::eRestDelayAdjPercentage, nCount, nSpeed);
}

int CTurboWordCalcs::calcSustainDelay(int nCount, int nSpeed) const
{
    return calcPauseItemDelay(CTimingTableData::eSustainDelayAdjPercentage, nCount, nSpeed);
}

int CTurboWordCalcs::calcPauseItemDelay(CTimingTableData::eField percentageField, int nCount, int nSpeed) const
{
    CTimingTableData row;
    getTimingData(row, nSpeed);
    const int32_t nCommaPause = applyPercentage(row.getIwdCommaAdjPercentage(), calcCommaDelayValue(nSpeed));
    // One product, then one division.
    const int64_t nProduct =
        multiplySaturated(static_cast<int64_t>(nCommaPause) * row.getField(percentageField), nCount);
    return clampToInt32(nProduct / 100);
}

int CTurboWordCalcs::calcWordDelayValue(int nSpeed, int nTextLength) const
{
    const int64_t nLength = boundedLength(nTextLength);
    return clampToInt32((925 * nLength + 28125) / speedDivisor(nSpeed));
}

int CTurboWordCalcs::calcLongerWordValue(int nSpeed, int nTextLength) const
{
    const int64_t nLength = boundedLength(nTextLength);
    return clampToInt32(175 * nLength * (nLength - 6) / speedDivisor(nSpeed));
}

int CTurboWordCalcs::calcAllCapsDelayValue(int nSpeed, int nTextLength) const
{
    const int64_t nLength = boundedLength(nTextLength);
    return clampToInt32(((250 * nLength - 1300) * nLength + 21325) / speedDivisor(nSpeed));
}

int CTurboWordCalcs::calcAllNumsDelayValue(int nSpeed, int nTextLength) const
{
    const int64_t nLength = boundedLength(nTextLength);
    return clampToInt32(((525 * nLength - 2600) * nLength + 42675) / speedDivisor(nSpeed));
}

int CTurboWordCalcs::calcInterWordBaseValue(int nSpeed) const
{
    return clampToInt32(720000 / (100 * speedDivisor(nSpeed)));
}

int CTurboWordCalcs::calcCommaDelayValue(int nSpeed) const
{
    return clampToInt32(16500000 / (100 * speedDivisor(nSpeed)));
}

int CTurboWordCalcs::calcPeriodDelayValue(int nSpeed) const
{
    return calcCommaDelayValue(nSpeed);
}

int CTurboWordCalcs::calcNewlineDelayValue(int nSpeed) const
{
    return clampToInt32(21000000 / (100 * speedDivisor(nSpeed)));
}

bool CTurboWordCalcs::isAllCaps(const char* pszText) const
{
    const char* pszWord = textOrEmpty(pszText);
    // A name in mid-sentence, or the first word after a start.
    if (isCapital(pszWord[0]) && !getPunctuationFlag()) {
        return true;
    }
    for (const char* p = pszWord; *p != CVelmoChars::kNullByte; ++p) {
        if (isSmallLetter(*p)) {
            return false;
        }
    }
    return true;
}

bool CTurboWordCalcs::isAllNums(const char* pszText) const
{
    for (const char* p = textOrEmpty(pszText); *p != CVelmoChars::kNullByte; ++p) {
        if (!isDigit(*p) && !isPunctuation(*p)) {
            return false;
        }
    }
    return true;
}
