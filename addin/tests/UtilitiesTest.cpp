/*
 * Tests CUtilities::startQuorvel, which reads the registered open command from the classes root
 * store, takes the program path out of it and passes an argument vector to the launcher. The
 * CAddinTest fixture writes the store (registerReader, writeOpenCommand), records each start in
 * m_launcher and each message in m_messages. The recorders keep their contents between calls, so
 * loops clear them before each case. A failure is checked as exactly one message and no start, and
 * a success as one start and no message.
 */
#include <gtest/gtest.h>

#include "AddinTestSupport.h"
#include "addin/Utilities.h"

namespace {
// The text the user sees is the fixed message followed by the shared advice text, so the expected
// values are built by the same concatenation.
const wxString kKeyMessage = wxString(CUtilities::kKeyMessage) + CUtilities::kAdviceText;
const wxString kValueMessage = wxString(CUtilities::kValueMessage) + CUtilities::kAdviceText;

class UtilitiesTest : public CAddinTest {};
}  // namespace

TEST_F(UtilitiesTest, TheMessagesAreTheFixedTexts)
{
    EXPECT_EQ(kKeyMessage,
              "Failed to query key information in Registry for Quorvel.\r\n\r\nSince the application performs "
              "self-registration at startup, start and exit the Quorvel application.  After completing these "
              "steps, retry the action that produced this error message.");
    // Only the part before the first carriage return is compared, because the advice text after it
    // is already checked through kKeyMessage.
    EXPECT_EQ(kValueMessage.BeforeFirst('\r'), "Failed to query subkey information in Registry for Quorvel.");
    EXPECT_STREQ(CUtilities::kCreateProcessMessage, "CreateProcess failed.");
}

TEST_F(UtilitiesTest, EachCallerGetsItsSwitchesInOrder)
{
    // registerReader writes a registration and returns the program path that must come first in
    // every argument vector.
    const wxString strProgram = registerReader();
    struct Case {
        bool bClipboard;
        bool bExternalApp;
        std::vector<wxString> extra;
        std::vector<wxString> expected;
    };
    const wxString strMail = "/home/u/.local/share/Quorvel/Outlook/outlook_mail_items.email_xml";
    // The argument order is fixed: program, then --clipboard and --clear-clipboard when bClipboard
    // is set, then --external-app when bExternalApp is set, then the extra arguments unchanged.
    // For example, {false, true, {strMail}} gives {program, --external-app, strMail}.
    const std::vector<Case> cases = {
        // the browser and Word buttons, and startQuorvelFromClipboard
        {true, true, {}, {strProgram, "--clipboard", "--clear-clipboard", "--external-app"}},
        // the Outlook button: the path is one argument, without quotes
        {false, true, {strMail}, {strProgram, "--external-app", strMail}},
        {false, true, {}, {strProgram, "--external-app"}},
        {true, false, {}, {strProgram, "--clipboard", "--clear-clipboard"}},
        // extra arguments reach the reader as they are
        {false, false, {"a b", "\"q\"", ""}, {strProgram, "a b", "\"q\"", ""}},
    };
    for (const Case& c : cases) {
        // A fresh CUtilities and an empty start log for each case, so starts() holds only this
        // call's vector.
        m_launcher.m_starts.clear();
        CUtilities utilities;
        EXPECT_TRUE(utilities.startQuorvel(c.bClipboard, c.bExternalApp, c.extra));
        ASSERT_EQ(starts().size(), 1u);
        EXPECT_EQ(starts()[0], c.expected);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(UtilitiesTest, RegisteredCommandsAndWhatStarts)
{
    const wxString strProgram = registerReader("bin/Quorvel6");
    const wxString strSpaced = registerReader("with blank/Quorvel6");
    const wxString strNotExecutable = m_home.file("plain file");
    // An existing regular file that is not executable, which must be refused like a missing
    // program.
    writeTestFile(strNotExecutable, "text");
    struct Case {
        wxString strCommand;
        wxString strStarted;  // empty: nothing started, "CreateProcess failed."
    };
    // A quoted command yields the text between the quotes, an unquoted one yields the text up to
    // the first blank, and leading blanks are skipped. For strSpaced + " \"%1\"", the cut falls at
    // the blank in "with blank", which gives a path that does not exist. Relative paths,
    // directories, non-executable or missing files, an unclosed quote and an empty command all
    // start nothing.
    const std::vector<Case> cases = {
        {"\"" + strProgram + "\" \"%1\"", strProgram},
        // the form without quotes: the text up to the first blank
        {strProgram + " \"%1\"", strProgram},
        {strProgram, strProgram},
        {"  \"" + strProgram + "\"", strProgram},
        {"\"" + strSpaced + "\" \"%1\"", strSpaced},
        // a long path with blanks, registered without quotes
        {strSpaced + " \"%1\"", ""},
        {"Quorvel6 \"%1\"", ""},
        {"\"relative/Quorvel6\" \"%1\"", ""},
        {"\"" + m_home.home() + "\"", ""},
        {"\"" + strNotExecutable + "\"", ""},
        {"\"" + m_home.file("gone/Quorvel6") + "\"", ""},
        {"\"unclosed", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        writeOpenCommand(c.strCommand);
        m_launcher.m_starts.clear();
        m_messages.m_messages.clear();
        CUtilities utilities;
        const bool bStarted = utilities.startQuorvel(true, true);
        EXPECT_EQ(bStarted, !c.strStarted.empty()) << c.strCommand;
        if (bStarted) {
            ASSERT_EQ(starts().size(), 1u);
            EXPECT_EQ(starts()[0][0], c.strStarted);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_TRUE(starts().empty()) << c.strCommand;
            // Every unusable program path gives the CreateProcess message, not a registry message,
            // because the key and its value were found.
            EXPECT_EQ(messages(), argsOf({CUtilities::kCreateProcessMessage})) << c.strCommand;
        }
    }
}

TEST_F(UtilitiesTest, AMissingRegistrationIsTold)
{
    // No store at all, as where the reader never registered.
    CUtilities utilities;
    EXPECT_FALSE(utilities.startQuorvel(true, true));
    EXPECT_EQ(messages(), argsOf({kKeyMessage}));

    // The type without its open command.
    wxFileName::Mkdir(m_home.configHome() + "/velmodata", 0700, wxPATH_MKDIR_FULL);
    // The type and its open key exist, but the command subkey does not, which still counts as a
    // missing key.
    writeTestFile(storePath(), "[Quorvel.Document]\n@=Quorvel Document\n[Quorvel.Document/shell/open]\n");
    m_messages.m_messages.clear();
    EXPECT_FALSE(utilities.startQuorvel(true, true));
    EXPECT_EQ(messages(), argsOf({kKeyMessage}));

    // The key without its value, and a value too long for any path.
    for (const std::string& text :
         {std::string("[Quorvel.Document/shell/open/command]\nother=x\n"),
          "[Quorvel.Document/shell/open/command]\n@=/" + std::string(CUtilities::kMaxOpenCommandLength, 'a') + "\n"}) {
        // The first store has the command key but no default (@) value. In the second, the value
        // is one character longer than kMaxOpenCommandLength, counting its leading slash. Both
        // give the value message.
        writeTestFile(storePath(), text);
        m_messages.m_messages.clear();
        EXPECT_FALSE(utilities.startQuorvel(false, true, {"/x.email_xml"}));
        EXPECT_EQ(messages(), argsOf({kValueMessage}));
    }

    // A store that cannot be read counts as no registration.
    wxRemoveFile(storePath());
    // A directory at the store's path cannot be loaded and is reported like a store that does not
    // exist.
    wxFileName::Mkdir(storePath(), 0700, 0);
    m_messages.m_messages.clear();
    EXPECT_FALSE(utilities.startQuorvel(true, true));
    EXPECT_EQ(messages(), argsOf({kKeyMessage}));
    // The start log is never cleared in this test, so this covers every failed call above.
    EXPECT_TRUE(starts().empty());
}

TEST_F(UtilitiesTest, AStartThatFailsIsTold)
{
    registerReader();
    // The launcher reports failure: the start is still recorded once, and the CreateProcess
    // message follows.
    m_launcher.m_bResult = false;
    CUtilities utilities;
    EXPECT_FALSE(utilities.startQuorvel(true, true));
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_EQ(messages(), argsOf({CUtilities::kCreateProcessMessage}));
}
