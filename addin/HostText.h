// Texts and dates as the hosts hand them over: UTF-16 strings and the
// platform's date values, turned into the toolkit's strings without loss.
#pragma once

#include <string>

#include <wx/string.h>

class CHostText {
public:
    // UTF-16 to text. A surrogate without its partner stands for no
    // character and is dropped; everything else is kept.
    static wxString fromUtf16(const std::u16string& str);
    static std::u16string toUtf16(const wxString& str);

    // XML 1.0 can hold tab, line feed, carriage return and the characters
    // from U+0020 on except the surrogates, U+FFFE and U+FFFF.
    static bool isXmlChar(wxUint32 nCode);
    // The text without the characters that XML cannot hold.
    static wxString xmlText(const wxString& str);

    // A date value (days since 30 December 1899, local time; the fraction
    // is the time of day, counted from midnight also for dates before
    // 1900) as the date alone and as the time of day alone, in the form of
    // the process's locale. False for a value outside the years 100 to 9999.
    static bool formatDate(double dDate, wxString* pstrDate);
    static bool formatTime(double dDate, wxString* pstrTime);
};
