// Records the toolkit's debug checks (wxASSERT, wxFAIL) that fail while
// the recorder lives, instead of letting them stop the test program; the
// handler it replaced comes back afterwards. Any thread.
#pragma once

#include <mutex>
#include <vector>

#include <wx/debug.h>
#include <wx/string.h>

class CAssertRecorder {
public:
    CAssertRecorder() { m_previous = wxSetAssertHandler(&CAssertRecorder::record); }
    ~CAssertRecorder()
    {
        wxSetAssertHandler(m_previous);
        std::lock_guard<std::mutex> lock(mutex());
        messages().clear();
    }
    CAssertRecorder(const CAssertRecorder&) = delete;
    CAssertRecorder& operator=(const CAssertRecorder&) = delete;

    // The messages of the failed checks so far.
    std::vector<wxString> failures() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return messages();
    }

private:
    static void record(const wxString& /*file*/, int /*line*/, const wxString& /*func*/, const wxString& cond,
                       const wxString& msg)
    {
        std::lock_guard<std::mutex> lock(mutex());
        messages().push_back(msg.empty() ? cond : msg);
    }
    static std::mutex& mutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }
    static std::vector<wxString>& messages()
    {
        static std::vector<wxString> s_messages;
        return s_messages;
    }

    wxAssertHandler_t m_previous = nullptr;
};
