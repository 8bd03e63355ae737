// Whether the turbo view is part of this build; without it a plain panel
// stands in for it and the turbo view's options do nothing.
#pragma once

#if __has_include("app/TurboView.h")
#define QV_HAVE_TURBO_VIEW 1
#else
#define QV_HAVE_TURBO_VIEW 0
#endif
