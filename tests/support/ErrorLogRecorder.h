// Records what goes to the toolkit's log at error level, for as long as
// the recorder lives (the log target it replaced comes back afterwards).
#pragma once

#include <vector>

#include <wx/log.h>
#include <wx/string.h>

class CErrorLogRecorder : public wxLog {
public:
    CErrorLogRecorder() { m_pPrevious = wxLog::SetActiveTarget(this); }
    ~CErrorLogRecorder() override { wxLog::SetActiveTarget(m_pPrevious); }
    CErrorLogRecorder(const CErrorLogRecorder&) = delete;
    CErrorLogRecorder& operator=(const CErrorLogRecorder&) = delete;

    const std::vector<wxString>& errors() const { return m_errors; }
    // Every error, each followed by a newline.
    wxString allErrors() const
    {
        wxString strAll;
        for (const wxString& strError : m_errors)
            strAll += strError + "\n";
        return strAll;
    }

protected:
    // The record itself, without the time stamp and level that the
    // formatted text adds.
    void DoLogRecord(wxLogLevel level, const wxString& strMessage, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            m_errors.push_back(strMessage);
    }

private:
    wxLog* m_pPrevious = nullptr;
    std::vector<wxString> m_errors;
};
