// Colours and characters that the views, the importers and the engine share.
#pragma once

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/list.h>

// Built when the library is loaded, in the order below (so kGreen exists
// before kHighlightColour copies it); no display is needed for that.
class CVelmoColours {
public:
    static const wxColour kBlack;
    static const wxColour kBlue;
    static const wxColour kGreen;
    static const wxColour kCyan;
    static const wxColour kRed;
    static const wxColour kMagenta;
    static const wxColour kYellow;
    static const wxColour kWhite;
    static const wxColour kDarkBlue;
    static const wxColour kDarkGreen;
    static const wxColour kDarkCyan;
    static const wxColour kDarkRed;
    static const wxColour kDarkMagenta;
    static const wxColour kDarkYellow;
    static const wxColour kDarkGray;
    static const wxColour kLightGray;
    static const wxColour kStarsColorWhite;
    static const wxColour kStarsColorGray;
    static const wxColour kTurboWordTextColorYellow;  // text of the turbo word
    static const wxColour kGlossaryNoteColour;
    static const wxColour kQuorNoteColour;
    static const wxColour kUserNoteColour;
    static const wxColour kCourseNoteColour;
    static const wxColour kDogearColour;
    static const wxColour kHighlightColour;  // a copy of kGreen
    static const wxColour kBlueSelectionColour;
    static const wxColour kLastTurboWordBackgroundColour;
};

class CVelmoChars {
public:
    static constexpr char kCarriageReturnChar = 13;
    static constexpr char kNewlineChar = 10;
    static constexpr char kNullByte = 0;
    static constexpr char kSpaceChar = 32;
    static constexpr char kTabChar = 9;
    static constexpr char kFormFeedChar = 12;
    static constexpr char kBellAlertChar = 7;
    static constexpr char kBackspaceChar = 8;
    static constexpr char kVerticalTabChar = 11;
    static constexpr char kHyphenChar = '-';
};

// Owns copies of its colours; the reader uses it as a stack (push: Insert
// at 0, pop: RemoveAt(0)).
WX_DECLARE_EXPORTED_OBJARRAY(wxColour, CColourInfoArray);

// Colour pointers; deletes them only after DeleteContents(true).
WX_DECLARE_EXPORTED_LIST(wxColour, CColourInfoList);
