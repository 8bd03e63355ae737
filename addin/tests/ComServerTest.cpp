/*
 * Checks the in-process server's exported entry points against its four creatable classes: which
 * interfaces each object answers, which ids get a class factory, when the module may unload, what
 * the script object's two dispatch methods start, and how registration edits the class store.
 * Objects come from createAddinObject and queryInterface of the CAddinTest fixture, which also
 * records the messages shown and the programs started. registerReader puts the reader's own
 * entries in the store first. The creatableClasses table feeds both the interface test and the
 * registration test, so a class added there is checked in both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include <wx/fileconf.h>

#include "AddinTestSupport.h"
#include "addin/GenericUtils.h"
#include "addin/HostText.h"
#include "addin/QuorvelCOMServerApp.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"
#include "fakes/FakeWord.h"

using namespace QuorvelCOMServer;

namespace {
// One creatable class: its ProgID, its CLSID and the exact set of interfaces its objects must
// answer; every other id in kAllInterfaces must be refused.
struct CClassCase {
    const char* pszProgId;
    CLSID clsid;
    std::vector<IID> answered;
};

const std::vector<CClassCase>& creatableClasses()
{
    // Built on the first call and kept, so the tests share one table. Every class answers
    // IUnknown, IDispatch and its own dispatch interface, and the command targets add the
    // interfaces their hosts call them through.
    static const std::vector<CClassCase> classes = {
        {kProgIdGenericUtils, CLSID_GenericUtils, {IID_IUnknown, IID_IDispatch, DIID_IGenericUtils}},
        {kProgIdIExplorerCmdTarget, CLSID_IExplorerCmdTarget,
         {IID_IUnknown, IID_IDispatch, DIID_IIExplorerCmdTarget, IID_IOleCommandTarget, IID_IObjectWithSite}},
        {kProgIdMSWordCmdTarget, CLSID_MSWordCmdTarget,
         {IID_IUnknown, IID_IDispatch, DIID_IMSWordCmdTarget, IID_IDTExtensibility2}},
        {kProgIdOutlookCmdTarget, CLSID_OutlookCmdTarget,
         {IID_IUnknown, IID_IDispatch, DIID_IOutlookCmdTarget, IID_IDTExtensibility2}},
    };
    return classes;
}

// Every id the tests ask each object for, including ids no creatable class answers (IClassFactory,
// IConnectionPoint, the button event interface), so a class that answers too much is caught as
// well as one that answers too little.
const std::vector<IID> kAllInterfaces = {
    IID_IUnknown,           IID_IDispatch,           IID_IOleCommandTarget,  IID_IObjectWithSite,
    IID_IDTExtensibility2,  DIID_IGenericUtils,      DIID_IIExplorerCmdTarget, DIID_IMSWordCmdTarget,
    DIID_IOutlookCmdTarget, IID_IClassFactory,       IID_IConnectionPoint,   Office::DIID_CommandBarButtonEvents};

// Builds the UTF-16 text a script passes to the dispatch methods, using the add-in's own CHostText
// conversion.
std::u16string CHostTextForTest(const wxString& str) { return CHostText::toUtf16(str); }

// True only when the file exists and its permission bits are exactly owner read and write (0600);
// any group or other bit, or a missing file, gives false.
bool isPrivateFile(const wxString& strPath)
{
    struct stat info;
    return ::stat(strPath.fn_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
}

bool contains(const std::vector<IID>& iids, const IID& iid)
{
    return std::find(iids.begin(), iids.end(), iid) != iids.end();
}

class ComServerTest : public CAddinTest {
protected:
    // The resolved path of the running test executable, which registration is expected to write as
    // each class's InprocServer32 value; empty if realpath fails.
    static wxString modulePath()
    {
        char resolved[PATH_MAX];
        return ::realpath("/proc/self/exe", resolved) ? wxString(resolved) : wxString();
    }
};
}  // namespace

TEST_F(ComServerTest, EachCreatableClassIsServedWithItsInterfaces)
{
    for (const CClassCase& c : creatableClasses()) {
        CComPtr<IUnknown> pObject = createAddinObject<IUnknown>(c.clsid, IID_IUnknown);
        ASSERT_TRUE(pObject) << c.pszProgId;
        for (const IID& iid : kAllInterfaces) {
            // Every id in the table is asked for, so each refusal is checked as well as each
            // answer.
            CComPtr<IUnknown> pInterface = queryInterface<IUnknown>(pObject.get(), iid);
            EXPECT_EQ(static_cast<bool>(pInterface), contains(c.answered, iid)) << c.pszProgId << " " << guidToString(iid);
            // Every interface leads back to the one identity.
            if (pInterface) {
                EXPECT_EQ(queryInterface<IUnknown>(pInterface.get(), IID_IUnknown).get(), pObject.get());
            }
        }
    }
}

TEST_F(ComServerTest, OnlyTheFourClassesHaveFactories)
{
    // None of these names a creatable class (two event sink classes, the type library, a dispatch
    // interface and IUnknown), and each must be refused with CLASS_E_CLASSNOTAVAILABLE.
    for (const CLSID& clsid : {CLSID_MSWordQVButtonEventSink, CLSID_OutlookQVButtonEventSink, LIBID_QuorvelCOMServer,
                               DIID_IGenericUtils, IID_IUnknown}) {
        // Preset to a non-null value so the check below proves the failing call clears the out
        // pointer instead of leaving it as it was.
        void* pv = reinterpret_cast<void*>(1);
        EXPECT_EQ(DllGetClassObject(&clsid, &IID_IClassFactory, &pv), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(pv, nullptr);
    }
    void* pv = nullptr;
    // A known class asked for its factory: IDispatch is refused and IUnknown is given; then a null
    // out pointer gives E_POINTER and a null CLSID gives E_INVALIDARG.
    EXPECT_EQ(DllGetClassObject(&CLSID_GenericUtils, &IID_IDispatch, &pv), E_NOINTERFACE);
    EXPECT_EQ(DllGetClassObject(&CLSID_GenericUtils, &IID_IUnknown, &pv), S_OK);
    EXPECT_NE(pv, nullptr);
    EXPECT_EQ(DllGetClassObject(&CLSID_GenericUtils, &IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(DllGetClassObject(nullptr, &IID_IClassFactory, &pv), E_INVALIDARG);

    CComPtr<IClassFactory> pFactory;
    ASSERT_EQ(DllGetClassObject(&CLSID_GenericUtils, &IID_IClassFactory, pFactory.putVoid()), S_OK);
    CComPtr<IUnknown> pObject;
    fake::CHost host;
    fake::CWord word(host);
    // A non-null outer object asks for aggregation, which the factory refuses; any IUnknown serves
    // as that outer object, here the Word application's dispatch.
    EXPECT_EQ(pFactory->CreateInstance(word.pApplication->dispatch(), IID_IUnknown, pObject.putVoid()),
              CLASS_E_NOAGGREGATION);
    // An interface the class does not answer fails with E_NOINTERFACE; the unload check below
    // shows that neither refused request left an object counted.
    EXPECT_EQ(pFactory->CreateInstance(nullptr, IID_IConnectionPoint, pObject.putVoid()), E_NOINTERFACE);
    EXPECT_EQ(DllCanUnloadNow(), S_OK) << "a refused request leaves no object behind";
}

TEST_F(ComServerTest, TheServerStaysLoadedWhileObjectsOrFactoryLocksLive)
{
    // Asserted first so the later S_FALSE results can only come from the objects made in this
    // test.
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    auto pBrowserButton = createAddinObject<IUnknown>(CLSID_IExplorerCmdTarget, IID_IUnknown);
    auto pScript = createAddinObject<IUnknown>(CLSID_GenericUtils, IID_IUnknown);
    // Two live objects; the releases below drop them one at a time to show that either alone keeps
    // the module loaded.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);

    // Sinks made and deleted meanwhile neither lock nor unlock the server.
    {
        fake::CHost host;
        fake::CWord word(host);
        // The Word target lives only inside this block and is released at its end, so afterwards
        // only the two outer objects should count.
        auto pWord = createAddinObject<IDTExtensibility2>(CLSID_MSWordCmdTarget, IID_IDTExtensibility2);
        ASSERT_EQ(pWord->OnConnection(word.pApplication->dispatch(), ext_cm_AfterStartup, nullptr, nullptr), S_OK);
        ASSERT_EQ(pWord->OnDisconnection(ext_dm_UserClosed, nullptr), S_OK);
    }
    // With the script object released, the browser button alone must still hold the module;
    // releasing it too brings the count to zero.
    pScript.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    pBrowserButton.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    CComPtr<IClassFactory> pFactory;
    ASSERT_EQ(DllGetClassObject(&CLSID_OutlookCmdTarget, &IID_IClassFactory, pFactory.putVoid()), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK) << "holding a factory is no lock";
    // LockServer calls must pair up: one lock blocks unloading and the matching unlock allows it
    // again.
    EXPECT_EQ(pFactory->LockServer(true), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(pFactory->LockServer(false), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ComServerTest, ScriptsStartTheReaderOnTheClipboardOrOneDocument)
{
    // The script object is reached through its dispatch interface and driven only by GetIDsOfNames
    // and Invoke.
    auto pScript = createAddinObject<IDispatch>(CLSID_GenericUtils, DIID_IGenericUtils);
    DISPID clipboardId = 0, documentId = 0;
    // Name lookup ignores case: the all-capitals spelling still finds the document method, and
    // both ids must equal the kDispId constants.
    ASSERT_EQ(pScript->GetIDsOfNames(u"startQuorvelFromClipboard", &clipboardId), S_OK);
    ASSERT_EQ(pScript->GetIDsOfNames(u"STARTQUORVEL", &documentId), S_OK);
    EXPECT_EQ(clipboardId, kDispIdStartQuorvelFromClipboard);
    EXPECT_EQ(documentId, kDispIdStartQuorvel);

    // The reader never registered: its message, and FALSE.
    CVariant result;
    // With no reader registered, the call itself still returns S_OK; failure is reported in the
    // Bool result, after one message made of kKeyMessage followed by kAdviceText.
    EXPECT_EQ(pScript->Invoke(clipboardId, {}, &result), S_OK);
    EXPECT_EQ(result.type(), CVariant::EType::Bool);
    EXPECT_FALSE(result.boolValue());
    EXPECT_EQ(messages(), argsOf({wxString(CUtilities::kKeyMessage) + CUtilities::kAdviceText}));

    // registerReader returns the program path the store now names; every start below must use it
    // as its first argument.
    const wxString strProgram = registerReader();
    EXPECT_EQ(pScript->Invoke(clipboardId, {}, &result), S_OK);
    EXPECT_TRUE(result.boolValue());
    ASSERT_EQ(starts().size(), 1u);
    // The clipboard start passes exactly these three options after the program, in this order.
    EXPECT_EQ(starts()[0], argsOf({strProgram, "--clipboard", "--clear-clipboard", "--external-app"}));

    const wxString strMail = m_home.file("mails.email_xml");
    const wxString strText = m_home.file("Book One.TXT");
    writeTestFile(strMail, "<mail_items/>");
    writeTestFile(strText, "text");
    // tool.sh and folder.pdf both exist, so their refusals cannot come from a missing path: one is
    // a shell script, the other a directory with a document name.
    writeTestFile(m_home.file("tool.sh"), "#!/bin/sh\n");
    wxFileName::Mkdir(m_home.file("folder.pdf"), 0700, 0);
    struct Case {
        std::u16string strParams;
        wxString strDocument;  // empty: refused
    };
    // Accepted: an absolute path to an existing file, bare or wrapped in double quotes, which are
    // removed; a blank and an upper-case extension are kept. Refused: a bare relative name, a
    // missing file, a script, a directory, two paths, reader options, a trailing newline and the
    // empty string.
    const std::vector<Case> cases = {
        {CHostTextForTest(strMail), strMail},
        {u"\"" + CHostTextForTest(strText) + u"\"", strText},
        {u"mails.email_xml", ""},
        {CHostTextForTest(m_home.file("missing.pdf")), ""},
        {CHostTextForTest(m_home.file("tool.sh")), ""},
        {CHostTextForTest(m_home.file("folder.pdf")), ""},
        {CHostTextForTest(strMail) + u" " + CHostTextForTest(strText), ""},
        {u"--register-shell-file-types", ""},
        {u"--clipboard " + CHostTextForTest(strMail), ""},
        {CHostTextForTest(strMail) + u"\n", ""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        // Cleared each round so starts() holds only this invocation's start, or nothing for a
        // refusal.
        m_launcher.m_starts.clear();
        // The parameter text goes in as the single string argument; the Bool result must be TRUE
        // exactly when a document is expected.
        EXPECT_EQ(pScript->Invoke(documentId, {CVariant::fromString(c.strParams)}, &result), S_OK);
        EXPECT_EQ(result.boolValue(), !c.strDocument.empty()) << fake::narrow(c.strParams);
        if (!c.strDocument.empty()) {
            ASSERT_EQ(starts().size(), 1u);
            // A document start passes only --external-app and the path, never the clipboard
            // options.
            EXPECT_EQ(starts()[0], argsOf({strProgram, "--external-app", c.strDocument}));
        } else {
            EXPECT_TRUE(starts().empty()) << fake::narrow(c.strParams);
        }
    }
    // Argument errors come back as dispatch error codes, not as a FALSE result: no argument, a
    // non-string argument, and a DISPID the object does not define.
    EXPECT_EQ(pScript->Invoke(documentId, {}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(pScript->Invoke(documentId, {CVariant::fromLong(1)}, &result), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(pScript->Invoke(9, {}, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ComServerTest, RegistrationWritesEachClassAndItsRemovalRestoresTheStore)
{
    // The reader's own registration is there first.
    registerReader();
    // A byte copy of the store holding only the reader's entries, which unregistering must bring
    // back exactly.
    const std::string readerStore = readTestFile(storePath());

    ASSERT_EQ(DllRegisterServer(), S_OK);
    {
        // Reads the store file directly with environment expansion off, so values are compared as
        // written; a missing key reads as "(missing)" and so cannot match any expected value by
        // accident.
        wxFileConfig config(wxString(), wxString(), storePath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.SetExpandEnvVars(false);
        for (const CClassCase& c : creatableClasses()) {
            const wxString strClsid = guidToString(c.clsid);
            // Five entries per class, linking its ProgID and its CLSID both ways and naming this
            // executable as the server path.
            const std::vector<std::pair<wxString, wxString>> expected = {
                {wxString("/") + c.pszProgId + "/@", c.pszProgId},
                {wxString("/") + c.pszProgId + "/CLSID/@", strClsid},
                {"/CLSID/" + strClsid + "/@", c.pszProgId},
                {"/CLSID/" + strClsid + "/ProgID/@", c.pszProgId},
                {"/CLSID/" + strClsid + "/InprocServer32/@", modulePath()},
            };
            for (const auto& [strKey, strValue] : expected)
                EXPECT_EQ(config.Read(strKey, "(missing)"), strValue) << strKey;
        }
        // The reader's entries stay.
        EXPECT_TRUE(config.Read("/Quorvel.Document/shell/open/command/@", "").Contains("Quorvel6"));
    }
    // The rewritten store must still be readable and writable by its owner only.
    EXPECT_TRUE(isPrivateFile(storePath()));

    // Registering again changes nothing.
    const std::string registered = readTestFile(storePath());
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Byte-identical, so a second registration neither duplicates nor reorders entries.
    EXPECT_EQ(readTestFile(storePath()), registered);

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // Unregistering removes exactly what registration added; a second removal finds nothing to
    // remove and still succeeds.
    EXPECT_EQ(readTestFile(storePath()), readerStore);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(readTestFile(storePath()), readerStore);
}

TEST_F(ComServerTest, RegistrationFailuresAreReportedAndChangeNothing)
{
    // Removing what was never there writes no store.
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(wxFileName::Exists(storePath()));

    // The store's place is a folder: it cannot be read.
    ASSERT_TRUE(wxFileName::Mkdir(storePath(), 0700, wxPATH_MKDIR_FULL));
    // With a directory at the store's path, registering and unregistering both fail with
    // SELFREG_E_CLASS.
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    // Removes the whole velmodata folder that the Mkdir above created around the store, so the
    // next case starts from nothing.
    ASSERT_TRUE(wxFileName::Rmdir(m_home.configHome() + "/velmodata", wxPATH_RMDIR_RECURSIVE));

    // The store's folder is a file: it cannot be written.
    ASSERT_TRUE(writeTestFile(m_home.configHome() + "/velmodata", "not a folder"));
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    // The blocking file keeps its content, so the failed registration wrote nothing there.
    EXPECT_EQ(readTestFile(m_home.configHome() + "/velmodata"), "not a folder");
    EXPECT_TRUE(messages().empty()) << "registration shows nothing";
}
