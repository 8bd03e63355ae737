/*
 * Drives the browser button object through IObjectWithSite and IOleCommandTarget against
 * fake::CBrowser, whose shared fake::CHost logs each call made on it and can make chosen calls
 * fail, return null or throw. SetSite follows a chain from the site to the web browser and shows a
 * message when a step fails. Exec, the press, has the page's document select all, copy and
 * unselect, then starts the reader on the clipboard. The tests check messages, logged document
 * calls, starts and results, and that the browser is held only while a site is set.
 */
#include <gtest/gtest.h>

#include "AddinTestSupport.h"
#include "addin/IExplorerCmdTarget.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"
#include "fakes/FakeBrowser.h"

using fake::EFault;

namespace {
// The editing commands a press must send to the page's document, in this order, as the host logs
// them.
const std::vector<std::string> kCopyCommands = {"Document.execCommand(SelectAll,no-ui,empty)",
                                                "Document.execCommand(Copy,no-ui,empty)",
                                                "Document.execCommand(Unselect,no-ui,empty)"};

class IExplorerCmdTargetTest : public CAddinTest {
protected:
    IExplorerCmdTargetTest()
    {
        // The fixture's object has no site until a test sets one.
        m_pSited = createAddinObject<IObjectWithSite>(QuorvelCOMServer::CLSID_IExplorerCmdTarget, IID_IObjectWithSite);
        m_pTarget = queryInterface<IOleCommandTarget>(m_pSited.get(), IID_IOleCommandTarget);
    }

    // A press: Exec with no command group, command id 0 and no in or out arguments.
    HRESULT press() { return m_pTarget->Exec(nullptr, 0, 0, nullptr, nullptr); }

    // Keeps only logged calls that begin with "Document.", so the check sees the editing commands
    // without the site and service calls around them.
    std::vector<std::string> documentCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& strCall : m_host.calls()) {
            if (strCall.rfind("Document.", 0) == 0)
                calls.push_back(strCall);
        }
        return calls;
    }

    fake::CHost m_host;
    fake::CBrowser m_browser{m_host};
    CComPtr<IObjectWithSite> m_pSited;
    CComPtr<IOleCommandTarget> m_pTarget;
};
}  // namespace

TEST_F(IExplorerCmdTargetTest, APressCopiesThePageAndStartsTheReaderOnTheClipboard)
{
    const wxString strProgram = registerReader();
    ASSERT_EQ(m_pSited->SetSite(m_browser.pSite->unknown()), S_OK);
    EXPECT_TRUE(messages().empty());

    // The reader gets the same clipboard arguments as the script object's clipboard start.
    EXPECT_EQ(press(), S_OK);
    EXPECT_EQ(documentCalls(), kCopyCommands);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0], argsOf({strProgram, "--clipboard", "--clear-clipboard", "--external-app"}));

    // The button stays usable.
    EXPECT_EQ(press(), S_OK);
    EXPECT_EQ(starts().size(), 2u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(IExplorerCmdTargetTest, EverySiteFailureIsToldAndLeavesNoPage)
{
    struct Case {
        const char* pszName;
        std::function<void(fake::CBrowser&, fake::CHost&)> breakIt;
        const char* pszMessage;  // NULL: none
    };
    // Each case breaks one step of the chain SetSite follows, from the site's IShellBrowser and
    // IServiceProvider to the top-level browser and then the web browser. A refused call and a
    // null result at the same step give the same message, while a thrown exception gives none.
    const std::vector<Case> cases = {
        {"no shell browser", [](fake::CBrowser& b, fake::CHost&) { b.pSite->refuse(Browser::IID_IShellBrowser); },
         CIExplorerCmdTarget::kNoShellBrowserMessage},
        {"no service provider", [](fake::CBrowser& b, fake::CHost&) { b.pSite->refuse(IID_IServiceProvider); },
         CIExplorerCmdTarget::kNoServiceProviderMessage},
        {"top-level browser refused",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("Site.QueryService", EFault::eFail); },
         CIExplorerCmdTarget::kNoTopLevelBrowserMessage},
        {"top-level browser missing",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("Site.QueryService", EFault::eNull); },
         CIExplorerCmdTarget::kNoTopLevelBrowserMessage},
        {"web browser refused",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("TopLevel.QueryService", EFault::eFail); },
         CIExplorerCmdTarget::kNoWebBrowserMessage},
        {"web browser missing",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("TopLevel.QueryService", EFault::eNull); },
         CIExplorerCmdTarget::kNoWebBrowserMessage},
        {"the browser throws", [](fake::CBrowser&, fake::CHost& h) { h.setFault("Site.QueryService", EFault::eThrow); },
         nullptr},
    };
    registerReader();
    for (const Case& c : cases) {
        // A fresh host and browser per case, so one case's fault never carries into the next; the
        // fault is set before SetSite so it strikes there.
        fake::CHost host;
        fake::CBrowser browser(host);
        c.breakIt(browser, host);
        auto pSited = createAddinObject<IObjectWithSite>(QuorvelCOMServer::CLSID_IExplorerCmdTarget, IID_IObjectWithSite);
        auto pTarget = queryInterface<IOleCommandTarget>(pSited.get(), IID_IOleCommandTarget);
        // Cleared before SetSite so only that call's messages are compared.
        m_messages.m_messages.clear();
        EXPECT_EQ(pSited->SetSite(browser.pSite->unknown()), S_OK) << c.pszName;
        EXPECT_EQ(messages(), c.pszMessage ? argsOf({c.pszMessage}) : argsOf({})) << c.pszName;

        // Still enabled, but a press finds no page: E_FAIL, nothing more said.
        OLECMD command = {1, 0};
        const GUID group = IID_IUnknown;
        // QueryStatus does not depend on the site; 3 is OLECMDF_SUPPORTED together with
        // OLECMDF_ENABLED.
        EXPECT_EQ(pTarget->QueryStatus(&group, 1, &command, nullptr), S_OK);
        EXPECT_EQ(command.cmdf, 3u);
        m_messages.m_messages.clear();
        EXPECT_EQ(pTarget->Exec(nullptr, 0, 0, nullptr, nullptr), E_FAIL) << c.pszName;
        EXPECT_TRUE(messages().empty()) << c.pszName;
        EXPECT_TRUE(starts().empty()) << c.pszName;
    }
}

TEST_F(IExplorerCmdTargetTest, APageThatCannotBeCopiedStartsNothing)
{
    struct Case {
        const char* pszName;
        std::function<void(fake::CBrowser&, fake::CHost&)> breakIt;
        HRESULT hrExpected;
        const char* pszMessage;
        bool bCopied;
    };
    // Only failing editing commands let the press succeed and start the reader; every failure to
    // reach an HTML document gives E_FAIL, with a message unless the call threw.
    const std::vector<Case> cases = {
        {"no document", [](fake::CBrowser&, fake::CHost& h) { h.setFault("WebBrowser.Document", EFault::eNull); },
         E_FAIL, CIExplorerCmdTarget::kNoDocumentMessage, false},
        {"the document call fails",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("WebBrowser.Document", EFault::eFail); }, E_FAIL,
         CIExplorerCmdTarget::kNoDocumentMessage, false},
        {"not an HTML document",
         [](fake::CBrowser& b, fake::CHost&) { b.pDocument->refuse(Browser::IID_IHTMLDocument2); }, E_FAIL,
         CIExplorerCmdTarget::kNotHtmlDocumentMessage, false},
        {"the browser throws", [](fake::CBrowser&, fake::CHost& h) { h.setFault("WebBrowser.Document", EFault::eThrow); },
         E_FAIL, nullptr, false},
        // The editing commands' results are not examined: an empty page
        // still starts the reader.
        {"the commands fail",
         [](fake::CBrowser&, fake::CHost& h) { h.setFault("Document.execCommand", EFault::eFail); }, S_OK, nullptr,
         true},
    };
    const wxString strProgram = registerReader();
    for (const Case& c : cases) {
        fake::CHost host;
        fake::CBrowser browser(host);
        auto pSited = createAddinObject<IObjectWithSite>(QuorvelCOMServer::CLSID_IExplorerCmdTarget, IID_IObjectWithSite);
        auto pTarget = queryInterface<IOleCommandTarget>(pSited.get(), IID_IOleCommandTarget);
        ASSERT_EQ(pSited->SetSite(browser.pSite->unknown()), S_OK);
        // Broken only after SetSite succeeded, so the failure lands in Exec rather than in the
        // site chain.
        c.breakIt(browser, host);
        // Both logs are cleared after SetSite, so each case is judged by the press alone.
        m_messages.m_messages.clear();
        m_launcher.m_starts.clear();
        EXPECT_EQ(pTarget->Exec(nullptr, 0, 0, nullptr, nullptr), c.hrExpected) << c.pszName;
        EXPECT_EQ(messages(), c.pszMessage ? argsOf({c.pszMessage}) : argsOf({})) << c.pszName;
        EXPECT_EQ(starts().size(), c.bCopied ? 1u : 0u) << c.pszName;
    }
}

TEST_F(IExplorerCmdTargetTest, AReaderThatCannotStartIsToldAndThePressStillSucceeds)
{
    // No registerReader here, so the copy happens but the start fails; the press still returns
    // S_OK and the failure is only shown, with the same message the script object shows.
    ASSERT_EQ(m_pSited->SetSite(m_browser.pSite->unknown()), S_OK);
    EXPECT_EQ(press(), S_OK);
    EXPECT_EQ(documentCalls(), kCopyCommands);
    EXPECT_EQ(messages(), argsOf({wxString(CUtilities::kKeyMessage) + CUtilities::kAdviceText}));
}

TEST_F(IExplorerCmdTargetTest, SitesAreHeldUntilTheNextSite)
{
    registerReader();
    EXPECT_EQ(press(), E_FAIL) << "no site yet";
    EXPECT_TRUE(messages().empty());

    // refCount counts references on the web browser the site chain leads to, so it shows whether
    // the object holds it.
    const ULONG nBefore = m_browser.pWebBrowser->refCount();
    ASSERT_EQ(m_pSited->SetSite(m_browser.pSite->unknown()), S_OK);
    // One reference more: the object keeps the web browser while it is sited.
    EXPECT_EQ(m_browser.pWebBrowser->refCount(), nBefore + 1);
    // The same site again holds it once, not twice.
    ASSERT_EQ(m_pSited->SetSite(m_browser.pSite->unknown()), S_OK);
    EXPECT_EQ(m_browser.pWebBrowser->refCount(), nBefore + 1);

    // A NULL site: the browser detaches the button.
    ASSERT_EQ(m_pSited->SetSite(nullptr), S_OK);
    // Back to the starting count, so a null site releases the held browser.
    EXPECT_EQ(m_browser.pWebBrowser->refCount(), nBefore);
    EXPECT_EQ(press(), E_FAIL);
    EXPECT_TRUE(starts().empty());

    // The object's last release lets go of its browser.
    ASSERT_EQ(m_pSited->SetSite(m_browser.pSite->unknown()), S_OK);
    // Releasing both interface pointers drops the object's last reference, which must release the
    // browser with no SetSite(nullptr) first.
    m_pTarget.reset();
    m_pSited.reset();
    EXPECT_EQ(m_browser.pWebBrowser->refCount(), nBefore);

    // Preset to non-null so the check proves GetSite clears the out pointer; an object never sited
    // has no site to give and returns E_FAIL.
    void* pSite = reinterpret_cast<void*>(1);
    auto pOther = createAddinObject<IObjectWithSite>(QuorvelCOMServer::CLSID_IExplorerCmdTarget, IID_IObjectWithSite);
    EXPECT_EQ(pOther->GetSite(IID_IUnknown, &pSite), E_FAIL);
    EXPECT_EQ(pSite, nullptr);
}

TEST_F(IExplorerCmdTargetTest, QueryStatusMarksEveryCommandWhenItIsAsked)
{
    const GUID group = IID_IUnknown;
    // The third command starts with another bit set, which must be replaced by the two flags, not
    // kept alongside them.
    OLECMD commands[3] = {{1, 0}, {2, 0}, {3, 0x10}};
    // The object fills in no command text, so the structure must come back exactly as given.
    OLECMDTEXT text = {7, u"untouched"};
    EXPECT_EQ(m_pTarget->QueryStatus(&group, 3, commands, &text), S_OK);
    for (const OLECMD& command : commands)
        EXPECT_EQ(command.cmdf, OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    EXPECT_EQ(text.cmdtextf, 7u);
    EXPECT_EQ(text.text, u"untouched");

    OLECMD command = {1, 0x10};
    // Without a command group no command is marked and its flags stay as they were; a null command
    // array is accepted and still gives S_OK.
    EXPECT_EQ(m_pTarget->QueryStatus(nullptr, 1, &command, nullptr), S_OK);
    EXPECT_EQ(command.cmdf, 0x10u) << "no command group: nothing marked";
    EXPECT_EQ(m_pTarget->QueryStatus(&group, 1, nullptr, nullptr), S_OK);
}
