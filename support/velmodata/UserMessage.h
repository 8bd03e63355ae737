// The one seam through which code outside the windows tells the user
// something. The program binds it to message boxes; tests bind a recorder.
#pragma once

#include <functional>
#include <wx/defs.h>
#include <wx/string.h>

struct CUserMessage {
    wxString m_strText;
    wxString m_strCaption;  // empty: the toolkit's default caption
    long m_lStyle = wxOK | wxICON_INFORMATION;
};

class CUserMessageSeam {
public:
    using Sink = std::function<void(const CUserMessage&)>;

    // Installs the sink and gives the one it replaces.
    static Sink setSink(Sink sink);

    // Tells the user. On the user-interface thread (or without an
    // application object) the sink is called at once; from a worker
    // thread the message is carried to the user-interface thread, since
    // no window may be shown from a worker thread. Without a sink the
    // message goes to the toolkit's log.
    static void show(const wxString& strText, const wxString& strCaption = wxString(),
                     long lStyle = wxOK | wxICON_INFORMATION);

private:
    static void deliver(const CUserMessage& message);
};
