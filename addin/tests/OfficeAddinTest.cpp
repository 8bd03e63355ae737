// The band, the button and the click connection, which the Word and the
// Outlook add-ins share: every test runs for both hosts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AddinTestSupport.h"
#include "addin/MSWordCmdTarget.h"
#include "addin/OutlookCmdTarget.h"
#include "addin/ServerClasses.h"
#include "fakes/FakeOutlook.h"
#include "fakes/FakeWord.h"

using fake::EFault;

namespace {
// One host of the add-in, as the tests need it.
struct CHostWorld {
    // Worlds are owned through std::unique_ptr<CHostWorld>, so the virtual destructor is what lets
    // resetting that pointer destroy the fake Word or Outlook it holds.
    virtual ~CHostWorld() = default;
    virtual IDispatch* application() = 0;
    virtual fake::COfficeBars& bars() = 0;
};

// Owns a fake Word built on the given host, so every call this Word receives is recorded by that
// host and can be checked there.
struct CWordWorld : CHostWorld {
    explicit CWordWorld(fake::CHost& host) : word(host) {}
    IDispatch* application() override { return word.pApplication->dispatch(); }
    fake::COfficeBars& bars() override { return word.bars; }
    fake::CWord word;
};

struct COutlookWorld : CHostWorld {
    explicit COutlookWorld(fake::CHost& host) : outlook(host) {}
    IDispatch* application() override { return outlook.pApplication->dispatch(); }
    fake::COfficeBars& bars() override { return outlook.bars; }
    fake::COutlook outlook;
};

// Everything the host-parameterized tests vary per host. pszCommandBarsCall is the recorded call
// through which the add-in gets the command bars, which differs because Outlook's bars belong to
// its explorer. makeWorld builds a new world on any host, so loops can make hosts that do not
// share recorded calls or faults.
struct CHostKind {
    const char* pszName;
    CLSID clsid;
    IID ownDispInterface;
    const char* pszCommandBarsCall;
    const char* pszTag;
    COfficeSinkMessages sinkMessages;
    std::function<std::unique_ptr<CHostWorld>(fake::CHost&)> makeWorld;
};

// Tests find the other host by comparing the address of m_kind with &kWord, so these two objects
// are compared by identity, never by content.
const CHostKind kWord = {"Word",
                         QuorvelCOMServer::CLSID_MSWordCmdTarget,
                         QuorvelCOMServer::DIID_IMSWordCmdTarget,
                         "Word.CommandBars",
                         "Quorvel_Button_MSWord",
                         CMSWordQVButtonEventSink::kMessages,
                         [](fake::CHost& host) { return std::make_unique<CWordWorld>(host); }};
const CHostKind kOutlook = {"Outlook",
                            QuorvelCOMServer::CLSID_OutlookCmdTarget,
                            QuorvelCOMServer::DIID_IOutlookCmdTarget,
                            "Explorer.CommandBars",
                            "Quorvel_Button_Outlook",
                            COutlookQVButtonEventSink::kMessages,
                            [](fake::CHost& host) { return std::make_unique<COutlookWorld>(host); }};

// Each TEST_P runs once per CHostKind pointer given to INSTANTIATE_TEST_SUITE_P at the end.
class OfficeAddinTest : public CAddinTest, public ::testing::WithParamInterface<const CHostKind*> {
protected:
    // Members are initialised in declaration order, so m_host exists before makeWorld builds the
    // world on it. The add-in is created in the body, after the world.
    OfficeAddinTest() : m_kind(*GetParam()), m_pWorld(m_kind.makeWorld(m_host))
    {
        m_pAddin = createAddinObject<IDTExtensibility2>(m_kind.clsid, IID_IDTExtensibility2);
    }
    // The add-in is released first: its last release still ends its button, which needs the fake
    // bars in m_pWorld to be alive. The world goes next, while m_host is still alive.
    ~OfficeAddinTest() override
    {
        m_pAddin.reset();
        m_pWorld.reset();
    }

    // The calls of building the band, after the host's command bars.
    std::vector<std::string> buildCalls() const
    {
        // Every call recorded after the host's command-bars call, in order. The tag is the only
        // entry that differs per host. The last two calls connect the click sink.
        return {"CommandBars.Add",
                "Bar.Controls",
                "Controls.Add",
                "Button.Style(2)",
                "Button.Visible(true)",
                "Button.Caption(Quorvel)",
                "Button.Enabled(true)",
                "Button.TooltipText(QuorRead Contents)",
                std::string("Button.Tag(") + m_kind.pszTag + ")",
                "Bar.Visible(true)",
                "Button.FindConnectionPoint",
                "ConnectionPoint.Advise"};
    }
    // Looks for CommandBars.Add among the calls m_host has recorded since its calls were last
    // cleared.
    bool built() const { return m_host.called("CommandBars.Add"); }
    // True while the fake button's connection point holds a sink, that is, between a successful
    // Advise and the matching Unadvise.
    bool connected() { return m_pWorld->bars().pButton->connectionPoint().hasSink(); }

    const CHostKind& m_kind;
    fake::CHost m_host;
    std::unique_ptr<CHostWorld> m_pWorld;
    CComPtr<IDTExtensibility2> m_pAddin;
};
}  // namespace

TEST_P(OfficeAddinTest, StartupBuildsTheBandWithItsButtonAndConnectsTheClick)
{
    // With ext_cm_Startup the band is not built in OnConnection. Building waits for
    // OnStartupComplete.
    ASSERT_EQ(m_pAddin->OnConnection(m_pWorld->application(), ext_cm_Startup, nullptr, nullptr), S_OK);
    EXPECT_FALSE(built()) << "at start-up the add-in waits for OnStartupComplete";

    m_host.clearCalls();
    EXPECT_EQ(m_pAddin->OnStartupComplete(nullptr), S_OK);
    std::vector<std::string> calls = m_host.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "ConnectionPoint.Advise");
    // Outlook's bars belong to its active explorer.
    const auto itBars = std::find(calls.begin(), calls.end(), m_kind.pszCommandBarsCall);
    ASSERT_NE(itBars, calls.end());
    EXPECT_EQ(std::vector<std::string>(itBars + 1, calls.end()), buildCalls());
    // The fakes record the arguments of CommandBars.Add and Controls.Add as one string, with
    // omitted optional arguments shown as "missing".
    EXPECT_EQ(m_pWorld->bars().pBars->m_lastArguments, "S:QuorvelBand,I2:1,missing,I2:1");
    EXPECT_EQ(m_pWorld->bars().pControls->m_lastArguments, "I2:1,missing,missing,missing,I2:1");
    EXPECT_TRUE(connected());
    EXPECT_TRUE(messages().empty());

    // Ending: the sink is disconnected with its cookie, then the
    // application goes; the host's shutdown does not disconnect twice.
    m_host.clearCalls();
    // OnBeginShutdown and a host-shutdown OnDisconnection together must make exactly one Unadvise,
    // passing the cookie 7 as given.
    EXPECT_EQ(m_pAddin->OnBeginShutdown(nullptr), S_OK);
    EXPECT_EQ(m_pAddin->OnDisconnection(ext_dm_HostShutdown, nullptr), S_OK);
    EXPECT_EQ(m_host.calls(), std::vector<std::string>{"ConnectionPoint.Unadvise(7)"});
    EXPECT_FALSE(connected());
    EXPECT_TRUE(messages().empty());
}

TEST_P(OfficeAddinTest, ConnectionModesAndHosts)
{
    struct Case {
        long nMode;
        bool bBuiltAtOnce;
    };
    // Only ext_cm_Startup defers the build. ext_cm_AfterStartup and the plain modes 2 and 3 build
    // at once. Each case has its own host, world and add-in, so recorded calls and sinks never mix
    // between cases.
    for (const Case& c : {Case{ext_cm_AfterStartup, true}, Case{ext_cm_Startup, false}, Case{2, true}, Case{3, true}}) {
        fake::CHost host;
        auto pWorld = m_kind.makeWorld(host);
        auto pAddin = createAddinObject<IDTExtensibility2>(m_kind.clsid, IID_IDTExtensibility2);
        EXPECT_EQ(pAddin->OnConnection(pWorld->application(), c.nMode, nullptr, nullptr), S_OK) << c.nMode;
        EXPECT_EQ(host.called("CommandBars.Add"), c.bBuiltAtOnce) << c.nMode;
        EXPECT_EQ(pWorld->bars().pButton->connectionPoint().hasSink(), c.bBuiltAtOnce) << c.nMode;
        // Removed by the user: the add-in ends its button itself.
        EXPECT_EQ(pAddin->OnDisconnection(ext_dm_UserClosed, nullptr), S_OK);
        EXPECT_FALSE(pWorld->bars().pButton->connectionPoint().hasSink());
    }
    EXPECT_TRUE(messages().empty());

    // A null application fails with E_POINTER and tells nothing.
    EXPECT_EQ(m_pAddin->OnConnection(nullptr, ext_cm_Startup, nullptr, nullptr), E_POINTER);
    EXPECT_TRUE(messages().empty());

    // The other host's application is not this add-in's host.
    fake::CHost otherHost;
    // Picks the kind that is not m_kind. Its application must be refused with E_FAIL and one
    // message, and nothing may be built on that other host.
    auto pOther = (&m_kind == &kWord ? kOutlook : kWord).makeWorld(otherHost);
    EXPECT_EQ(m_pAddin->OnConnection(pOther->application(), ext_cm_AfterStartup, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(messages(), argsOf({COfficeAddinCmdTarget::kNotHostApplicationMessage}));
    EXPECT_FALSE(otherHost.called("CommandBars.Add"));
}

TEST_P(OfficeAddinTest, EveryFailedStepOfTheBuildIsToldAndLeavesNoButton)
{
    struct Case {
        std::string strFaultCall;
        EFault eFault;
        std::vector<wxString> messages;
    };
    const COfficeSinkMessages& sink = m_kind.sinkMessages;
    // Each case makes one named call fail. Both fault kinds at the same step must give the same
    // messages. A failure at a connection step tells the sink's own message first, then the
    // add-in's generic sink-failed message.
    const std::vector<Case> cases = {
        {m_kind.pszCommandBarsCall, EFault::eFail, {COfficeAddinCmdTarget::kNoCommandBarsMessage}},
        {m_kind.pszCommandBarsCall, EFault::eNull, {COfficeAddinCmdTarget::kNoCommandBarsMessage}},
        {"CommandBars.Add", EFault::eFail, {COfficeAddinCmdTarget::kNoBarMessage}},
        {"CommandBars.Add", EFault::eNull, {COfficeAddinCmdTarget::kNoBarMessage}},
        {"Bar.Controls", EFault::eFail, {COfficeAddinCmdTarget::kNoControlsMessage}},
        {"Bar.Controls", EFault::eNull, {COfficeAddinCmdTarget::kNoControlsMessage}},
        {"Controls.Add", EFault::eFail, {COfficeAddinCmdTarget::kNoControlMessage}},
        {"Controls.Add", EFault::eNull, {COfficeAddinCmdTarget::kNoControlMessage}},
        // A failing property ends the build without a message.
        {"Button.Style", EFault::eFail, {}},
        {"Button.Tag", EFault::eFail, {}},
        {"Bar.Visible", EFault::eFail, {}},
        {"Button.FindConnectionPoint", EFault::eFail,
         {sink.pszNoConnectionPoint, COfficeAddinCmdTarget::kSinkFailedMessage}},
        {"Button.FindConnectionPoint", EFault::eNull,
         {sink.pszNoConnectionPoint, COfficeAddinCmdTarget::kSinkFailedMessage}},
        {"ConnectionPoint.Advise", EFault::eFail, {sink.pszAdviseFailed, COfficeAddinCmdTarget::kSinkFailedMessage}},
        // A host that throws is stopped at the add-in's border.
        {"Bar.Controls", EFault::eThrow, {}},
    };
    for (const Case& c : cases) {
        fake::CHost host;
        auto pWorld = m_kind.makeWorld(host);
        // The fault is set before the add-in is created, and OnConnection with ext_cm_Startup
        // builds nothing, so the fault first takes effect in OnStartupComplete.
        host.setFault(c.strFaultCall, c.eFault);
        auto pAddin = createAddinObject<IDTExtensibility2>(m_kind.clsid, IID_IDTExtensibility2);
        ASSERT_EQ(pAddin->OnConnection(pWorld->application(), ext_cm_Startup, nullptr, nullptr), S_OK);
        // Messages are cleared here so that only those from OnStartupComplete are compared.
        m_messages.m_messages.clear();
        EXPECT_EQ(pAddin->OnStartupComplete(nullptr), E_FAIL) << c.strFaultCall;
        EXPECT_EQ(messages(), c.messages) << c.strFaultCall;
        EXPECT_FALSE(pWorld->bars().pButton->connectionPoint().hasSink()) << c.strFaultCall;
        // A sink that was never connected is not disconnected at the end.
        m_messages.m_messages.clear();
        host.clearCalls();
        EXPECT_EQ(pAddin->OnBeginShutdown(nullptr), S_OK);
        EXPECT_FALSE(host.called("ConnectionPoint.Unadvise")) << c.strFaultCall;
        EXPECT_TRUE(messages().empty()) << c.strFaultCall;
    }

    // The control is no button; the button has no connection points.
    for (const IID& refused : {Office::IID_CommandBarButton, IID_IConnectionPointContainer}) {
        fake::CHost host;
        auto pWorld = m_kind.makeWorld(host);
        pWorld->bars().pButton->refuse(refused);
        auto pAddin = createAddinObject<IDTExtensibility2>(m_kind.clsid, IID_IDTExtensibility2);
        ASSERT_EQ(pAddin->OnConnection(pWorld->application(), ext_cm_Startup, nullptr, nullptr), S_OK);
        m_messages.m_messages.clear();
        EXPECT_EQ(pAddin->OnStartupComplete(nullptr), E_FAIL);
        const std::vector<wxString> expected =
            refused == Office::IID_CommandBarButton
                ? argsOf({COfficeAddinCmdTarget::kNotButtonMessage})
                : argsOf({sink.pszNoContainer, COfficeAddinCmdTarget::kSinkFailedMessage});
        EXPECT_EQ(messages(), expected);
    }

    // Without a connected application.
    m_messages.m_messages.clear();
    // m_pAddin has had no OnConnection in this test, so OnStartupComplete has no application and
    // fails with kNoApplicationMessage.
    EXPECT_EQ(m_pAddin->OnStartupComplete(nullptr), E_FAIL);
    EXPECT_EQ(messages(), argsOf({COfficeAddinCmdTarget::kNoApplicationMessage}));
}

TEST_P(OfficeAddinTest, TheMessagesNameTheirSinks)
{
    const std::string strClass = &m_kind == &kWord ? "CMSWordQVButtonEventSink: " : "COutlookQVButtonEventSink: ";
    const COfficeSinkMessages& sink = m_kind.sinkMessages;
    for (const char* pszMessage :
         {sink.pszNoContainer, sink.pszNoConnectionPoint, sink.pszAdviseFailed, sink.pszUnadviseFailed})
        EXPECT_EQ(std::string(pszMessage).rfind(strClass, 0), 0u) << pszMessage;
    // The exact texts, including their embedded newlines, are fixed here.
    EXPECT_STREQ(COfficeAddinCmdTarget::kNoApplicationMessage, "m_pApp == NULL.  Invalid args.");
    EXPECT_STREQ(COfficeAddinCmdTarget::kNotButtonMessage,
                 "Failed to query QVButtonCtrlGeneric for specific \nOffice::_CommandBarButton interface type.");
    if (&m_kind == &kOutlook) {
        EXPECT_STREQ(sink.pszAdviseFailed, "COutlookQVButtonEventSink: ConnectionPoint->Advise \nfailed.");
        EXPECT_STREQ(sink.pszUnadviseFailed, "COutlookQVButtonEventSink: ConnectionPoint->Unadvise \nfailed.");
    } else {
        EXPECT_STREQ(sink.pszNoContainer, "CMSWordQVButtonEventSink: Failed to retrieve IConnectionPointContainer.");
    }
}

TEST_P(OfficeAddinTest, AFailedDisconnectionIsToldAndTheSinkIgnoresLaterClicks)
{
    // A reader is registered, so an empty starts() below shows that the click was ignored rather
    // than failing to find a reader.
    registerReader();
    ASSERT_EQ(m_pAddin->OnConnection(m_pWorld->application(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
    ASSERT_TRUE(connected());
    // A failing Unadvise still lets OnBeginShutdown return S_OK, but the failure is told with the
    // sink's own message.
    m_host.setFault("ConnectionPoint.Unadvise", EFault::eFail);
    EXPECT_EQ(m_pAddin->OnBeginShutdown(nullptr), S_OK);
    EXPECT_EQ(messages(), argsOf({m_kind.sinkMessages.pszUnadviseFailed}));

    // The host still holds the sink: a click reaches it and changes nothing.
    ASSERT_TRUE(connected());
    m_host.clearCalls();
    m_messages.m_messages.clear();
    bool bCancel = false;
    // The sink the host still holds receives the click and must make no host calls, tell nothing
    // and start nothing.
    EXPECT_EQ(m_pWorld->bars().pButton->click(&bCancel), S_OK);
    EXPECT_TRUE(m_host.calls().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(starts().empty());
    // The sink stays in the fake connection point because Unadvise failed, so the test removes it
    // by hand.
    m_pWorld->bars().pButton->connectionPoint().dropSink();
}

TEST_P(OfficeAddinTest, TheAddInsLastReleaseEndsWhatIsLeft)
{
    ASSERT_EQ(m_pAddin->OnConnection(m_pWorld->application(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
    ASSERT_TRUE(connected());
    // The host shuts down without telling the add-in first.
    EXPECT_EQ(m_pAddin->OnDisconnection(ext_dm_HostShutdown, nullptr), S_OK);
    EXPECT_TRUE(connected()) << "at the host's shutdown, OnBeginShutdown has done the ending";
    // Dropping the last reference to the add-in must disconnect the sink still left.
    m_pAddin.reset();
    EXPECT_FALSE(connected());
    EXPECT_TRUE(messages().empty());
}

TEST_P(OfficeAddinTest, TheHostsAutomationSideOfTheConnectionIsNotOffered)
{
    DISPID dispId = 0;
    // The IDTExtensibility2 object's own IDispatch methods and OnAddInsUpdate all answer
    // E_NOTIMPL.
    EXPECT_EQ(m_pAddin->GetIDsOfNames(u"OnConnection", &dispId), E_NOTIMPL);
    EXPECT_EQ(m_pAddin->Invoke(1, {}, nullptr), E_NOTIMPL);
    unsigned nCount = 0;
    EXPECT_EQ(m_pAddin->GetTypeInfoCount(&nCount), E_NOTIMPL);
    EXPECT_EQ(m_pAddin->OnAddInsUpdate(nullptr), E_NOTIMPL);
    // Its own dispinterface answers.
    EXPECT_TRUE(queryInterface<IDispatch>(m_pAddin.get(), m_kind.ownDispInterface));
}

// The name generator appends pszName, so each test is reported once for Word and once for Outlook.
INSTANTIATE_TEST_SUITE_P(Hosts, OfficeAddinTest, ::testing::Values(&kWord, &kOutlook),
                         [](const ::testing::TestParamInfo<const CHostKind*>& info) { return info.param->pszName; });
