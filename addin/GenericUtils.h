// A small scriptable object that starts the reader (IGenericUtils):
//   startQuorvelFromClipboard()  the reader on the clipboard's text
//   startQuorvel(path)           the reader on one document
// Both give TRUE when the reader's process was started. Creatable through
// its class factory; it keeps the server loaded while it lives.
#pragma once

#include <wx/string.h>

#include "addin/platform/CmdTarget.h"

class CGenericUtils : public CCmdTarget {
public:
    static CCmdTarget* create() { return new CGenericUtils; }

    bool startQuorvelFromClipboard();
    // A script's parameters reach no command line: the text must be one
    // absolute path (in double quotes or not) of an existing regular file
    // that the reader opens, by its extension; anything else gives FALSE
    // and starts nothing.
    bool startQuorvel(const std::u16string& strAddlCmdLineParams);

    // The document path of startQuorvel's parameter; false when it is none.
    static bool parseDocumentParameter(const wxString& strParams, wxString* pstrPath);

protected:
    void* GetInterface(const IID& riid) override;
    std::vector<CDispatchEntry> GetDispatchMap() const override;
    HRESULT InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult) override;

private:
    CGenericUtils() = default;

    CServerLockHolder m_lock;
};
