/*
 * Defines the program's shared colour constants and the out-of-line members of the colour info
 * array and list types.
 */
#include "velmodata/VelmoColours.h"

#include <wx/arrimpl.cpp>
#include <wx/listimpl.cpp>

// Defined in one unit so that they are built in this order.
const wxColour CVelmoColours::kBlack(0, 0, 0);
const wxColour CVelmoColours::kBlue(0, 0, 255);
const wxColour CVelmoColours::kGreen(0, 255, 0);
const wxColour CVelmoColours::kCyan(0, 255, 255);
const wxColour CVelmoColours::kRed(255, 0, 0);
const wxColour CVelmoColours::kMagenta(255, 0, 255);
const wxColour CVelmoColours::kYellow(255, 255, 0);
const wxColour CVelmoColours::kWhite(255, 255, 255);
const wxColour CVelmoColours::kDarkBlue(0, 0, 128);
const wxColour CVelmoColours::kDarkGreen(0, 128, 0);
const wxColour CVelmoColours::kDarkCyan(0, 128, 128);
const wxColour CVelmoColours::kDarkRed(128, 0, 0);
const wxColour CVelmoColours::kDarkMagenta(128, 0, 128);
const wxColour CVelmoColours::kDarkYellow(128, 128, 0);
const wxColour CVelmoColours::kDarkGray(128, 128, 128);
const wxColour CVelmoColours::kLightGray(192, 192, 192);
const wxColour CVelmoColours::kStarsColorWhite(252, 252, 252);
const wxColour CVelmoColours::kStarsColorGray(112, 112, 112);
const wxColour CVelmoColours::kTurboWordTextColorYellow(192, 192, 96);
const wxColour CVelmoColours::kGlossaryNoteColour(219, 244, 182);
const wxColour CVelmoColours::kQuorNoteColour(239, 237, 198);
const wxColour CVelmoColours::kUserNoteColour(192, 192, 255);
const wxColour CVelmoColours::kCourseNoteColour(242, 253, 133);
const wxColour CVelmoColours::kDogearColour(255, 195, 126);
// Copies kGreen, which must already be constructed; defining kGreen below this line or in another
// unit would copy a colour not yet built.
const wxColour CVelmoColours::kHighlightColour(CVelmoColours::kGreen);
const wxColour CVelmoColours::kBlueSelectionColour(178, 180, 191);
const wxColour CVelmoColours::kLastTurboWordBackgroundColour(64, 64, 64);

// These macros expand the array and list member functions; they need the implementation headers
// included above and the element type fully declared.
WX_DEFINE_EXPORTED_OBJARRAY(CColourInfoArray)
WX_DEFINE_EXPORTED_LIST(CColourInfoList)
