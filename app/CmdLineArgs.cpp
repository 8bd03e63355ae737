#include "app/CmdLineArgs.h"

#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/msgout.h>

namespace {

// The parser writes its complaints to the toolkit's message output; the
// reader tells the user in its own words instead.
class CSilentMessageOutput : public wxMessageOutput {
public:
    CSilentMessageOutput() { m_pPrevious = wxMessageOutput::Set(this); }
    ~CSilentMessageOutput() override { wxMessageOutput::Set(m_pPrevious); }
    CSilentMessageOutput(const CSilentMessageOutput&) = delete;
    CSilentMessageOutput& operator=(const CSilentMessageOutput&) = delete;

    void Output(const wxString&) override {}

private:
    wxMessageOutput* m_pPrevious = nullptr;
};

// Whether the argument at nIndex is the parameter rather than an option:
// every argument after "--", a lone "-", or one that does not start with
// the option character.
bool isParameterAt(const wxArrayString& arrArgs, size_t nIndex)
{
    for (size_t n = 1; n < nIndex; ++n) {
        if (arrArgs[n] == "--")
            return true;
    }
    const wxString& strArg = arrArgs[nIndex];
    return strArg == "-" || !strArg.StartsWith("-");
}

}  // namespace

void CCmdLineParse::describe(wxCmdLineParser& parser)
{
    parser.AddSwitch(kHelpSwitch, "help", "show help message", wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch(kRegisterSwitch, "register-shell-file-types", "Register shell file types");
    parser.AddSwitch(kClipboardSwitch, "clipboard", "open clipboard contents");
    parser.AddSwitch(kClearClipboardSwitch, "clear-clipboard", "clear clipboard contents after loading");
    parser.AddSwitch(kExternalAppSwitch, "external-app", "called from external application");
    parser.AddParam("Input File Name", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

CCmdLineParse::eResult CCmdLineParse::parse(const wxArrayString& arrArgs, CCmdLineArgs& args)
{
    // The parser wants a C-style vector; it keeps no pointer into it.
    std::vector<std::wstring> texts;
    for (const wxString& strArg : arrArgs)
        texts.push_back(strArg.ToStdWstring());
    if (texts.empty())
        texts.emplace_back();
    std::vector<wxChar*> argv;
    for (std::wstring& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);

    wxCmdLineParser parser;
    describe(parser);
    parser.SetCmdLine(int(texts.size()), argv.data());
    int nResult = 0;
    {
        CSilentMessageOutput silent;
        nResult = parser.Parse(false);
    }
    if (nResult == -1)
        return eHelp;
    if (nResult != 0)
        return eSyntaxError;

    args.reset();
    args.m_bRegisterShellFileTypes = parser.Found(kRegisterSwitch);
    args.m_bClipboard = parser.Found(kClipboardSwitch);
    args.m_bClearClipboard = parser.Found(kClearClipboardSwitch);
    args.m_bExternalApp = parser.Found(kExternalAppSwitch);
    if (parser.GetParamCount() > 0)
        args.m_strInputFileName = parser.GetParam(0);
    return eParsed;
}

wxArrayString CCmdLineParse::withAbsoluteInputFile(const wxArrayString& arrArgs, const wxString& strWorkingDir)
{
    CCmdLineArgs args;
    if (parse(arrArgs, args) != eParsed || args.m_strInputFileName.empty())
        return arrArgs;
    wxArrayString arrResult = arrArgs;
    for (size_t n = 1; n < arrResult.size(); ++n) {
        if (arrResult[n] != args.m_strInputFileName || !isParameterAt(arrResult, n))
            continue;
        // Absolute only from the root: the shell has expanded the user's
        // "~", so one left here starts the name of a folder (the toolkit
        // counts "~" as absolute, and expanding it lost the working folder
        // and handed over a name still relative).
        if (!arrResult[n].StartsWith("/")) {
            wxFileName fileName(strWorkingDir + "/" + arrResult[n]);
            fileName.Normalize(wxPATH_NORM_DOTS);
            arrResult[n] = fileName.GetFullPath();
        }
        break;
    }
    return arrResult;
}
