/*
 * Tests parsing the command line into a CCmdLineArgs record and rewriting a second start's
 * arguments. argsOf puts a fixed program path first, ahead of the texts under test. The
 * table-driven test checks the result of CCmdLineParse::parse, and checks every field of the
 * record only when that result is eParsed. On help or a syntax error, the record from an earlier
 * parse must stay as it was. withAbsoluteInputFile must prefix only a lone input file with the
 * given folder and leave every other argument list as it is.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CmdLineArgs.h"

namespace {

wxArrayString argsOf(std::initializer_list<const char*> texts)
{
    wxArrayString arrArgs;
    arrArgs.Add("/opt/reader/Quorvel6");
    for (const char* pszText : texts)
        arrArgs.Add(wxString::FromUTF8(pszText));
    return arrArgs;
}

// One row of the table; its name becomes the test's name, so it must be unique and made of
// letters, digits or underscores.
struct CParseCase {
    const char* m_pszName;
    std::vector<const char*> m_args;
    CCmdLineParse::eResult m_eResult;
    // The record after a successful parse.
    const char* m_pszFile;
    bool m_bRegister, m_bClipboard, m_bClear, m_bExternal;
};

// Rows cover the short and long forms of switches, help winning over a file, "--" turning a
// dash-led name into a file, non-ASCII names, and the errors: unknown switches, two files and a
// value given to a switch.
const CParseCase kParseCases[] = {
    {"Nothing", {}, CCmdLineParse::eParsed, "", false, false, false, false},
    {"AFile", {"book.txt"}, CCmdLineParse::eParsed, "book.txt", false, false, false, false},
    {"ShortHelp", {"-h"}, CCmdLineParse::eHelp, "", false, false, false, false},
    {"LongHelpBesideAFile", {"book.txt", "--help"}, CCmdLineParse::eHelp, "", false, false, false, false},
    {"Register", {"-a"}, CCmdLineParse::eParsed, "", true, false, false, false},
    {"RegisterLong", {"--register-shell-file-types"}, CCmdLineParse::eParsed, "", true, false, false, false},
    {"TheAddinsClipboardStart",
     {"--clipboard", "--clear-clipboard", "--external-app"},
     CCmdLineParse::eParsed, "", false, true, true, true},
    {"TheAddinsMailStart", {"-e", "/home/u/Outlook/mails.email_xml"}, CCmdLineParse::eParsed,
     "/home/u/Outlook/mails.email_xml", false, false, false, true},
    {"ShortSwitchesApart", {"-c", "-d"}, CCmdLineParse::eParsed, "", false, true, true, false},
    {"AFileAfterTheEndOfOptions", {"--", "-odd name.txt"}, CCmdLineParse::eParsed, "-odd name.txt", false, false,
     false, false},
    {"ANameOutsideAscii", {"Lesestoff für Jürgen.txt"}, CCmdLineParse::eParsed, "Lesestoff für Jürgen.txt", false,
     false, false, false},
    {"AnUndefinedSwitch", {"-x"}, CCmdLineParse::eSyntaxError, "", false, false, false, false},
    {"AnUndefinedLongSwitch", {"--bogus"}, CCmdLineParse::eSyntaxError, "", false, false, false, false},
    {"TwoFiles", {"one.txt", "two.txt"}, CCmdLineParse::eSyntaxError, "", false, false, false, false},
    {"ASwitchWithAValue", {"--clipboard=yes"}, CCmdLineParse::eSyntaxError, "", false, false, false, false},
};

class CommandLineParseTest : public ::testing::TestWithParam<CParseCase> {};

}  // namespace

TEST_P(CommandLineParseTest, GivesTheResultAndTheRecord)
{
    const CParseCase& c = GetParam();
    wxArrayString arrArgs = argsOf({});
    for (const char* pszArg : c.m_args)
        arrArgs.Add(wxString::FromUTF8(pszArg));
    // A record from an earlier parse, kept unless this one succeeds.
    CCmdLineArgs args;
    // Values a successful parse must overwrite: each eParsed row expects another file name and
    // most expect m_bExternalApp false, so leftovers would show.
    args.m_strInputFileName = "earlier.txt";
    args.m_bExternalApp = true;
    EXPECT_EQ(CCmdLineParse::parse(arrArgs, args), c.m_eResult);
    if (c.m_eResult != CCmdLineParse::eParsed) {
        EXPECT_EQ(args.m_strInputFileName, "earlier.txt");
        EXPECT_TRUE(args.m_bExternalApp);
        return;
    }
    EXPECT_EQ(args.m_strInputFileName, wxString::FromUTF8(c.m_pszFile));
    EXPECT_EQ(args.m_bRegisterShellFileTypes, c.m_bRegister);
    EXPECT_EQ(args.m_bClipboard, c.m_bClipboard);
    EXPECT_EQ(args.m_bClearClipboard, c.m_bClear);
    EXPECT_EQ(args.m_bExternalApp, c.m_bExternal);
}

// The lambda names each instance after the row's m_pszName.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParseTest, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<CParseCase>& info) { return info.param.m_pszName; });

TEST(CommandLineArgsTest, ResetEmptiesTheNameAndClearsTheFlags)
{
    CCmdLineArgs args;
    args.m_strInputFileName = "a.txt";
    args.m_bRegisterShellFileTypes = args.m_bClipboard = args.m_bClearClipboard = args.m_bExternalApp = true;
    args.reset();
    EXPECT_TRUE(args.m_strInputFileName.empty());
    EXPECT_FALSE(args.m_bRegisterShellFileTypes || args.m_bClipboard || args.m_bClearClipboard || args.m_bExternalApp);
}

// A second start names its file relative to its own folder; the running
// program works in another.
TEST(CommandLineArgsTest, TheInputFileIsMadeAbsoluteInTheSecondStartsFolder)
{
    // Each row pairs the arguments after the program path with the list that must come out; the
    // program path itself must stay unchanged.
    struct {
        std::vector<const char*> in;
        std::vector<const char*> out;
    } const kCases[] = {
        {{"book.txt"}, {"/home/u/docs/book.txt"}},
        {{"-e", "../mail/m.email_xml"}, {"-e", "/home/u/mail/m.email_xml"}},
        {{"/abs/book.txt"}, {"/abs/book.txt"}},
        // A "~" the shell left is a folder's name.
        {{"~guest/book.txt"}, {"/home/u/docs/~guest/book.txt"}},
        {{"~./a b"}, {"/home/u/docs/~./a b"}},
        {{"--", "-c"}, {"--", "/home/u/docs/-c"}},
        // Switches only, help and syntax errors go as they are.
        {{"-c", "-d", "-e"}, {"-c", "-d", "-e"}},
        {{"-h", "book.txt"}, {"-h", "book.txt"}},
        {{"one.txt", "two.txt"}, {"one.txt", "two.txt"}},
    };
    for (const auto& c : kCases) {
        wxArrayString arrIn = argsOf({});
        for (const char* pszArg : c.in)
            arrIn.Add(pszArg);
        wxArrayString arrExpected = argsOf({});
        for (const char* pszArg : c.out)
            arrExpected.Add(pszArg);
        // Relative names are resolved against the folder, ".." included: "../mail/m.email_xml" in
        // "/home/u/docs" gives "/home/u/mail/m.email_xml". c.in[0] labels a failing row.
        EXPECT_EQ(CCmdLineParse::withAbsoluteInputFile(arrIn, "/home/u/docs"), arrExpected) << c.in[0];
    }
}
