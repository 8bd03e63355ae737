// A second start's hand-over as the running program receives it: the
// pokes of one conversation, then the command line they carry through the
// parse and the making of its file path absolute.
//
// Input: records of an item byte (count, value, done, raise, other), a
// format byte, a length byte and that many data bytes.
//
// Checks: the conversation queues exactly the command lines a model of
// the bounds expects (at most 64 values of at most 4096 characters, all
// text, else the whole hand-over refused); every queued value is the
// block's text up to its first NUL; the parse of a queued line never
// crashes and, where it names a file, the line made absolute names the
// same file, absolute, with the same switches; nothing is written.
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/filename.h>

#include "FuzzSupport.h"
#include "app/CmdLineArgs.h"
#include "app/QVCommandEvent.h"
#include "app/QVConnection.h"
#include "app/QVLink.h"

namespace {

// Keeps what the connection queues instead of handing it to a loop.
class CRecordingHandler : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* pEvent) override { m_events.emplace_back(pEvent); }
    std::vector<std::unique_ptr<wxEvent>> m_events;
};

const char* const kItems[] = {CQVLink::kArgsCountItem, CQVLink::kArgsValueItem, CQVLink::kArgsDoneItem,
                              CQVLink::kServerToForegroundItem, "QV_Unknown"};

void checkCommandLine(const wxArrayString& arrArgs)
{
    CCmdLineArgs args;
    if (CCmdLineParse::parse(arrArgs, args) != CCmdLineParse::eParsed || args.m_strInputFileName.empty())
        return;
    const wxArrayString arrAbsolute = CCmdLineParse::withAbsoluteInputFile(arrArgs, "/fuzz/working dir");
    CCmdLineArgs absolute;
    QV_FUZZ_CHECK(CCmdLineParse::parse(arrAbsolute, absolute) == CCmdLineParse::eParsed,
                  "the line made absolute parses: " + qvfuzz::show(args.m_strInputFileName));
    QV_FUZZ_CHECK(absolute.m_strInputFileName.StartsWith("/"),
                  "an absolute file: " + qvfuzz::show(absolute.m_strInputFileName));
    // An absolute name is handed over as it was written.
    wxString strExpected = args.m_strInputFileName;
    if (!strExpected.StartsWith("/")) {
        wxFileName expected("/fuzz/working dir/" + strExpected);
        expected.Normalize(wxPATH_NORM_DOTS);
        strExpected = expected.GetFullPath();
    }
    QV_FUZZ_CHECK(absolute.m_strInputFileName == strExpected,
                  "the same file: " + qvfuzz::show(absolute.m_strInputFileName));
    QV_FUZZ_CHECK(absolute.m_bClipboard == args.m_bClipboard && absolute.m_bClearClipboard == args.m_bClearClipboard &&
                      absolute.m_bExternalApp == args.m_bExternalApp &&
                      absolute.m_bRegisterShellFileTypes == args.m_bRegisterShellFileTypes,
                  "the same switches");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::CInputReader input(pData, nSize);
    CRecordingHandler handler;
    CQVConnection connection;
    // No socket under it: the toolkit counts a new conversation as
    // connected and would say goodbye on a stream it does not have.
    connection.SetConnected(false);
    connection.setEventHandler(&handler);

    // The model of the bounds.
    wxArrayString modelValues;
    bool bModelRefused = false;
    std::vector<wxArrayString> expectedLines;

    while (!input.empty()) {
        const char* pszItem = kItems[input.byte() % (sizeof kItems / sizeof kItems[0])];
        const uint8_t uiFormatByte = input.byte();
        const wxIPCFormat format = (uiFormatByte % 3 == 0) ? wxIPC_TEXT : (uiFormatByte % 3 == 1) ? wxIPC_UTF8TEXT
                                                                                               : wxIPC_PRIVATE;
        // Lengths up to 255 bytes, or a long block of repeated bytes to
        // reach the value length bound.
        size_t nLength = input.byte();
        std::string data;
        for (size_t n = 0; n < nLength && !input.empty(); ++n)
            data += static_cast<char>(input.byte());
        if (nLength == 255 && !data.empty())
            data = std::string(4000, data[0]) + data;

        const wxString strItem(pszItem);
        if (strItem == CQVLink::kArgsValueItem && !bModelRefused) {
            wxString strText;
            if (modelValues.size() >= CQVLink::kMaxArguments ||
                !CQVConnection::textOfData(data.data(), data.size(), format, strText) ||
                strText.length() > CQVLink::kMaxArgumentLength) {
                bModelRefused = true;
                modelValues.Clear();
            } else {
                modelValues.Add(strText);
            }
        } else if (strItem == CQVLink::kArgsDoneItem && !bModelRefused) {
            expectedLines.push_back(modelValues);
        }
        connection.OnPoke(CQVLink::kTopic, strItem, data.data(), data.size(), format);
    }
    QV_FUZZ_CHECK(connection.isRefused() == bModelRefused, "refused exactly when a bound is broken");
    QV_FUZZ_CHECK(handler.m_events.size() == expectedLines.size(), "one command line per end of a hand-over");
    for (size_t n = 0; n < handler.m_events.size(); ++n) {
        const CQVCommandEvent* pEvent = dynamic_cast<const CQVCommandEvent*>(handler.m_events[n].get());
        QV_FUZZ_CHECK(pEvent != nullptr, "a command-line event");
        QV_FUZZ_CHECK(pEvent->m_arrArgs == expectedLines[n], "the values as sent");
        QV_FUZZ_CHECK(pEvent->m_arrArgs.size() <= CQVLink::kMaxArguments, "at most 64 values");
        for (const wxString& strValue : pEvent->m_arrArgs)
            QV_FUZZ_CHECK(strValue.length() <= CQVLink::kMaxArgumentLength, "values of at most 4096 characters");
        checkCommandLine(pEvent->m_arrArgs);
    }
    qvfuzz::checkSandbox();
    return 0;
}
