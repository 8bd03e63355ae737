// The frame's few calls on the engine and the turbo view, in one place.
// Internal to the frame's sources.
#pragma once

#include "flashcore/TurboManager.h"
#include "app/TurboView.h"
#include "app/TurboWordCtrl.h"


// Ends reading and returns only when the engine's walk is idle and holds
// no node of the model.
inline void qvStopEngineAndWait(CTurboManager& manager)
{
    manager.stopAndWait();
}

inline int qvTurboWordLocation(CTurboViewPanel* pView)
{
    return pView ? pView->getWordLocation() : -1;
}
inline int qvTurboWordFontProportion(CTurboViewPanel* pView)
{
    return pView && pView->getTurboWordCtrl() ? int(pView->getTurboWordCtrl()->getFontProportion()) : -1;
}
inline bool qvAlwaysShowInfoCtrls(CTurboViewPanel* pView)
{
    return pView && pView->getAlwaysShowInfoCtrls();
}
// Reading in the view ends now (its engine stopped and waited for, its
// sound stopped); the stop it queues to the frame carries the document's
// generation and is dropped once the document is replaced.
inline void qvTurboViewForgetDocument(CTurboViewPanel& view)
{
    if (view.isReadingActive())
        view.stopReading();
    // The note and dog-ear markers point into the document that goes:
    // their buttons must not be clicked any more.
    if (view.getMarkerLabel())
        view.showMarkerControls(false);
}
