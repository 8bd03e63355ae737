// Sets the process's character locale (LC_CTYPE) while it lives and puts
// the previous one back. A GTK program runs with LC_CTYPE "C" whatever the
// user's language, so text handling is checked there. The locale is per
// process: use it only where no other thread reads or sets it.
#pragma once

#include <clocale>
#include <string>

class CScopedCtypeLocale {
public:
    explicit CScopedCtypeLocale(const char* pszLocale) : m_strSaved(std::setlocale(LC_CTYPE, nullptr))
    {
        m_bSet = std::setlocale(LC_CTYPE, pszLocale) != nullptr;
    }
    ~CScopedCtypeLocale() { std::setlocale(LC_CTYPE, m_strSaved.c_str()); }
    CScopedCtypeLocale(const CScopedCtypeLocale&) = delete;
    CScopedCtypeLocale& operator=(const CScopedCtypeLocale&) = delete;

    bool isSet() const { return m_bSet; }

private:
    std::string m_strSaved;
    bool m_bSet = false;
};
