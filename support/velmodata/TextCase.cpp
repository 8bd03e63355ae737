#include "velmodata/TextCase.h"

#include <memory>
#include <string>

#include <glib.h>

namespace {
struct CGFree {
    void operator()(gchar* p) const { g_free(p); }
};

// Folds UTF-8 without a NUL (GLib stops at one) and appends the code points.
void appendFolded(const std::string& utf8, std::wstring& out)
{
    if (utf8.empty())
        return;
    const std::unique_ptr<gchar, CGFree> pFolded(g_utf8_casefold(utf8.data(), static_cast<gssize>(utf8.size())));
    for (const gchar* p = pFolded.get(); *p; p = g_utf8_next_char(p))
        out.push_back(static_cast<wchar_t>(g_utf8_get_char(p)));
}

// Beyond ASCII: through GLib, a run between NULs at a time.
wxString foldUnicode(const wxString& strText)
{
    std::wstring out;
    out.reserve(strText.length());
    std::string segment;
    for (wxUniChar ch : strText) {
        gunichar cp = static_cast<gunichar>(ch.GetValue());
        if (cp == 0) {
            appendFolded(segment, out);
            segment.clear();
            out.push_back(L'\0');
            continue;
        }
        if (!g_unichar_validate(cp))
            cp = 0xFFFD;
        char buf[6];
        segment.append(buf, static_cast<size_t>(g_unichar_to_utf8(cp, buf)));
    }
    appendFolded(segment, out);
    return wxString(out.data(), out.size());
}
}  // namespace

// ASCII folds to itself with A-Z lowered; most words and names take this
// way, one copy and no GLib. The copy is built afresh, never shared with
// the text (whose buffer another thread may be copying too).
wxString CTextCase::fold(const wxString& strText)
{
    wxString strFolded(strText.wc_str(), strText.length());
    for (wxString::iterator it = strFolded.begin(); it != strFolded.end(); ++it) {
        const wxUniChar ch = *it;
        if (!ch.IsAscii())
            return foldUnicode(strText);
        if (ch >= 'A' && ch <= 'Z')
            *it = wxUniChar(ch.GetValue() - 'A' + 'a');
    }
    return strFolded;
}
