/*
 * Converts host texts between UTF-16 and the toolkit's strings, keeps only the characters XML can
 * hold, and formats the platform's date values with strftime. A date value is split into whole
 * days and seconds of the day, moved onto a day count from 1 January 1970 and turned into a civil
 * date. The date, weekday and day of the year are packed into a std::tm, which the C library
 * formats in the process's locale.
 */
#include "addin/HostText.h"

#include <cmath>
#include <ctime>

namespace {
// The limits of the platform's date values: 1 January 100 and
// 31 December 9999, 23:59:59.
const double kMinDate = -657434.0;
const double kMaxDate = 2958465.99999;

// Days from 1 January 1970 to the civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls at the end of the year. Eras of 400
    // years, 146097 days each, let negative years use the same arithmetic.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil: turns a day count from 1 January 1970 back into year, month and
// day.
void civilFromDays(long long z, long long* py, unsigned* pm, unsigned* pd)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *pd = doy - (153 * mp + 2) / 5 + 1;
    *pm = mp < 10 ? mp + 3 : mp - 9;
    *py = static_cast<long long>(yoe) + era * 400 + (*pm <= 2);
}

// The broken-down local time of a date value.
bool toTm(double dDate, std::tm* pTm)
{
    if (!std::isfinite(dDate) || dDate < kMinDate || dDate > kMaxDate)
        return false;
    // The whole part counts days; the fraction, whatever the sign, is the
    // time of day.
    const double dDays = std::trunc(dDate);
    // Example: -1.25 has whole part -1 and fraction 0.25, which is 21600 seconds, so 29 December
    // 1899 at 06:00. Rounding can reach a full day: 0.9999999 gives 86400 seconds, which is
    // carried below into 31 December 1899 at 00:00.
    long long nSeconds = std::llround(std::fabs(dDate - dDays) * 86400.0);
    long long nDays = static_cast<long long>(dDays);
    if (nSeconds >= 86400) {
        nSeconds -= 86400;
        nDays += dDate < 0 ? -1 : 1;
    }
    long long nYear;
    unsigned nMonth, nDay;
    civilFromDays(daysFromCivil(1899, 12, 30) + nDays, &nYear, &nMonth, &nDay);
    std::tm tm{};
    tm.tm_year = static_cast<int>(nYear - 1900);
    tm.tm_mon = static_cast<int>(nMonth) - 1;
    tm.tm_mday = static_cast<int>(nDay);
    tm.tm_hour = static_cast<int>(nSeconds / 3600);
    tm.tm_min = static_cast<int>(nSeconds / 60 % 60);
    tm.tm_sec = static_cast<int>(nSeconds % 60);
    // Example: 31 December 1969 gives -1 + 4 = 3, Wednesday. In C++ the remainder keeps the
    // dividend's sign, so a negative result is moved into the range 0 to 6 below.
    const long long nWeekday = (daysFromCivil(nYear, nMonth, nDay) + 4) % 7;  // 1 January 1970: Thursday
    tm.tm_wday = static_cast<int>(nWeekday < 0 ? nWeekday + 7 : nWeekday);
    tm.tm_yday = static_cast<int>(daysFromCivil(nYear, nMonth, nDay) - daysFromCivil(nYear, 1, 1));
    // Daylight saving time is marked unknown, because the date value carries none.
    tm.tm_isdst = -1;
    *pTm = tm;
    return true;
}

bool formatWith(double dDate, const char* pszFormat, wxString* pstrOut)
{
    std::tm tm;
    if (!toTm(dDate, &tm))
        return false;
    char buffer[256];
    // strftime gives 0 when the result does not fit the buffer and also when it is empty; both
    // cases count as failure.
    const size_t nLength = std::strftime(buffer, sizeof buffer, pszFormat, &tm);
    if (nLength == 0)
        return false;
    *pstrOut = wxString(buffer, wxConvLibc, nLength);
    return true;
}
}  // namespace

wxString CHostText::fromUtf16(const std::u16string& str)
{
    wxString strOut;
    strOut.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        const char16_t c = str[i];
        // A high surrogate is kept only when a low one follows it directly. Example: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Without a low surrogate the high one is
        // skipped, and the next unit is read on its own.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < str.size() && str[i + 1] >= 0xDC00 && str[i + 1] <= 0xDFFF) {
                const wxUint32 nCode = 0x10000 + ((static_cast<wxUint32>(c) - 0xD800) << 10) +
                                       (static_cast<wxUint32>(str[i + 1]) - 0xDC00);
                strOut += wxUniChar(nCode);
                ++i;
            }
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue;
        strOut += wxUniChar(static_cast<wxUint32>(c));
    }
    return strOut;
}

std::u16string CHostText::toUtf16(const wxString& str)
{
    std::u16string strOut;
    strOut.reserve(str.length());
    for (wxUniChar c : str) {
        const wxUint32 nCode = c.GetValue();
        // Code points from 0x10000 on become a surrogate pair; 0x1F600 gives D83D and DE00. Every
        // smaller value is written unchanged as one unit.
        if (nCode >= 0x10000) {
            strOut += static_cast<char16_t>(0xD800 + ((nCode - 0x10000) >> 10));
            strOut += static_cast<char16_t>(0xDC00 + ((nCode - 0x10000) & 0x3FF));
        } else {
            strOut += static_cast<char16_t>(nCode);
        }
    }
    return strOut;
}

bool CHostText::isXmlChar(wxUint32 nCode)
{
    return nCode == 0x9 || nCode == 0xA || nCode == 0xD || (nCode >= 0x20 && nCode <= 0xD7FF) ||
           (nCode >= 0xE000 && nCode <= 0xFFFD) || (nCode >= 0x10000 && nCode <= 0x10FFFF);
}

wxString CHostText::xmlText(const wxString& str)
{
    wxString strOut;
    strOut.reserve(str.length());
    for (wxUniChar c : str) {
        if (isXmlChar(c.GetValue()))
            strOut += c;
    }
    return strOut;
}

bool CHostText::formatDate(double dDate, wxString* pstrDate) { return formatWith(dDate, "%x", pstrDate); }

bool CHostText::formatTime(double dDate, wxString* pstrTime) { return formatWith(dDate, "%X", pstrTime); }
