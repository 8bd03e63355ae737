// The saved document (Q2D): an encrypted preamble, header XML and body XML
// (user notes, dog-ear numbers, the data-info list).
//
// The first input byte picks the form: odd, the rest is the file as it
// is (damaged preambles, lengths, blocks); even, the rest is a header and
// a body XML text, separated by a NUL, which the target encrypts into a
// well-formed file so that the fuzzer reaches the XML readers.
//
// Checks: no crash or leak on any file; a document read is saved, read
// back and saved again to the same file; the temporary files are gone
// when the serializer is, and nothing is written outside the working
// folder.
#include "FuzzSupport.h"
#include "Q2DTestSupport.h"
#include "RoundTrip.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/Q2DFileSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    qvfuzz::CInputReader input(pData, nSize);
    std::string file;
    if (input.byte() & 1) {
        file = input.rest();
    } else {
        const std::string strHeader = input.field('\0');
        file = q2dtest::buildFile(strHeader, input.rest());
    }
    CDataManager& dm = qvfuzz::model();
    qvfuzz::checkRoundTrip(
        qvfuzz::writeInput(file.data(), file.size(), "document.q2d"),
        [&dm](const wxString& strPath) {
            qvfuzz::resetModel();
            CQ2DFileSerializer serializer(&dm, strPath);
            return static_cast<CFileParser&>(serializer).load();
        },
        [&dm](const wxString& strPath) {
            CQ2DFileSerializer serializer(&dm, strPath);
            return static_cast<CFileWriter&>(serializer).store();
        },
        "q2d");
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
