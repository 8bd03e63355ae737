// The part of Outlook's object model that the Outlook add-in uses: the
// active explorer with its command bars and selection, mail items with
// their properties, and their attachments. Our own stand-in, written from
// the calls the add-in makes. Dates are the platform's date values: days
// since 30 December 1899, local time, the time of day as the fraction.
#pragma once

#include "addin/hosts/OfficeObjectModel.h"

namespace Outlook {

constexpr IID IID_Application = guidOf("{00063001-0000-0000-C000-000000000046}");
constexpr IID IID_MailItem = guidOf("{00063034-0000-0000-C000-000000000046}");

using DATE = double;

struct IAttachment : IDispatch {
    // The attachment's file name (name and extension, as the sender gave it).
    virtual HRESULT get_FileName(std::u16string* pstrName) = 0;
    // Writes the attachment to that full path.
    virtual HRESULT SaveAsFile(const std::u16string& strPath) = 0;

protected:
    ~IAttachment() = default;
};

struct IAttachments : IDispatch {
    virtual HRESULT get_Count(long* pnCount) = 0;
    // 1-based index.
    virtual HRESULT Item(const CVariant& index, IAttachment** ppAttachment) = 0;

protected:
    ~IAttachments() = default;
};

// Answered by the items of a selection that are mails (IID_MailItem).
struct IMailItem : IDispatch {
    virtual HRESULT get_SenderName(std::u16string* pstr) = 0;
    virtual HRESULT get_To(std::u16string* pstr) = 0;
    virtual HRESULT get_CC(std::u16string* pstr) = 0;
    virtual HRESULT get_Subject(std::u16string* pstr) = 0;
    virtual HRESULT get_Body(std::u16string* pstr) = 0;
    virtual HRESULT get_HTMLBody(std::u16string* pstr) = 0;
    virtual HRESULT get_OutlookInternalVersion(long* pnVersion) = 0;
    virtual HRESULT get_OutlookVersion(std::u16string* pstr) = 0;
    virtual HRESULT get_ReceivedTime(DATE* pDate) = 0;
    virtual HRESULT get_SentOn(DATE* pDate) = 0;
    // NULL without error: the mail gives no collection.
    virtual HRESULT get_Attachments(IAttachments** ppAttachments) = 0;

protected:
    ~IMailItem() = default;
};

struct ISelection : IDispatch {
    virtual HRESULT get_Count(long* pnCount) = 0;
    // 1-based index; the item may be any kind of Outlook item.
    virtual HRESULT Item(const CVariant& index, IDispatch** ppItem) = 0;

protected:
    ~ISelection() = default;
};

struct IExplorer : IDispatch {
    virtual HRESULT get_CommandBars(Office::ICommandBars** ppBars) = 0;
    virtual HRESULT get_Selection(ISelection** ppSelection) = 0;

protected:
    ~IExplorer() = default;
};

// Answered by the host application object (IID_Application).
struct IApplication : IDispatch {
    // NULL without error when Outlook has no main window.
    virtual HRESULT ActiveExplorer(IExplorer** ppExplorer) = 0;

protected:
    ~IApplication() = default;
};

}  // namespace Outlook
