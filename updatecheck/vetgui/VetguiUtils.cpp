/*
 * Shows the fixed no-connection text through the user-message seam, with only an OK button,
 * centred, and no caption text of its own.
 */
#include "vetgui/VetguiUtils.h"

#include <wx/defs.h>

#include "velmodata/UserMessage.h"

const char* const CVetguiUtils::kInternetConnectionMsg =
    "In order to proceed, you must be connected to the Internet.\n\nIf you are connected to the Internet and "
    "continue receiving\nthis error message, contact support for further assistance.";

void CVetguiUtils::displayInternetConnectionMsg()
{
    // The caption is an empty wxString; the test reads it back from the recorder as empty.
    CUserMessageSeam::show(kInternetConnectionMsg, wxString(), wxOK | wxCENTRE);
}
