// Records what code under test tells the user through the message seam,
// for as long as the recorder lives.
#pragma once

#include <vector>

#include "velmodata/UserMessage.h"

class CMessageRecorder {
public:
    CMessageRecorder()
    {
        m_previous = CUserMessageSeam::setSink([this](const CUserMessage& m) { m_messages.push_back(m); });
    }
    ~CMessageRecorder() { CUserMessageSeam::setSink(m_previous); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    const std::vector<CUserMessage>& messages() const { return m_messages; }
    bool empty() const { return m_messages.empty(); }
    wxString lastText() const { return m_messages.empty() ? wxString() : m_messages.back().m_strText; }

private:
    std::vector<CUserMessage> m_messages;
    CUserMessageSeam::Sink m_previous;
};
