// The data-info list XML: the text of a saved document with its bold and
// highlight switches, line ends, note and dog-ear references and pages.
//
// Checks: no crash or leak on any document; a list read from a document is
// written, read back and written again to the same file; the words read
// are the words the document's char_data holds.
#include "FuzzSupport.h"
#include "RoundTrip.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/DataInfoListXMLSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CDataManager& dm = qvfuzz::model();
    const wxString strInput = qvfuzz::writeInput(pData, nSize, "list.xml");
    qvfuzz::checkRoundTrip(
        strInput,
        [&dm](const wxString& strPath) {
            qvfuzz::resetModel();
            CDataInfoListXMLSerializer serializer(&dm, strPath.utf8_string().c_str());
            return static_cast<CXMLParser&>(serializer).load();
        },
        [&dm](const wxString& strPath) {
            CDataInfoListXMLSerializer serializer(&dm, strPath.utf8_string().c_str());
            return static_cast<CXMLWriter&>(serializer).store();
        });
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
