// The frame's few calls on the engine and the turbo view, in one place.
// Internal to the frame's sources.
#pragma once

#include <utility>

#include "app/MainFramePieces.h"
#include "flashcore/TurboManager.h"
#if QV_HAVE_TURBO_VIEW
#include "app/TurboViewPanel.h"
#endif

class CTurboViewPanel;

namespace qv_mainframe_detail {
// The engine's stop-and-wait where the engine offers it.
template <class TManager>
auto stopAndWait(TManager& manager, int) -> decltype(manager.stopAndWait(), void())
{
    manager.stopAndWait();
}
template <class TManager>
void stopAndWait(TManager& manager, long)
{
    manager.setState(TManager::eStateStopped);
}
}  // namespace qv_mainframe_detail

// Ends reading and returns only when the engine's walk is idle and holds
// no node of the model.
inline void qvStopEngineAndWait(CTurboManager& manager)
{
    qv_mainframe_detail::stopAndWait(manager, 0);
}

#if QV_HAVE_TURBO_VIEW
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
inline void qvTurboViewForgetDocument(CTurboViewPanel& view)
{
    view.forgetDocument();
}
#else
inline int qvTurboWordLocation(CTurboViewPanel*)
{
    return -1;
}
inline int qvTurboWordFontProportion(CTurboViewPanel*)
{
    return -1;
}
inline bool qvAlwaysShowInfoCtrls(CTurboViewPanel*)
{
    return false;
}
#endif
