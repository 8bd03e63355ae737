// The paragraph view's scrolled window: owns the layout
// (CParaViewScreenRep), lays it out again when the document, the width
// or the font changes, paints the visible lines, and turns the mouse and
// the keys into selection, highlighting and the main frame's commands.
//
// User-interface thread only. Created by CParaViewPanel; initialize once
// with the data manager before the first document. The main frame's
// services (start reading, viewers, progress) are those of the top-level
// parent (CViewFrameServices); without them those actions do nothing.
#pragma once

#include <wx/scrolwin.h>

#include "app/ParaViewScreenRep.h"
#include "app/ViewLinks.h"

class CDataManager;
class CTurboCommandEvent;
class CViewCommandEvent;
class CViewFrameServices;

class CParaViewWindow : public wxScrolledWindow {
public:
    static constexpr int kWindowId = 275;
    static constexpr int kMargin = 65;

    // Context menu commands.
    enum eContextCommand {
        eCmdNewUserNote = 280,
        eCmdNewDogear = 281,
        eCmdRemoveUserNote = 282,
        eCmdRemoveDogear = 283
    };
    // setModeCursor values.
    enum eModeCursor { eCursorDefault = 0, eCursorHand = 1, eCursorSprayCan = 2, eCursorNormal = 3 };

    // The navigation keys send the main frame's commands: the id of its
    // command-table row, 10 + the row's index.
    static constexpr int kCommandIdBase = 10;
    enum eNavigationCommandIndex {
        eIndexBackSection = 21,
        eIndexBackParagraph = 22,
        eIndexBackSentence = 23,
        eIndexQuorReadFromSelection = 24,
        eIndexForwardSentence = 25,
        eIndexForwardParagraph = 26,
        eIndexForwardSection = 27
    };
    static constexpr int commandIdOf(int iIndex) { return kCommandIdBase + iIndex; }

    explicit CParaViewWindow(wxWindow* pParent, wxWindowID id = kWindowId);

    // Keeps the model, prepares the layout, installs the navigation keys,
    // resets. True.
    bool initialize(CDataManager* pDataManager);
    // Highlight mode off, no lines.
    void reset();

    CParaViewScreenRep& getScreenRep() { return m_screenRep; }
    const CParaViewScreenRep& getScreenRep() const { return m_screenRep; }

    bool isHighlightMode() const { return m_bHighlightMode; }
    // Inverts the mode, ends a drag and clears the selection.
    void toggleHighlightMode();
    // eModeCursor.
    void setModeCursor(int iMode);

    // Lays the document out at the client width; the selection and the
    // last word read are marked again by their nodes. False (after telling
    // the user) when the layout fails.
    bool recalculate();
    // recalculate, then repaint everything.
    bool update();

    // Scrolls the node's line to the top; false when the node has no record.
    bool scrollToNode(wxCDataInfoListNode* pNode);
    bool scrollToSelection();
    bool scrollToLastTurboWord();
    bool selectNode(wxCDataInfoListNode* pNode);
    bool markLastTurboWord(wxCDataInfoListNode* pNode);
    // The node of the first record of the topmost line that showed in the
    // last paint; NULL before one.
    wxCDataInfoListNode* getTopVisibleNode() const;

    bool isFrozen() const { return IsFrozen(); }

    // How hyperlinks are opened once checked (tests record them).
    void setLinkOpener(const CViewLinks::COpener& opener) { m_linkOpener = opener; }

    void OnDraw(wxDC& dc) override;

protected:
    void onContextMenu(wxContextMenuEvent& event);
    void onContextCommand(wxCommandEvent& event);
    void onUpdateContextCommand(wxUpdateUIEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void onParaViewDisplay(CViewCommandEvent& event);
    void onTurboCommandStop(CTurboCommandEvent& event);

private:
    wxPoint logicalPosition(const wxMouseEvent& event) const;
    CViewFrameServices* frameServices();
    // The node that a re-layout keeps in view: the selection, else the
    // last word read, else the top line's.
    wxCDataInfoListNode* nodeToKeepInView() const;
    void installAccelerators();
    void openHyperlinkOf(wxCDataInfoListNode* pNode);

    CParaViewScreenRep m_screenRep;
    CDataManager* m_pDataManager = NULL;
    bool m_bHighlightMode = false;
    // The client size of the last size-driven layout.
    wxSize m_sizeLastUpdate;
    CViewLinks::COpener m_linkOpener;

    wxDECLARE_EVENT_TABLE();
};
