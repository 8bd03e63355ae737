// The update server's reply (an XML document) and the message text that
// the update dialog shows from it.
//
// Checks: no crash or leak on any reply; a reply read is written, read
// back and written again to the same file; the message made for the user
// has at most 12 lines of at most 60 characters, only characters it may
// show, and, when nothing was cut, every word of the server's message.
#include "FuzzSupport.h"
#include "RoundTrip.h"
#include "vetstore/ServerMessageText.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/ServerQVUpdateCheckInfoXMLSerializer.h"

namespace {

// The message's words as the text must keep them: line breaks and tabs
// separate words, other characters it does not show are dropped.
std::vector<wxString> expectedWords(const wxString& strMessage)
{
    wxString strMapped;
    for (wxUniChar ch : strMessage) {
        const wxUint32 c = ch.GetValue();
        if (c == '\r' || c == '\n' || c == '\t' || c == 0x85 || c == 0x2028 || c == 0x2029)
            strMapped += ' ';
        else if (CServerMessageText::isShownChar(ch))
            strMapped += ch;
    }
    return qvfuzz::splitWords(strMapped);
}

void checkMessage(const wxString& strMessage)
{
    const wxString strText = CServerMessageText::toPlainText(strMessage);
    size_t nLines = 0;
    size_t nColumn = 0;
    for (wxUniChar ch : strText) {
        if (ch == '\n') {
            ++nLines;
            nColumn = 0;
            continue;
        }
        QV_FUZZ_CHECK(CServerMessageText::isShownChar(ch) && ch != '\t' && ch != '\r',
                      "only characters it may show: " + qvfuzz::show(strText));
        QV_FUZZ_CHECK(++nColumn <= CServerMessageText::kWrapColumn + 3, "lines of at most 60 characters");
    }
    QV_FUZZ_CHECK(nLines + 1 <= CServerMessageText::kMaxLines, "at most 12 lines: " + qvfuzz::show(strText));
    if (strText.EndsWith(CServerMessageText::kEllipsis))
        return;
    const std::vector<wxString> expected = expectedWords(strMessage);
    for (const wxString& strWord : expected) {
        if (strWord.length() > CServerMessageText::kWrapColumn)
            return;  // a longer word is cut
    }
    QV_FUZZ_CHECK(qvfuzz::splitWords(strText) == expected,
                  "every word of " + qvfuzz::show(strMessage) + " in " + qvfuzz::show(strText));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CServerQVUpdateCheckInfo info;
    qvfuzz::checkRoundTrip(
        qvfuzz::writeInput(pData, nSize, "reply.xml"),
        [&info](const wxString& strPath) {
            info = CServerQVUpdateCheckInfo();
            CServerQVUpdateCheckInfoXMLSerializer serializer(&info, strPath);
            return static_cast<CXMLParser&>(serializer).load();
        },
        [&info](const wxString& strPath) {
            CServerQVUpdateCheckInfoXMLSerializer serializer(&info, strPath);
            return static_cast<CXMLWriter&>(serializer).store();
        });
    checkMessage(info.getErrorMessage());
    qvfuzz::checkSandbox();
    return 0;
}
