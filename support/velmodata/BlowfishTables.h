// The standard initial tables of the Blowfish cipher; internal to the
// codec.
#pragma once

#include <wx/defs.h>

struct CBlowfishTables {
    static constexpr int kNumSubkeys = 18;
    static constexpr int kNumSBoxes = 4;
    static constexpr int kSBoxSize = 256;

    static const wxUint32 kInitialP[kNumSubkeys];
    static const wxUint32 kInitialS[kNumSBoxes][kSBoxSize];
};
