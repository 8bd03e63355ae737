// A host as the browser, Word or Outlook is one: it knows the add-in only
// by its ProgID, finds the class id and the library in the user's classes
// root, loads the library and calls its entry points; it links none of
// the add-in's code and no toolkit. The reader is a stand-in that reports
// how it was started, except in the end-to-end test, which starts the real
// reader (once it is built) under this test's X display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestTime.h"
#include "addin/QuorvelCOMServer.h"
#include "common/XmlTestReader.h"
#include "fakes/FakeBrowser.h"
#include "fakes/FakeOutlook.h"
#include "fakes/FakeWord.h"

namespace {
using Clock = std::chrono::steady_clock;

// The classes-root group that holds the reader's open command; registerReader writes it, and the
// end-to-end test looks for it after the reader registers itself.
const char* const kOpenCommandGroup = "Quorvel.Document/shell/open/command";
// The interface asked of the class factory when a test creates the GenericUtils object.
const IID kIID_IGenericUtils = guidOf("{500A3B99-0AEC-4AD3-A317-1AA24F8DE24D}");

// A file that cannot be opened reads as an empty string, so callers compare content rather than
// check for errors.
std::string readFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Checks existence only, through access with F_OK; permissions are not checked.
bool fileExists(const std::string& strPath) { return ::access(strPath.c_str(), F_OK) == 0; }

// Waiting for another process: a generous bound (scaled), not a timing
// check.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    // done is polled every 20 ms. The result is true as soon as done holds, and false once the
    // scaled deadline has passed with done still false.
    const auto deadline = Clock::now() + qvtest::scaled(limit);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Each line starting with "arg=" gives one argument, in order; for example "arg=--clipboard"
// yields "--clipboard". Other lines are skipped.
std::vector<std::string> argumentsIn(const std::string& report)
{
    std::vector<std::string> args;
    std::istringstream lines(report);
    for (std::string strLine; std::getline(lines, strLine);) {
        if (strLine.rfind("arg=", 0) == 0)
            args.push_back(strLine.substr(4));
    }
    return args;
}

// The value of a key in the classes root, read as a host reads it: the
// group line (backslashes escape), then its "@=" line.
std::string storeValue(const std::string& strStore, const std::string& strGroup)
{
    std::istringstream lines(strStore);
    bool bInGroup = false;
    for (std::string strLine; std::getline(lines, strLine);) {
        // A group line "[...]": its name runs up to the first ']', and each backslash is dropped
        // so that the character after it is taken literally.
        if (!strLine.empty() && strLine[0] == '[') {
            std::string strName;
            for (size_t i = 1; i < strLine.size() && strLine[i] != ']'; ++i) {
                if (strLine[i] == '\\')
                    ++i;
                strName += strLine[i];
            }
            // Any other group ends the current one, so only "@=" lines under the matching group
            // count.
            bInGroup = strName == strGroup;
        } else if (bInGroup && strLine.rfind("@=", 0) == 0) {
            // The value comes back as stored, quotes and escapes included. A missing group or
            // value gives an empty string.
            return strLine.substr(2);
        }
    }
    return std::string();
}

// The loaded library and its entry points.
class CAddinLibrary {
public:
    // RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps the library's symbols away from
    // libraries loaded later.
    explicit CAddinLibrary(const std::string& strPath) : m_pHandle(::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_pHandle)
            return;
        // The four entry points of an in-process server library; a missing one leaves its pointer
        // null and makes loaded() false.
        getClassObject = reinterpret_cast<PFN_DllGetClassObject>(::dlsym(m_pHandle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(::dlsym(m_pHandle, "DllCanUnloadNow"));
        registerServer = reinterpret_cast<PFN_DllRegisterServer>(::dlsym(m_pHandle, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<PFN_DllUnregisterServer>(::dlsym(m_pHandle, "DllUnregisterServer"));
    }
    ~CAddinLibrary()
    {
        // Closing drops only this handle's reference; the library stays mapped while another
        // handle holds it.
        if (m_pHandle)
            ::dlclose(m_pHandle);
    }
    bool loaded() const { return m_pHandle && getClassObject && canUnloadNow && registerServer && unregisterServer; }

    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
    PFN_DllRegisterServer registerServer = nullptr;
    PFN_DllUnregisterServer unregisterServer = nullptr;

private:
    void* m_pHandle;
};

// Each test runs in a fresh temporary root with its own home and runtime directory, so the
// classes-root store and exported mails live only there.
class AddinHostTest : public ::testing::Test {
protected:
    AddinHostTest()
    {
        char szTemplate[] = "/tmp/qv-addin-host-XXXXXX";
        m_strRoot = ::mkdtemp(szTemplate);
        // Each variable is saved before it is overridden, so the destructor can restore it, or
        // unset it if it was not set before. The report path set last is where the started program
        // records its arguments for startedWith.
        for (const char* pszName : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "QV_STANDIN_REPORT"}) {
            const char* pszOld = std::getenv(pszName);
            m_saved.emplace_back(pszName, pszOld ? std::make_optional<std::string>(pszOld) : std::nullopt);
        }
        ::mkdir(home().c_str(), 0700);
        ::mkdir(runtimeDir().c_str(), 0700);
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home() + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home() + "/.local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir().c_str(), 1);
        ::setenv("QV_STANDIN_REPORT", report().c_str(), 1);
    }
    ~AddinHostTest() override
    {
        // Restores the saved environment, unsetting variables that had no value.
        for (const auto& [strName, value] : m_saved) {
            if (value)
                ::setenv(strName.c_str(), value->c_str(), 1);
            else
                ::unsetenv(strName.c_str());
        }
        // Removes the whole temporary tree. The live-object check then requires every fake host
        // object to have been released by both the add-in and the test.
        const std::string strCommand = "rm -rf '" + m_strRoot + "'";
        EXPECT_EQ(std::system(strCommand.c_str()), 0);
        EXPECT_EQ(fake::liveObjects(), 0) << "the add-in kept a reference to a host object";
    }

    std::string home() const { return m_strRoot + "/home"; }
    std::string runtimeDir() const { return m_strRoot + "/runtime"; }
    std::string report() const { return m_strRoot + "/report.txt"; }
    // installAddin and registerReader write this store, and createObject reads it.
    std::string storePath() const { return home() + "/.config/velmodata/classes-root.conf"; }
    // The Outlook button test expects this path as the started program's last argument.
    std::string exportFile() const { return home() + "/.local/share/Quorvel/Outlook/outlook_mail_items.email_xml"; }

    // What an installer does: load the library by its path, let it register
    // its classes, unload it.
    void installAddin()
    {
        // The library is unloaded again when library leaves scope, so createObject later loads it
        // afresh from its registered path.
        CAddinLibrary library(QV_ADDIN_LIBRARY);
        ASSERT_TRUE(library.loaded()) << ::dlerror();
        // A failed ASSERT here ends only installAddin; the calling test carries on.
        ASSERT_EQ(library.registerServer(), S_OK);
    }

    // The reader's registration, as its own library writes it.
    void registerReader(const std::string& strProgram)
    {
        ::mkdir((home() + "/.config").c_str(), 0700);
        ::mkdir((home() + "/.config/velmodata").c_str(), 0700);
        // Appends, keeping the classes the add-in registered. For the program /p the line written
        // is @="\"/p\" \"%1\"".
        std::ofstream store(storePath(), std::ios::app);
        store << "[" << kOpenCommandGroup << "]\n@=\"\\\"" << strProgram << "\\\" \\\"%1\\\"\"\n";
    }

    // Creates an object the way the platform does for a host: ProgID ->
    // class id -> library -> entry point -> class factory.
    template <class I>
    CComPtr<I> createObject(const std::string& strProgId, const IID& riid)
    {
        // The ProgID's CLSID value is parsed into clsid; the same text then finds the library path
        // under CLSID/<id>/InprocServer32.
        const std::string strStore = readFile(storePath());
        GUID clsid{};
        const std::string strClsid = storeValue(strStore, strProgId + "/CLSID");
        EXPECT_TRUE(parseGuid(strClsid.c_str(), strClsid.size(), &clsid)) << strProgId;
        const std::string strLibrary = storeValue(strStore, "CLSID/" + strClsid + "/InprocServer32");
        EXPECT_FALSE(strLibrary.empty());
        // The library is loaded once per test and kept, so every object shares it and unloadAddin
        // can ask whether it may go.
        if (!m_pLibrary) {
            m_pLibrary = std::make_unique<CAddinLibrary>(strLibrary);
            EXPECT_TRUE(m_pLibrary->loaded()) << ::dlerror();
        }
        CComPtr<IClassFactory> pFactory;
        CComPtr<I> pObject;
        // Any failure along the way is recorded as a test failure and yields an empty pointer,
        // which callers check.
        if (m_pLibrary->loaded() && m_pLibrary->getClassObject(&clsid, &IID_IClassFactory, pFactory.putVoid()) == S_OK) {
            EXPECT_EQ(pFactory->CreateInstance(nullptr, riid, pObject.putVoid()), S_OK);
        }
        return pObject;
    }

    // Unloads the library once it agrees to be unloaded.
    void unloadAddin()
    {
        ASSERT_TRUE(m_pLibrary);
        // canUnloadNow must give S_OK, so the test must release every object it created
        // beforehand; reset then closes the handle.
        EXPECT_EQ(m_pLibrary->canUnloadNow(), S_OK);
        m_pLibrary.reset();
    }

    std::vector<std::string> startedWith()
    {
        // Waits up to 30 seconds, scaled, for the report file to appear, then returns the
        // arguments recorded in it.
        EXPECT_TRUE(waitUntil([this] { return fileExists(report()); }, std::chrono::seconds(30)))
            << "the reader was not started";
        return argumentsIn(readFile(report()));
    }

    std::string m_strRoot;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    // Stays null until createObject first runs.
    std::unique_ptr<CAddinLibrary> m_pLibrary;
};
}  // namespace

TEST_F(AddinHostTest, TheInstallerRegistersAndRemovesTheClasses)
{
    installAddin();
    const std::string strStore = readFile(storePath());
    for (const char* pszProgId : {"QuorvelCOMServer.GenericUtils", "QuorvelCOMServer.IExplorerCmdTarget",
                                  "QuorvelCOMServer.MSWordCmdTarget", "QuorvelCOMServer.OutlookCmdTarget"}) {
        const std::string strClsid = storeValue(strStore, std::string(pszProgId) + "/CLSID");
        // A braced GUID string is 38 characters long: 32 hex digits, 4 hyphens and 2 braces.
        EXPECT_EQ(strClsid.size(), 38u) << pszProgId;
        char resolved[PATH_MAX];
        // The store holds the library's resolved absolute path, so the build path is resolved the
        // same way before the comparison.
        ASSERT_NE(::realpath(QV_ADDIN_LIBRARY, resolved), nullptr);
        EXPECT_EQ(storeValue(strStore, "CLSID/" + strClsid + "/InprocServer32"), resolved);
        EXPECT_EQ(storeValue(strStore, "CLSID/" + strClsid + "/ProgID"), pszProgId);
    }

    CAddinLibrary library(QV_ADDIN_LIBRARY);
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.unregisterServer(), S_OK);
    // After unregistering, no key in the store names any of these classes.
    EXPECT_EQ(readFile(storePath()).find("QuorvelCOMServer"), std::string::npos);
}

TEST_F(AddinHostTest, AScriptStartsTheReaderOnTheClipboard)
{
    installAddin();
    auto pScript = createObject<IDispatch>("QuorvelCOMServer.GenericUtils", kIID_IGenericUtils);
    ASSERT_TRUE(pScript);
    // While the script object lives, the library refuses to unload.
    EXPECT_EQ(m_pLibrary->canUnloadNow(), S_FALSE);

    // Not registered yet: the add-in tells the user (on this desktop
    // through the standard error stream) and gives FALSE.
    DISPID dispId = 0;
    ASSERT_EQ(pScript->GetIDsOfNames(u"startQuorvelFromClipboard", &dispId), S_OK);
    CVariant result;
    ::testing::internal::CaptureStderr();
    // No open command is registered yet, so the call itself succeeds but returns false and reports
    // the missing key on standard error.
    EXPECT_EQ(pScript->Invoke(dispId, {}, &result), S_OK);
    const std::string strErrors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.boolValue());
    EXPECT_NE(strErrors.find("Failed to query key information in Registry for Quorvel."), std::string::npos)
        << strErrors;

    registerReader(QV_STANDIN_READER);
    // With the open command registered, the same call returns true and starts the registered
    // program with the clipboard options.
    EXPECT_EQ(pScript->Invoke(dispId, {}, &result), S_OK);
    EXPECT_TRUE(result.boolValue());
    EXPECT_EQ(startedWith(),
              (std::vector<std::string>{QV_STANDIN_READER, "--clipboard", "--clear-clipboard", "--external-app"}));

    // The object is released before unloadAddin, which requires canUnloadNow to give S_OK.
    pScript.reset();
    unloadAddin();
}

// Hosts often end without unloading their add-ins: the module still ends
// the toolkit it started, before the toolkit's own objects are destroyed,
// and the process exits cleanly (in a checking build: with no leak).
TEST_F(AddinHostTest, AHostThatEndsWithTheAddInLoadedExitsCleanly)
{
    installAddin();
    // The block runs in a child process; exit codes 3 and 4 name the step that failed, and the
    // regex is matched against the child's standard error. The inner scope releases the script
    // object, and the RTLD_NOLOAD dlopen adds a reference to the already loaded library. Resetting
    // m_pLibrary therefore leaves it loaded, and std::exit tears it down at process end.
    EXPECT_EXIT(
        {
            {
                auto pScript = createObject<IDispatch>("QuorvelCOMServer.GenericUtils", kIID_IGenericUtils);
                DISPID dispId = 0;
                CVariant result;
                if (!pScript || pScript->GetIDsOfNames(u"startQuorvelFromClipboard", &dispId) != S_OK ||
                    pScript->Invoke(dispId, {}, &result) != S_OK)
                    std::_Exit(3);
            }
            // A second reference keeps the library loaded to the end.
            if (!::dlopen(QV_ADDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD))
                std::_Exit(4);
            m_pLibrary.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Failed to query key information in Registry for Quorvel");
}

TEST_F(AddinHostTest, TheBrowsersButtonStartsTheReader)
{
    installAddin();
    registerReader(QV_STANDIN_READER);
    fake::CHost host;
    {
        fake::CBrowser browser(host);
        auto pSited = createObject<IObjectWithSite>("QuorvelCOMServer.IExplorerCmdTarget", IID_IObjectWithSite);
        ASSERT_TRUE(pSited);
        // The add-in is sited on the fake browser's site object, through which it reaches the
        // page.
        ASSERT_EQ(pSited->SetSite(browser.pSite->unknown()), S_OK);
        auto pTarget = queryInterface<IOleCommandTarget>(pSited.get(), IID_IOleCommandTarget);
        ASSERT_TRUE(pTarget);
        // Exec with no command group and zero ids must start the program with the clipboard
        // options and call execCommand on the fake document.
        EXPECT_EQ(pTarget->Exec(nullptr, 0, 0, nullptr, nullptr), S_OK);
        EXPECT_EQ(startedWith(),
                  (std::vector<std::string>{QV_STANDIN_READER, "--clipboard", "--clear-clipboard", "--external-app"}));
        EXPECT_TRUE(host.called("Document.execCommand"));
        // Clearing the site before the fakes leave scope is what the fixture's live-object check
        // needs.
        EXPECT_EQ(pSited->SetSite(nullptr), S_OK);
    }
    unloadAddin();
}

TEST_F(AddinHostTest, WordsButtonStartsTheReader)
{
    installAddin();
    registerReader(QV_STANDIN_READER);
    fake::CHost host;
    {
        fake::CWord word(host);
        auto pAddin = createObject<IDTExtensibility2>("QuorvelCOMServer.MSWordCmdTarget", IID_IDTExtensibility2);
        ASSERT_TRUE(pAddin);
        // The startup sequence of a host that loads the add-in as it starts: OnConnection with
        // ext_cm_Startup, then OnStartupComplete.
        ASSERT_EQ(pAddin->OnConnection(word.pApplication->dispatch(), ext_cm_Startup, nullptr, nullptr), S_OK);
        ASSERT_EQ(pAddin->OnStartupComplete(nullptr), S_OK);
        bool bCancel = false;
        // The click goes through the button's connection point to whatever sink the add-in
        // advised; S_OK means a sink received it.
        EXPECT_EQ(word.bars.pButton->click(&bCancel), S_OK);
        EXPECT_EQ(startedWith(),
                  (std::vector<std::string>{QV_STANDIN_READER, "--clipboard", "--clear-clipboard", "--external-app"}));
        // The order of a host that is ending: OnBeginShutdown, then OnDisconnection.
        EXPECT_EQ(pAddin->OnBeginShutdown(nullptr), S_OK);
        EXPECT_EQ(pAddin->OnDisconnection(ext_dm_HostShutdown, nullptr), S_OK);
    }
    unloadAddin();
}

TEST_F(AddinHostTest, OutlooksButtonExportsTheMailsAndStartsTheReaderOnThem)
{
    installAddin();
    registerReader(QV_STANDIN_READER);
    fake::CHost host;
    {
        fake::COutlook outlook(host);
        fake::CMailData data;
        data.strSubject = u"Minutes";
        // One selected mail with the subject "Minutes" and one text attachment.
        outlook.addMail(data)->addAttachment(u"minutes.txt", "The minutes.");
        auto pAddin = createObject<IDTExtensibility2>("QuorvelCOMServer.OutlookCmdTarget", IID_IDTExtensibility2);
        ASSERT_TRUE(pAddin);
        // ext_cm_AfterStartup connects an already running host, so no OnStartupComplete follows.
        ASSERT_EQ(pAddin->OnConnection(outlook.pApplication->dispatch(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
        bool bCancel = false;
        EXPECT_EQ(outlook.bars.pButton->click(&bCancel), S_OK);
        // Here the program gets only --external-app and the export path, not the clipboard
        // options.
        EXPECT_EQ(startedWith(), (std::vector<std::string>{QV_STANDIN_READER, "--external-app", exportFile()}));

        const CXmlTestDocument document = parseXmlForTest(readFile(exportFile()));
        ASSERT_TRUE(document.m_bOk) << document.m_strError;
        EXPECT_EQ(checkMailXmlStructure(document.m_root), "");
        // The export root holds a version element and then one mail_item, so index 1 is the mail.
        ASSERT_EQ(document.m_root.childNames(), (std::vector<std::string>{"version", "mail_item"}));
        const CXmlTestElement& mail = document.m_root.m_children[1];
        EXPECT_EQ(mail.child("subject")->m_strText, "Minutes");
        // The text of each attachment element is the path of a saved copy, whose content must
        // equal the attachment's.
        const std::string strCopy = mail.child("attachments")->m_children.at(0).m_strText;
        EXPECT_EQ(readFile(strCopy), "The minutes.");
        EXPECT_EQ(pAddin->OnDisconnection(ext_dm_UserClosed, nullptr), S_OK);
    }
    unloadAddin();
}

// The whole road with the real reader: it registers itself, the Outlook
// button exports a mail and starts it, and the reader reads the export
// (its e-mail import empties the export folder when it is done).
TEST_F(AddinHostTest, TheRealReaderOpensTheMailsTheButtonExported)
{
    const std::string strReader = QV_READER_PROGRAM;
    if (!fileExists(strReader))
        GTEST_SKIP() << "the reader program " << strReader
                     << " is not built yet: the end-to-end start runs once it exists";

    // A mark in the environment finds the readers this test started.
    const std::string strMark = "QV_ADDIN_E2E_MARK=" + m_strRoot;
    ::setenv("QV_ADDIN_E2E_MARK", m_strRoot.c_str(), 1);
    // Every process this test starts inherits QV_ADDIN_E2E_MARK with this test's root. The lambda
    // scans /proc and kills each process whose environment holds that entry.
    auto endOurReaders = [&strMark] {
        DIR* pProc = ::opendir("/proc");
        while (const dirent* pEntry = pProc ? ::readdir(pProc) : nullptr) {
            const pid_t pid = static_cast<pid_t>(std::atoi(pEntry->d_name));
            // Non-numeric /proc entries give 0 and are skipped, as is this process, which carries
            // the mark too.
            if (pid <= 0 || pid == ::getpid())
                continue;
            const std::string strEnvironment = readFile("/proc/" + std::string(pEntry->d_name) + "/environ");
            // environ separates its entries with NUL bytes, so the mark is matched together with
            // its trailing NUL and a longer value with the same prefix does not match.
            if (strEnvironment.find(strMark + '\0') != std::string::npos ||
                strEnvironment.compare(0, strMark.size() + 1, strMark + '\0') == 0)
                ::kill(pid, SIGKILL);
        }
        if (pProc)
            ::closedir(pProc);
    };

    // The reader registers its document types, as at its first start.
    const pid_t registration = ::fork();
    // In the child, standard input comes from /dev/null and the reader then replaces the child;
    // exit code 127 means exec failed.
    if (registration == 0) {
        const int nNull = ::open("/dev/null", O_RDWR);
        ::dup2(nNull, 0);
        ::execl(strReader.c_str(), strReader.c_str(), "--register-shell-file-types", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int nStatus = 0;
    // waitpid with WNOHANG reaps the child once it has ended; if it has not ended within 120
    // scaled seconds, it is killed instead.
    const bool bRegistered = waitUntil([&] { return ::waitpid(registration, &nStatus, WNOHANG) == registration; },
                                       std::chrono::seconds(120));
    if (!bRegistered)
        ::kill(registration, SIGKILL);
    ASSERT_TRUE(bRegistered) << "the reader's registration did not end";
    // The registration must have written an open command into the store before the add-in is
    // installed.
    ASSERT_NE(storeValue(readFile(storePath()), kOpenCommandGroup), "") << "the reader registered no open command";

    installAddin();
    fake::CHost host;
    {
        fake::COutlook outlook(host);
        fake::CMailData data;
        data.strSubject = u"Read me";
        data.strBody = u"A short mail for the reader.";
        outlook.addMail(data)->addAttachment(u"notes.txt", "Some notes.");
        auto pAddin = createObject<IDTExtensibility2>("QuorvelCOMServer.OutlookCmdTarget", IID_IDTExtensibility2);
        ASSERT_TRUE(pAddin);
        ASSERT_EQ(pAddin->OnConnection(outlook.pApplication->dispatch(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
        bool bCancel = false;
        EXPECT_EQ(outlook.bars.pButton->click(&bCancel), S_OK);
        // The export is checked straight after the click, before the reader can remove it.
        ASSERT_TRUE(fileExists(exportFile())) << "the export was not written";
        // The reader's mail import empties the export folder, so the file disappearing shows the
        // mails were read.
        const bool bRead = waitUntil([this] { return !fileExists(exportFile()); }, std::chrono::seconds(120));
        // Readers are ended before the result is checked, so none outlives the test even when it
        // fails.
        endOurReaders();
        EXPECT_TRUE(bRead) << "the reader did not read the exported mails";
        EXPECT_EQ(pAddin->OnDisconnection(ext_dm_UserClosed, nullptr), S_OK);
    }
    unloadAddin();
    ::unsetenv("QV_ADDIN_E2E_MARK");
}
