// Text out of the exports: UTF-8 with the platform's line ends, gathered
// in large pieces so a long document is not written word by word.
#pragma once

#include <wx/stream.h>
#include <wx/string.h>
#include <wx/txtstrm.h>

class CTextExportStream {
public:
    explicit CTextExportStream(wxOutputStream& stream) : m_stream(stream), m_text(stream, wxEOL_NATIVE, wxConvUTF8) {}

    void add(const wxString& strText)
    {
        m_strPending += strText;
        if (m_strPending.length() >= kFlushLength)
            flush();
    }
    void add(wxUniChar ch)
    {
        m_strPending += ch;
        if (m_strPending.length() >= kFlushLength)
            flush();
    }
    // True when everything so far reached the stream.
    bool finish()
    {
        flush();
        m_text.Flush();
        return m_stream.IsOk();
    }

private:
    static constexpr size_t kFlushLength = 1 << 16;

    void flush()
    {
        if (!m_strPending.empty())
            m_text.WriteString(m_strPending);
        m_strPending.clear();
    }

    wxOutputStream& m_stream;
    wxTextOutputStream m_text;
    wxString m_strPending;
};
