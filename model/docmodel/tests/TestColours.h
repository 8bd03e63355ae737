// Plain colours for tests (the toolkit's stock colours need its GUI part).
#pragma once

#include <wx/colour.h>

namespace {
const wxColour kBlack(0, 0, 0);
const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);
}  // namespace
