// The update server's reply to one update check: a return code, the
// identifier of the outcome and a message for the user, all as the
// server sent them. Nothing here is trusted: whoever shows the message
// turns it into plain text first (CServerMessageText).
//
// Who reads the outcome takes it from the return code alone: 100 current,
// 101 update exists, every other value an error.
#pragma once

#include <cstddef>
#include <wx/string.h>

class CServerQVUpdateCheckInfo {
public:
    // One row of the return-code table.
    struct CErrorReturnCodeInfo {
        wxUint32 m_nCode;
        const char* m_pszIdentifier;
    };

    static constexpr wxUint32 kReturnCodeCurrent = 100;
    static constexpr wxUint32 kReturnCodeUpdateExists = 101;
    static constexpr wxUint32 kReturnCodeErrorBase = 200;

    // 100 "current", 101 "update_exists", 200 "error_base", in this order.
    static const CErrorReturnCodeInfo kArrErrorReturnCodeInfo[];
    static const size_t kErrorReturnCodeInfoCount;

    CServerQVUpdateCheckInfo() { zeroInit(); }

    // Code 0, both texts empty.
    void zeroInit();

    wxUint32 getReturnCode() const { return m_nReturnCode; }
    void setReturnCode(wxUint32 nReturnCode) { m_nReturnCode = nReturnCode; }
    const wxString& getErrorIdentifier() const { return m_strErrorIdentifier; }
    void setErrorIdentifier(const wxString& strErrorIdentifier) { m_strErrorIdentifier = strErrorIdentifier; }
    const wxString& getErrorMessage() const { return m_strErrorMessage; }
    void setErrorMessage(const wxString& strErrorMessage) { m_strErrorMessage = strErrorMessage; }

    bool isCurrent() const { return m_nReturnCode == kReturnCodeCurrent; }
    bool isUpdateExists() const { return m_nReturnCode == kReturnCodeUpdateExists; }

    // The first row of the table with the record's own code, with the
    // code, or with the identifier (exact, case-sensitive); NULL when none
    // matches (and for a NULL identifier).
    const CErrorReturnCodeInfo* getErrorReturnCodeInfo() const;
    static const CErrorReturnCodeInfo* getErrorReturnCodeInfo(wxUint32 nCode);
    static const CErrorReturnCodeInfo* getErrorReturnCodeInfo(const char* pszIdentifier);

private:
    wxUint32 m_nReturnCode;
    wxString m_strErrorIdentifier;
    wxString m_strErrorMessage;
};
