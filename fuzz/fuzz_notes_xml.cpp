// The notes XML of the four notes stores (user notes inside a saved
// document, the course's notes files).
//
// Checks: no crash or leak on any document; a store read from a document
// is written, read back and written again to the same file; nothing is
// written outside the working folder.
#include <memory>

#include "FuzzSupport.h"
#include "RoundTrip.h"
#include "notekeep/NotesManagerSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::unique_ptr<CNotesManager> pNotes;
    const wxString strInput = qvfuzz::writeInput(pData, nSize, "notes.xml");
    qvfuzz::checkRoundTrip(
        strInput,
        [&pNotes](const wxString& strPath) {
            pNotes = std::make_unique<CUserNotesManager>();
            CNotesManagerSerializer serializer(pNotes.get(), strPath);
            return serializer.loadFromFile();
        },
        [&pNotes](const wxString& strPath) {
            CNotesManagerSerializer serializer(pNotes.get(), strPath);
            return serializer.storeToFile();
        });
    pNotes.reset();
    qvfuzz::checkSandbox();
    return 0;
}
