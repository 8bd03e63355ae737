// A fake Outlook: the application, its active explorer with command bars
// and a selection of items (mails and others), mails with their
// properties and attachments. An attachment saves its content to the path
// it is given, as Outlook does.
#pragma once

#include <cstdio>

#include "addin/hosts/OutlookObjectModel.h"
#include "FakeOffice.h"

namespace fake {

// An attachment holding a file name and raw content; SaveAsFile writes that content, unchanged, to
// the path it is given.
class CAttachment : public CDispatch<Outlook::IAttachment> {
public:
    CAttachment(CHost& host, std::u16string strFileName, std::string content)
        : m_host(host), m_strFileName(std::move(strFileName)), m_content(std::move(content))
    {
    }
    // Every getter in these fakes passes its stored value through m_host.value under a fixed name
    // and returns the host's answer.
    HRESULT get_FileName(std::u16string* pstr) override { return m_host.value("Attachment.FileName", m_strFileName, pstr); }
    HRESULT SaveAsFile(const std::u16string& strPath) override
    {
        // When m_host does not answer S_OK, nothing is written and the result is E_FAIL.
        if (m_host.call("Attachment.SaveAsFile") != S_OK)
            return E_FAIL;
        // The tests' paths are ASCII or UTF-8 built by the add-in: write
        // them through UTF-8.
        std::string path;
        // Converts UTF-16 to UTF-8 by hand; a high surrogate followed by another unit is first
        // joined with it into one code point.
        for (size_t i = 0; i < strPath.size(); ++i) {
            unsigned long c = strPath[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < strPath.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (strPath[++i] - 0xDC00);
            if (c < 0x80) {
                path += static_cast<char>(c);
            } else if (c < 0x800) {
                path += static_cast<char>(0xC0 | (c >> 6));
                path += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                path += static_cast<char>(0xE0 | (c >> 12));
                path += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                path += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                path += static_cast<char>(0xF0 | (c >> 18));
                path += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                path += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                path += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        // "wb" truncates any existing file and writes bytes untranslated, so the copy matches
        // m_content byte for byte.
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        if (!pFile)
            return E_FAIL;
        // The write result is kept and the file is closed either way; S_OK needs every byte
        // written and fclose to succeed.
        const bool bOk = std::fwrite(m_content.data(), 1, m_content.size(), pFile) == m_content.size();
        return std::fclose(pFile) == 0 && bOk ? S_OK : E_FAIL;
    }

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Outlook::IAttachment*>(this) : nullptr;
    }

private:
    CHost& m_host;
    std::u16string m_strFileName;
    std::string m_content;
};

// A 1-based attachments collection backed by m_items, filled directly or through
// CMailItem::addAttachment.
class CAttachments : public CDispatch<Outlook::IAttachments> {
public:
    explicit CAttachments(CHost& host) : m_host(host) {}
    HRESULT get_Count(long* pn) override { return m_host.value("Attachments.Count", static_cast<long>(m_items.size()), pn); }
    HRESULT Item(const CVariant& index, Outlook::IAttachment** pp) override
    {
        *pp = nullptr;
        // The index must be a Long from 1 to Count. With two items, index 2 gives m_items[1],
        // while 0, 3 or a string give E_INVALIDARG without asking m_host, and *pp stays null.
        if (index.type() != CVariant::EType::Long || index.intValue() < 1 ||
            index.intValue() > static_cast<long>(m_items.size()))
            return E_INVALIDARG;
        return m_host.give("Attachments.Item", m_items[static_cast<size_t>(index.intValue() - 1)], pp);
    }
    // The order here is the order in which Item returns the attachments.
    std::vector<CComPtr<CAttachment>> m_items;

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Outlook::IAttachments*>(this) : nullptr;
    }

private:
    CHost& m_host;
};

// Defaults for one fake mail; a test changes only the fields it checks, as the Outlook tests do
// with strSubject. strCc is empty by default.
struct CMailData {
    std::u16string strSenderName = u"Ada Sender";
    std::u16string strTo = u"Bob Receiver";
    std::u16string strCc;
    std::u16string strSubject = u"Hello";
    std::u16string strBody = u"Body text";
    std::u16string strHtmlBody = u"<html><body>Body text</body></html>";
    long nOutlookInternalVersion = 115200;
    std::u16string strOutlookVersion = u"11.0";
    double receivedTime = 45657.5;  // 31 December 2024, 12:00
    double sentOn = 45657.25;       // the same day, 06:00
};

class CMailItem : public CDispatch<Outlook::IMailItem> {
public:
    // With bWithAttachments false, no collection is made, and get_Attachments passes an empty
    // pointer to m_host.give.
    CMailItem(CHost& host, CMailData data, bool bWithAttachments = true)
        : m_host(host), m_data(std::move(data)), m_pAttachments(bWithAttachments ? make<CAttachments>(host) : CComPtr<CAttachments>())
    {
    }
    HRESULT get_SenderName(std::u16string* p) override { return m_host.value("Mail.SenderName", m_data.strSenderName, p); }
    HRESULT get_To(std::u16string* p) override { return m_host.value("Mail.To", m_data.strTo, p); }
    HRESULT get_CC(std::u16string* p) override { return m_host.value("Mail.CC", m_data.strCc, p); }
    HRESULT get_Subject(std::u16string* p) override { return m_host.value("Mail.Subject", m_data.strSubject, p); }
    HRESULT get_Body(std::u16string* p) override { return m_host.value("Mail.Body", m_data.strBody, p); }
    HRESULT get_HTMLBody(std::u16string* p) override { return m_host.value("Mail.HTMLBody", m_data.strHtmlBody, p); }
    HRESULT get_OutlookInternalVersion(long* p) override
    {
        return m_host.value("Mail.OutlookInternalVersion", m_data.nOutlookInternalVersion, p);
    }
    HRESULT get_OutlookVersion(std::u16string* p) override
    {
        return m_host.value("Mail.OutlookVersion", m_data.strOutlookVersion, p);
    }
    HRESULT get_ReceivedTime(double* p) override { return m_host.value("Mail.ReceivedTime", m_data.receivedTime, p); }
    HRESULT get_SentOn(double* p) override { return m_host.value("Mail.SentOn", m_data.sentOn, p); }
    HRESULT get_Attachments(Outlook::IAttachments** pp) override
    {
        return m_host.give("Mail.Attachments", m_pAttachments, pp);
    }

    void addAttachment(const std::u16string& strFileName, const std::string& content)
    {
        // The new attachment shares this mail's host and is appended after any earlier ones.
        m_pAttachments->m_items.push_back(make<CAttachment>(m_host, strFileName, content));
    }

protected:
    // Besides IUnknown and IDispatch, only the mail-item IID answers, so querying for it tells a
    // mail from any other selected item.
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Outlook::IID_MailItem)
            return static_cast<Outlook::IMailItem*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CMailData m_data;
    CComPtr<CAttachments> m_pAttachments;
};

// An item that is no mail (a contact, a meeting request).
class COtherItem : public CDispatch<IDispatch> {
protected:
    // Only IUnknown and IDispatch answer here, so a query for the mail-item IID on this item gets
    // no interface.
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }
};

// The explorer's selection: a 1-based list of dispatch items, with mails and other items mixed in
// the order they were added.
class COutlookSelection : public CDispatch<Outlook::ISelection> {
public:
    explicit COutlookSelection(CHost& host) : m_host(host) {}
    HRESULT get_Count(long* pn) override { return m_host.value("Selection.Count", static_cast<long>(m_items.size()), pn); }
    HRESULT Item(const CVariant& index, IDispatch** pp) override
    {
        *pp = nullptr;
        // Same rule as Attachments.Item: a Long from 1 to Count, else E_INVALIDARG with *pp null
        // and m_host not asked.
        if (index.type() != CVariant::EType::Long || index.intValue() < 1 ||
            index.intValue() > static_cast<long>(m_items.size()))
            return E_INVALIDARG;
        return m_host.give("Selection.Item", m_items[static_cast<size_t>(index.intValue() - 1)], pp);
    }
    // It holds IDispatch pointers, so addMail and addOtherItem decide which pointer of each object
    // is stored.
    std::vector<CComPtr<IDispatch>> m_items;

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Outlook::ISelection*>(this) : nullptr;
    }

private:
    CHost& m_host;
};

// Hands out the shared command bars and the selection, the same objects on every call.
class CExplorer : public CDispatch<Outlook::IExplorer> {
public:
    CExplorer(CHost& host, CComPtr<CCommandBars> pBars, CComPtr<COutlookSelection> pSelection)
        : m_host(host), m_pBars(std::move(pBars)), m_pSelection(std::move(pSelection))
    {
    }
    HRESULT get_CommandBars(Office::ICommandBars** pp) override { return m_host.give("Explorer.CommandBars", m_pBars, pp); }
    HRESULT get_Selection(Outlook::ISelection** pp) override { return m_host.give("Explorer.Selection", m_pSelection, pp); }

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Outlook::IExplorer*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CCommandBars> m_pBars;
    CComPtr<COutlookSelection> m_pSelection;
};

// ActiveExplorer always returns the one explorer; dispatch() is the pointer a test passes to the
// add-in's OnConnection.
class COutlookApplication : public CDispatch<Outlook::IApplication> {
public:
    COutlookApplication(CHost& host, CComPtr<CExplorer> pExplorer) : m_host(host), m_pExplorer(std::move(pExplorer)) {}
    HRESULT ActiveExplorer(Outlook::IExplorer** pp) override { return m_host.give("Outlook.ActiveExplorer", m_pExplorer, pp); }
    IDispatch* dispatch() { return static_cast<Outlook::IApplication*>(this); }

protected:
    void* answer(const IID& riid) override
    {
        // The application IID answers too, besides IUnknown and IDispatch.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Outlook::IID_Application)
            return static_cast<Outlook::IApplication*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CExplorer> m_pExplorer;
};

struct COutlook {
    // Members start in declaration order, so host and bars exist before the body builds the
    // selection, the explorer (sharing bars.pBars) and the application.
    explicit COutlook(CHost& hostIn) : host(hostIn), bars(hostIn)
    {
        pSelection = make<COutlookSelection>(host);
        pExplorer = make<CExplorer>(host, bars.pBars, pSelection);
        pApplication = make<COutlookApplication>(host, pExplorer);
    }
    // Adds a mail to the selection and gives it.
    CComPtr<CMailItem> addMail(CMailData data = CMailData(), bool bWithAttachments = true)
    {
        auto pMail = make<CMailItem>(host, std::move(data), bWithAttachments);
        // The mail is stored as its IMailItem pointer, the same one answer gives for IDispatch. A
        // second reference is returned so the test can add attachments.
        pSelection->m_items.push_back(CComPtr<IDispatch>(static_cast<Outlook::IMailItem*>(pMail.get())));
        return pMail;
    }
    // The other item has no other owner: the selection's reference keeps it alive.
    void addOtherItem() { pSelection->m_items.push_back(CComPtr<IDispatch>(make<COtherItem>().get())); }

    CHost& host;
    COfficeBars bars;
    CComPtr<COutlookSelection> pSelection;
    CComPtr<CExplorer> pExplorer;
    CComPtr<COutlookApplication> pApplication;
};

}  // namespace fake
