// What the turbo view asks of the main frame beyond the events it queues
// to it (stop, return to the previous application, highlight): the frame
// that is the turbo view's parent offers these services.
//
// User-interface thread only.
#pragma once

#include "docmodel/DataInfo.h"

class CTurboViewFrameServices {
public:
    virtual ~CTurboViewFrameServices() = default;

    // Opens the note that the note-reference node names, in the viewer
    // of its kind (course, glossary, quick or user note).
    virtual void showNoteOfReference(wxCDataInfoListNode* pNoteRefNode) = 0;
    // Inserts a user note at the node and opens it for editing (the user
    // notes viewer's create-note operation).
    virtual void createUserNoteAt(wxCDataInfoListNode* pNode) = 0;
    // Stores the document; true when it was stored.
    virtual bool saveFile() = 0;
    // The Help menu's contents command.
    virtual void showHelpContents() = 0;
};
