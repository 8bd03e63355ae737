// Which of the frame's collaborators are part of this build. The frame
// works without the ones that are not (a plain panel stands in for a
// missing view; a missing dialog's command does nothing).
#pragma once

#if __has_include("app/TurboViewPanel.h")
#define QV_HAVE_TURBO_VIEW 1
#else
#define QV_HAVE_TURBO_VIEW 0
#endif

#if __has_include("app/AssessmentViewPanel.h")
#define QV_HAVE_ASSESSMENT_VIEW 1
#else
#define QV_HAVE_ASSESSMENT_VIEW 0
#endif

#if __has_include("app/NotesViewerDlg.h")
#define QV_HAVE_DIALOGS 1
#else
#define QV_HAVE_DIALOGS 0
#endif

#if __has_include("app/TEDebugDlg.h")
#define QV_HAVE_ENGINE_DEBUG_DIALOG 1
#else
#define QV_HAVE_ENGINE_DEBUG_DIALOG 0
#endif

#if __has_include("vetstore/VerifyManager.h") && __has_include("vetgui/QVUpdateCheckDlg.h")
#define QV_HAVE_UPDATE_CHECK 1
#else
#define QV_HAVE_UPDATE_CHECK 0
#endif
