// What the view panels ask of the main frame: start reading, show a
// note, a viewer or the progress. The main frame implements it; the views
// find it on their top-level parent, so a view works in any frame that
// offers these services (the tests' frame among them) and does nothing
// where none is offered.
//
// User-interface thread only. Nodes are positions in the data manager's
// active list of the current document; a NULL node means "none".
#pragma once

#include "docmodel/DataInfo.h"

class wxWindow;

class CViewFrameServices {
public:
    virtual ~CViewFrameServices() = default;

    // Queues a start of turbo reading at the node (the document's head for
    // NULL) to the frame itself. True.
    virtual bool startTurboReading(wxCDataInfoListNode* pNode) = 0;
    // The toolbar's percent, page and speed from the paragraph view's top
    // visible line; false when there is nothing to show.
    virtual bool updateProgressInfo() = 0;
    // Opens the note that a note-reference node names.
    virtual void showNoteOfReference(wxCDataInfoListNode* pNode) = 0;
    // The modal dog-ears and highlights viewers, with the row of the node
    // preselected (none for NULL).
    virtual void showDogearsViewer(wxCDataInfoListNode* pNode) = 0;
    virtual void showHighlightsViewer(wxCDataInfoListNode* pNode) = 0;
    // Inserts a user note at the node and opens it for editing (the user
    // notes viewer's create operation). True when a note was inserted.
    virtual bool createUserNoteAt(wxCDataInfoListNode* pNode) = 0;

    // The services of the window's top-level parent; NULL when the window
    // is NULL or its frame offers none.
    static CViewFrameServices* of(wxWindow* pWindow);
};
