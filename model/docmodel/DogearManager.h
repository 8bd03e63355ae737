// The dog-ears' own state: the next number and whether they changed. The
// dog-ears themselves are reference items in the document list.
#pragma once

#include <wx/defs.h>

class CDogearManager {
public:
    static constexpr wxUint16 kNextNumInitialValue = 1;

    CDogearManager() { clear(); }
    virtual ~CDogearManager() = default;
    CDogearManager(const CDogearManager&) = delete;
    CDogearManager& operator=(const CDogearManager&) = delete;

    // Both: next number 1, not modified.
    bool initialize() { return clear(); }
    bool clear()
    {
        m_uiNextNum = kNextNumInitialValue;
        m_bModified = false;
        return true;
    }

    // Numbers are never reused. They hold 16 bits: more than 65535
    // dog-ears in one document are beyond the model.
    wxUint16 getNextNum() const { return m_uiNextNum; }
    void setNextNum(wxUint16 uiNextNum) { m_uiNextNum = uiNextNum; }
    void incrementNextNum() { ++m_uiNextNum; }

    bool getModifiedFlag() const { return m_bModified; }
    void setModifiedFlag(bool bModified) { m_bModified = bModified; }

private:
    wxUint16 m_uiNextNum;
    bool m_bModified;
};
