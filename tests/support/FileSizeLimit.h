// Makes every write past a byte limit fail (EFBIG) while it lives, as a
// full disk would, so tests can show that a failed save loses nothing.
// Works for root too, unlike permissions. The limit is per process: use
// it only where no other thread writes files.
#pragma once

#include <csignal>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        m_bOk = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        // Without this the process would be killed instead of the write
        // failing.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_previous;
        limit.rlim_cur = nBytes;
        m_bOk = m_bOk && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool isOk() const { return m_bOk; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_bOk = false;
};
