/*
 * Tests the Word add-in's button through fakes: the add-in object is created by its CLSID,
 * connected to a fake application, and its button is clicked. A click runs a fixed chain of host
 * calls (active window, selection, whole story, copy, move right) and then starts the reader with
 * the clipboard and external-app switches. fake::CHost logs every call and can put a fault on any
 * of them, so comparing the log with a prefix of kClickCalls shows where the chain stopped. The
 * file also checks the install and uninstall dispatch members and the teardown of a sink that was
 * never connected.
 */
#include <gtest/gtest.h>

#include "AddinTestSupport.h"
#include "addin/MSWordCmdTarget.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"
#include "fakes/FakeWord.h"

using fake::EFault;

namespace {
// The order in which a click calls the host; the last call moves the selection right with all
// three of its arguments omitted.
const std::vector<std::string> kClickCalls = {"Word.ActiveWindow", "Window.Selection", "Selection.WholeStory",
                                              "Selection.Copy", "Selection.MoveRight(missing,missing,missing)"};

class WordAddinTest : public CAddinTest {
protected:
    // Word with the add-in connected and its button built.
    struct CConnectedWord {
        // The add-in connects as it would after startup, which builds the button. The connection's
        // calls are then cleared, so the log starts at the click.
        explicit CConnectedWord(fake::CHost& host) : word(host)
        {
            pAddin = createAddinObject<IDTExtensibility2>(QuorvelCOMServer::CLSID_MSWordCmdTarget, IID_IDTExtensibility2);
            EXPECT_EQ(pAddin->OnConnection(word.pApplication->dispatch(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
            host.clearCalls();
        }
        HRESULT click(bool* pbCancel) { return word.bars.pButton->click(pbCancel); }

        fake::CWord word;
        CComPtr<IDTExtensibility2> pAddin;
    };
};
}  // namespace

TEST_F(WordAddinTest, AClickCopiesTheWholeTextAndStartsTheReaderOnTheClipboard)
{
    const wxString strProgram = registerReader();
    fake::CHost host;
    CConnectedWord word(host);
    bool bCancel = false;
    EXPECT_EQ(word.click(&bCancel), S_OK);
    EXPECT_EQ(host.calls(), kClickCalls);
    EXPECT_FALSE(bCancel);
    ASSERT_EQ(starts().size(), 1u);
    // The same vector that startQuorvel(true, true) produces.
    EXPECT_EQ(starts()[0], argsOf({strProgram, "--clipboard", "--clear-clipboard", "--external-app"}));
    EXPECT_TRUE(messages().empty());

    // The handler never writes the cancel flag, and a second click starts the reader a second
    // time.
    bCancel = true;
    EXPECT_EQ(word.click(&bCancel), S_OK);
    EXPECT_TRUE(bCancel) << "the cancel flag is left as it was";
    EXPECT_EQ(starts().size(), 2u);
}

TEST_F(WordAddinTest, EveryFailedStepOfAClickIsToldAndStartsNothing)
{
    struct Case {
        std::string strFaultCall;
        EFault eFault;
        const char* pszMessage;  // NULL: none
        // The faulted call is itself logged, so this is that call's position in kClickCalls; for
        // example, Selection.Copy is fourth, so the value is 4.
        size_t nCallsMade;       // of the click's calls
    };
    // eNull makes a getter return S_OK with no object, which must be treated like a failure.
    // eThrow on Copy still lets the click return S_OK, with no message and no start.
    const std::vector<Case> cases = {
        {"Word.ActiveWindow", EFault::eFail, CMSWordQVButtonEventSink::kNoActiveWindowMessage, 1},
        {"Word.ActiveWindow", EFault::eNull, CMSWordQVButtonEventSink::kNoActiveWindowMessage, 1},
        {"Window.Selection", EFault::eFail, CMSWordQVButtonEventSink::kNoSelectionMessage, 2},
        {"Window.Selection", EFault::eNull, CMSWordQVButtonEventSink::kNoSelectionMessage, 2},
        {"Selection.WholeStory", EFault::eFail, CMSWordQVButtonEventSink::kWholeStoryMessage, 3},
        {"Selection.Copy", EFault::eFail, CMSWordQVButtonEventSink::kCopyMessage, 4},
        {"Selection.MoveRight", EFault::eFail, CMSWordQVButtonEventSink::kMoveRightMessage, 5},
        {"Selection.Copy", EFault::eThrow, nullptr, 4},
    };
    registerReader();
    for (const Case& c : cases) {
        fake::CHost host;
        CConnectedWord word(host);
        // The fault is set after the constructor has connected the add-in, so connecting is not
        // affected.
        host.setFault(c.strFaultCall, c.eFault);
        m_messages.m_messages.clear();
        bool bCancel = false;
        // The click returns S_OK even when a step fails; the failure shows only as a message.
        EXPECT_EQ(word.click(&bCancel), S_OK) << c.strFaultCall;
        EXPECT_EQ(host.calls(), std::vector<std::string>(kClickCalls.begin(), kClickCalls.begin() + c.nCallsMade))
            << c.strFaultCall;
        EXPECT_EQ(messages(), c.pszMessage ? argsOf({c.pszMessage}) : argsOf({})) << c.strFaultCall;
        EXPECT_TRUE(starts().empty()) << c.strFaultCall;
    }

    // A move that went backwards is a failure too.
    fake::CHost host;
    CConnectedWord word(host);
    // MoveRight succeeds but reports a backward move, which the handler treats as a failed move.
    word.word.pSelection->m_nMoved = -1;
    m_messages.m_messages.clear();
    bool bCancel = false;
    word.click(&bCancel);
    EXPECT_EQ(messages(), argsOf({CMSWordQVButtonEventSink::kMoveRightMessage}));
    EXPECT_TRUE(starts().empty());
}

TEST_F(WordAddinTest, AReaderThatCannotBeFoundIsToldAfterTheCopy)
{
    // Nothing is registered here: the whole chain, copy included, runs before the lookup fails
    // with the key message.
    fake::CHost host;
    CConnectedWord word(host);
    bool bCancel = false;
    EXPECT_EQ(word.click(&bCancel), S_OK);
    EXPECT_EQ(host.calls(), kClickCalls) << "the document keeps its collapsed selection";
    EXPECT_EQ(messages(), argsOf({wxString(CUtilities::kKeyMessage) + CUtilities::kAdviceText}));
}

TEST_F(WordAddinTest, InstallAndUninstallChangeNothing)
{
    auto pDispatch = createAddinObject<IDispatch>(QuorvelCOMServer::CLSID_MSWordCmdTarget,
                                                  QuorvelCOMServer::DIID_IMSWordCmdTarget);
    // install has DISPID 3 and uninstall has 4. Each returns a Bool true when given one argument
    // and DISP_E_BADPARAMCOUNT when given none.
    for (const auto& [pszName, dispId] : {std::pair<const char16_t*, DISPID>{u"install", 3}, {u"uninstall", 4}}) {
        DISPID found = 0;
        EXPECT_EQ(pDispatch->GetIDsOfNames(pszName, &found), S_OK);
        EXPECT_EQ(found, dispId);
        CVariant result;
        EXPECT_EQ(pDispatch->Invoke(dispId, {CVariant::fromLong(1)}, &result), S_OK);
        EXPECT_EQ(result.type(), CVariant::EType::Bool);
        EXPECT_TRUE(result.boolValue());
        EXPECT_EQ(pDispatch->Invoke(dispId, {}, &result), DISP_E_BADPARAMCOUNT);
    }
    DISPID found = 0;
    EXPECT_EQ(pDispatch->GetIDsOfNames(u"format", &found), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(pDispatch->Invoke(5, {}, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(messages().empty());
    // Neither call wrote the store file.
    EXPECT_FALSE(testFileExists(storePath())) << "nothing registered";
}

TEST_F(WordAddinTest, ASinkThatWasNeverConnectedDisconnectsQuietly)
{
    CMSWordQVButtonEventSink* pSink = CMSWordQVButtonEventSink::create();
    // unadvise and uninitialize succeed on a sink that was never advised, and its cookie stays
    // kNoCookie.
    EXPECT_TRUE(pSink->unadvise());
    EXPECT_EQ(pSink->getCookie(), COfficeButtonEventSink::kNoCookie);
    EXPECT_TRUE(pSink->uninitialize());
    EXPECT_TRUE(messages().empty());
    // Its interfaces: the button events and its own dispinterface.
    for (const IID& riid : {IID_IUnknown, IID_IDispatch, Office::DIID_CommandBarButtonEvents,
                            QuorvelCOMServer::DIID_IMSWordQVButtonEventSink})
        EXPECT_TRUE(queryInterface<IDispatch>(pSink->GetIDispatch(false), riid));
    // Reaching zero shows that each interface queried above was released, leaving create's
    // reference as the last one.
    EXPECT_EQ(pSink->ExternalRelease(), 0u);
}
