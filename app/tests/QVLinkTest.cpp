// The single-instance link's conversation as the running program holds
// it (no socket: the toolkit's callbacks are called as it calls them),
// its bounds, and the private folder of its socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filefn.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "XdgTestHome.h"
#include "app/AppOsSpecific.h"
#include "app/QVClient.h"
#include "app/QVCommandEvent.h"
#include "app/QVConnection.h"
#include "app/QVLink.h"

namespace {

// Records the command lines queued to it.
class CRecordingHandler : public wxEvtHandler {
public:
    CRecordingHandler() { Bind(EVT_QV_COMMAND, [this](CQVCommandEvent& event) { m_commandLines.push_back(event.m_arrArgs); }); }
    std::vector<wxArrayString> m_commandLines;
};

// Counts the raise requests.
class CRecordingOs : public CAppOsSpecificBase {
public:
    wxString getAppDirPath() override { return "/opt/reader"; }
    bool setSystemOptions() override { return true; }
    bool registerShellFileTypes() override { return true; }
    bool moveToForeground() override
    {
        ++m_nRaised;
        return true;
    }
    bool bringServerToForeground(wxConnectionBase*) override { return true; }
    int m_nRaised = 0;
};

// A connection made here has no socket: it is never taken for connected
// when it goes (the toolkit would say goodbye on the missing socket).
struct CUnconnectedDelete {
    void operator()(CQVConnection* pConnection) const
    {
        pConnection->SetConnected(false);
        delete pConnection;
    }
};

class QVConnectionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_pConnection.reset(new CQVConnection);
        m_pConnection->setEventHandler(&m_handler);
        m_pConnection->setAppOsSpecific(&m_os);
    }

    // A poke as the toolkit delivers a text poke: UTF-8 with its NUL.
    void poke(const char* pszItem, const std::string& text, wxIPCFormat format = wxIPC_UTF8TEXT)
    {
        const std::string bytes = text + '\0';
        EXPECT_TRUE(m_pConnection->OnPoke(CQVLink::kTopic, pszItem, bytes.data(), bytes.size(), format));
    }
    std::vector<wxArrayString> delivered()
    {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        return m_handler.m_commandLines;
    }

    CRecordingHandler m_handler;
    CRecordingOs m_os;
    std::unique_ptr<CQVConnection, CUnconnectedDelete> m_pConnection;
};

wxArrayString texts(std::initializer_list<const char*> list)
{
    wxArrayString arr;
    for (const char* psz : list)
        arr.Add(wxString::FromUTF8(psz));
    return arr;
}

}  // namespace

// Three values and the end give one event with exactly the three texts,
// whatever count was poked.
TEST_F(QVConnectionTest, TheEndQueuesOneCommandLineWithTheValuesCollected)
{
    poke(CQVLink::kArgsCountItem, "7");
    poke(CQVLink::kArgsValueItem, "/opt/reader/Quorvel6");
    poke(CQVLink::kArgsValueItem, "-e");
    poke(CQVLink::kArgsValueItem, "/home/jürgen/Bücher/Roman.txt");
    EXPECT_TRUE(delivered().empty()) << "nothing goes before the end";
    poke(CQVLink::kArgsDoneItem, CQVLink::kArgsDoneData);
    const std::vector<wxArrayString> commandLines = delivered();
    ASSERT_EQ(commandLines.size(), 1u);
    EXPECT_EQ(commandLines[0], texts({"/opt/reader/Quorvel6", "-e", "/home/jürgen/Bücher/Roman.txt"}));
    EXPECT_EQ(m_pConnection->getArgsCount(), 7u);
}

TEST_F(QVConnectionTest, TheOldTextFormatAndUnknownItemsAreTakenAsTheyCome)
{
    poke(CQVLink::kArgsValueItem, "prog", wxIPC_TEXT);
    poke("QV_Unknown", "x");
    poke(CQVLink::kArgsDoneItem, "dummy_arg", wxIPC_TEXT);
    const std::vector<wxArrayString> commandLines = delivered();
    ASSERT_EQ(commandLines.size(), 1u);
    EXPECT_EQ(commandLines[0], texts({"prog"}));
}

TEST_F(QVConnectionTest, TheRaiseRequestIsAPokeTheRunningProgramActsOn)
{
    poke(CQVLink::kServerToForegroundItem, "1");
    EXPECT_EQ(m_os.m_nRaised, 1);
    EXPECT_TRUE(delivered().empty());
}

// The window request is answered with a fixed token: no handle or address
// of the running program leaves it.
TEST_F(QVConnectionTest, TheWindowRequestIsAnsweredWithAFixedToken)
{
    size_t nSize = 0;
    const void* pReply = m_pConnection->OnRequest(CQVLink::kTopic, CQVLink::kServerMainFrameItem, &nSize, wxIPC_TEXT);
    ASSERT_NE(pReply, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(pReply), nSize), std::string("1", 2));
    EXPECT_EQ(m_pConnection->OnRequest(CQVLink::kTopic, "QV_Other", &nSize, wxIPC_TEXT), nullptr);
    // Without a window there is nothing to bring forward.
    m_pConnection->setEventHandler(nullptr);
    EXPECT_EQ(m_pConnection->OnRequest(CQVLink::kTopic, CQVLink::kServerMainFrameItem, &nSize, wxIPC_TEXT), nullptr);
}

// A hand-over that breaks a bound is refused as a whole: nothing of it is
// acted on.
TEST_F(QVConnectionTest, AHandOverBreakingABoundIsRefused)
{
    struct {
        const char* m_pszName;
        std::function<void(QVConnectionTest&)> m_send;
    } const kCases[] = {
        {"one value too many",
         [](QVConnectionTest& t) {
             for (size_t n = 0; n <= CQVLink::kMaxArguments; ++n)
                 t.poke(CQVLink::kArgsValueItem, "v" + std::to_string(n));
         }},
        {"a value too long",
         [](QVConnectionTest& t) {
             t.poke(CQVLink::kArgsValueItem, "prog");
             t.poke(CQVLink::kArgsValueItem, std::string(CQVLink::kMaxArgumentLength + 1, 'a'));
         }},
        {"a value that is not UTF-8",
         [](QVConnectionTest& t) { t.poke(CQVLink::kArgsValueItem, std::string("caf\xe9.txt")); }},
        {"a value that is not text",
         [](QVConnectionTest& t) { t.poke(CQVLink::kArgsValueItem, "prog", wxIPC_PRIVATE); }},
    };
    for (const auto& c : kCases) {
        SetUp();
        m_handler.m_commandLines.clear();
        c.m_send(*this);
        // Values after the refusal do not revive it.
        poke(CQVLink::kArgsValueItem, "more");
        poke(CQVLink::kArgsDoneItem, CQVLink::kArgsDoneData);
        EXPECT_TRUE(m_pConnection->isRefused()) << c.m_pszName;
        EXPECT_TRUE(delivered().empty()) << c.m_pszName;
    }
    // The largest command line the link carries goes through.
    SetUp();
    m_handler.m_commandLines.clear();
    for (size_t n = 0; n < CQVLink::kMaxArguments; ++n)
        poke(CQVLink::kArgsValueItem, std::string(CQVLink::kMaxArgumentLength, 'a' + n % 26));
    poke(CQVLink::kArgsDoneItem, CQVLink::kArgsDoneData);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(m_handler.m_commandLines[0].size(), CQVLink::kMaxArguments);
}

TEST_F(QVConnectionTest, AHandlerThatIsGoneGetsNothing)
{
    auto pHandler = std::make_unique<CRecordingHandler>();
    m_pConnection->setEventHandler(pHandler.get());
    pHandler.reset();
    poke(CQVLink::kArgsValueItem, "prog");
    poke(CQVLink::kArgsDoneItem, CQVLink::kArgsDoneData);
    EXPECT_TRUE(delivered().empty());
}

TEST_F(QVConnectionTest, ThePeersDisconnectLeavesTheConnectionToItsOwner)
{
    EXPECT_TRUE(m_pConnection->OnDisconnect());
    EXPECT_TRUE(m_pConnection->isPeerGone());
    // Still usable: the owner deletes it.
    poke(CQVLink::kArgsValueItem, "prog");
    EXPECT_EQ(m_pConnection->getArgsValues(), texts({"prog"}));
    m_pConnection->reset();
    EXPECT_TRUE(m_pConnection->getArgsValues().empty());
    EXPECT_EQ(m_pConnection->getArgsCount(), 0u);
}

TEST(QVLinkTextTest, TextIsReadUpToItsFirstNul)
{
    wxString strText;
    EXPECT_TRUE(CQVConnection::textOfData("abc", 3, wxIPC_UTF8TEXT, strText));
    EXPECT_EQ(strText, "abc");
    EXPECT_TRUE(CQVConnection::textOfData("ab\0cd", 5, wxIPC_TEXT, strText));
    EXPECT_EQ(strText, "ab");
    EXPECT_TRUE(CQVConnection::textOfData("", 0, wxIPC_TEXT, strText));
    EXPECT_EQ(strText, "");
    EXPECT_TRUE(CQVConnection::textOfData(nullptr, 0, wxIPC_UTF8TEXT, strText));
    EXPECT_FALSE(CQVConnection::textOfData("ab", 2, wxIPC_UNICODETEXT, strText));
    EXPECT_FALSE(CQVConnection::textOfData("\xff\xfe", 2, wxIPC_UTF8TEXT, strText));
}

TEST(QVCommandEventTest, ACloneSharesNoTextWithTheOriginal)
{
    CQVCommandEvent event;
    event.m_arrArgs = texts({"prog", "a file.txt"});
    event.m_strText = "text";
    std::unique_ptr<wxEvent> pClone(event.Clone());
    auto* pCopy = static_cast<CQVCommandEvent*>(pClone.get());
    EXPECT_EQ(pCopy->GetEventType(), EVT_QV_COMMAND);
    EXPECT_EQ(pCopy->GetId(), 0);
    EXPECT_EQ(pCopy->m_arrArgs, event.m_arrArgs);
    EXPECT_NE(pCopy->m_arrArgs[1].wx_str(), event.m_arrArgs[1].wx_str());
    EXPECT_EQ(pCopy->m_strText, "text");
    pCopy->reset();
    EXPECT_TRUE(pCopy->m_arrArgs.empty());
    EXPECT_TRUE(pCopy->m_strText.empty());
}

TEST(QVHandOverTest, OnlyACommandLineThatFitsTheLinkIsSent)
{
    EXPECT_TRUE(CQVHandOver::fitsLink(texts({"prog", "-e", "file.txt"})));
    EXPECT_FALSE(CQVHandOver::fitsLink(wxArrayString()));
    wxArrayString arrMany;
    for (size_t n = 0; n <= CQVLink::kMaxArguments; ++n)
        arrMany.Add("x");
    EXPECT_FALSE(CQVHandOver::fitsLink(arrMany));
    arrMany.RemoveAt(0);
    EXPECT_TRUE(CQVHandOver::fitsLink(arrMany));
    EXPECT_TRUE(CQVHandOver::fitsLink(texts({"prog", std::string(CQVLink::kMaxArgumentLength, 'a').c_str()})));
    EXPECT_FALSE(CQVHandOver::fitsLink(texts({"prog", std::string(CQVLink::kMaxArgumentLength + 1, 'a').c_str()})));
}

// The socket lies in a folder of the user's that no one else may enter.
TEST(QVLinkFolderTest, TheSocketLiesInAPrivateFolderOfTheRuntimeFolder)
{
    CXdgTestHome home;
    const wxString strRuntime = home.file("run");
    ASSERT_TRUE(wxMkdir(strRuntime, 0700));
    home.setVariable("XDG_RUNTIME_DIR", strRuntime + "/");
    wxString strService;
    ASSERT_TRUE(CQVLink::getServiceName(strService));
    EXPECT_EQ(strService, strRuntime + "/Quorvel/6655");
    struct stat info;
    ASSERT_EQ(::lstat((strRuntime + "/Quorvel").fn_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder of ours that others could enter is made private.
    ASSERT_EQ(::chmod((strRuntime + "/Quorvel").fn_str(), 0755), 0);
    ASSERT_TRUE(CQVLink::getServiceName(strService));
    ASSERT_EQ(::lstat((strRuntime + "/Quorvel").fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(QVLinkFolderTest, AnUnusableRuntimeFolderGivesThePerUserFolderInTmp)
{
    CXdgTestHome home;
    const wxString strFallback = wxString::Format("/tmp/Quorvel-%lu", static_cast<unsigned long>(::geteuid()));
    const wxString strOpen = home.file("open");
    ASSERT_TRUE(wxMkdir(strOpen, 0755));
    const wxString strLong = home.file(wxString('d', 120));
    ASSERT_TRUE(wxMkdir(strLong, 0700));
    for (const wxString& strRuntime : {wxString(), wxString("relative/run"), strOpen, strLong, home.file("missing")}) {
        home.setVariable("XDG_RUNTIME_DIR", strRuntime);
        wxString strService;
        ASSERT_TRUE(CQVLink::getServiceName(strService)) << strRuntime;
        EXPECT_EQ(strService, strFallback + "/6655") << strRuntime;
    }
    struct stat info;
    ASSERT_EQ(::lstat(strFallback.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(QVLinkFolderTest, ALinkOrAFileInPlaceOfTheFolderIsRefused)
{
    CTestTempDir dir;
    const wxString strTarget = dir.file("elsewhere");
    ASSERT_TRUE(wxMkdir(strTarget, 0700));
    ASSERT_EQ(::symlink(strTarget.fn_str(), dir.file("link").fn_str()), 0);
    EXPECT_FALSE(CQVLink::makePrivateDir(dir.file("link")));
    ASSERT_TRUE(writeTestFile(dir.file("file"), "x"));
    EXPECT_FALSE(CQVLink::makePrivateDir(dir.file("file")));
    EXPECT_TRUE(CQVLink::makePrivateDir(dir.file("new")));
    EXPECT_TRUE(wxDirExists(dir.file("new")));
}

// A program that holds the link's socket but never answers (hung, or not
// ours to speak to) keeps a second start waiting no longer than the
// hand-over's time: nothing is handed over and the user is told.
TEST(QVHandOverTest, ASocketThatNeverAnswersEndsTheHandOverInItsTime)
{
    CTestTempDir dir;
    const std::string strPath(dir.file("6655").fn_str());
    const int nListener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(nListener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, strPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(nListener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(nListener, 4), 0);
    // Takes every connection and reads what comes, answering nothing.
    std::atomic<bool> bStop{false};
    std::thread silent([&] {
        std::vector<int> accepted;
        while (!bStop) {
            const int nPeer = ::accept(nListener, nullptr, nullptr);
            if (nPeer < 0)
                break;
            accepted.push_back(nPeer);
        }
        for (int nPeer : accepted)
            ::close(nPeer);
    });

    CMessageRecorder recorder;
    CRecordingOs os;
    const long lMillis = 600;
    const auto start = std::chrono::steady_clock::now();
    const CQVHandOver::eResult eResult =
        CQVHandOver::handOver(texts({"prog", "file.txt"}), os, wxString::FromUTF8(strPath.c_str()), lMillis);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_NE(eResult, CQVHandOver::eHandedOver);
    // Ten times the hand-over's time: the toolkit alone would wait ten
    // minutes.
    EXPECT_LT(elapsed, std::chrono::milliseconds(10 * lMillis));
    EXPECT_EQ(os.m_nRaised, 0);
    if (eResult == CQVHandOver::eNoServer) {
        EXPECT_EQ(recorder.lastText(), CQVHandOver::kNoServerMessage);
    }

    bStop = true;
    ::shutdown(nListener, SHUT_RDWR);
    ::close(nListener);
    silent.join();
}
