// The server's message made plain text: what a hostile or careless server
// can put in it never reaches a window as it was sent.
#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include "vetstore/ServerMessageText.h"

namespace {

wxString repeated(const wxString& strText, size_t nTimes)
{
    wxString strResult;
    for (size_t i = 0; i < nTimes; ++i)
        strResult += strText;
    return strResult;
}

TEST(ServerMessageTextTest, ControlsAndReorderingGoLineBreaksAreNormalised)
{
    struct {
        const char* m_pszName;
        wxString m_strIn;
        wxString m_strOut;
    } const cases[] = {
        {"plain", "Version 6.3 is out.", "Version 6.3 is out."},
        {"empty", "", ""},
        {"ampersands stay (a label escapes them)", "Save & Quit", "Save & Quit"},
        {"format directives are text", "%s%n%x %%", "%s%n%x %%"},
        {"CR LF, CR, LF", "a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"NUL, bell, escape, DEL and C1 removed", wxString("a\0b", 3) + "\a\x1b[31mc\x7f" + wxUniChar(0x9b) + "d",
         "ab[31mcd"},
        {"tab is a blank", "a\tb", "a b"},
        {"bidi override and isolate removed", wxString("abc") + wxUniChar(0x202E) + "fdp.exe" + wxUniChar(0x2066),
         "abcfdp.exe"},
        {"byte-order mark and marks removed", wxString(wxUniChar(0xFEFF)) + "x" + wxUniChar(0x200F) + "y", "xy"},
        {"Unicode line separators", wxString("a") + wxUniChar(0x2028) + "b" + wxUniChar(0x85) + "c", "a\nb\nc"},
        {"blank lines collapsed, trimmed at both ends", "\n\n  first  \n\n\n\n second\n\n", "first\n\nsecond"},
        {"letters beyond ASCII stay", wxString::FromUTF8("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"),
         wxString::FromUTF8("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac")},
        {"only controls", "\x01\x02\r\n\x7f", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CServerMessageText::toPlainText(c.m_strIn), c.m_strOut) << c.m_pszName;
}

TEST(ServerMessageTextTest, LongLinesAreWrappedAndLongMessagesBounded)
{
    // Words wrap on blanks at 60 characters.
    const wxString strWords = repeated("abcdefghi ", 13);  // 130 characters
    const wxString strWrapped = CServerMessageText::toPlainText(strWords);
    EXPECT_EQ(strWrapped, repeated("abcdefghi ", 5) + "abcdefghi\n" + repeated("abcdefghi ", 5) + "abcdefghi\n" +
                              "abcdefghi");

    // A word longer than a line is cut.
    EXPECT_EQ(CServerMessageText::toPlainText(repeated("x", 130)),
              repeated("x", 60) + "\n" + repeated("x", 60) + "\n" + repeated("x", 10));

    // 64 KiB of text on one line, or of many lines, or of blanks between
    // words: never more than twelve lines of sixty characters.
    const wxString hostile[] = {repeated("y", 65536), repeated("line\n", 13000),
                                repeated("w" + repeated(" ", 2000), 30)};
    for (const wxString& strIn : hostile) {
        const wxString strOut = CServerMessageText::toPlainText(strIn);
        const wxArrayString lines = wxSplit(strOut, '\n', '\0');
        EXPECT_LE(lines.size(), CServerMessageText::kMaxLines);
        for (const wxString& strLine : lines)
            EXPECT_LE(strLine.length(), CServerMessageText::kWrapColumn);
        EXPECT_TRUE(strOut.EndsWith("...")) << "a cut message says so";
    }
    // Twelve lines fit whole.
    EXPECT_EQ(CServerMessageText::toPlainText(repeated("l\n", 12)), repeated("l\n", 11) + "l");
    EXPECT_EQ(CServerMessageText::toPlainText(repeated("l\n", 13)), repeated("l\n", 11) + "l...");
}

}  // namespace
