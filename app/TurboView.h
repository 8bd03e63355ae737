// The turbo view: the black, full-window panel on which turbo reading
// happens (view 2 of the main frame).
//
// The engine's worker thread queues every word and notification to this
// panel as a CTurboCommandEvent; the panel draws words in its word
// control, shows backgrounds and graphics, plays sounds, flashes note and
// dog-ear markers with buttons that open the note, keeps a few
// information controls (speed, prompt, page, progress) and shows its
// toolbar while reading is paused. It also turns the reader's keys,
// clicks and toolbar buttons into commands for the engine
// (TurboViewReading.cpp).
//
// Contract
// - User-interface thread only. initialize once, with the model and the
//   engine (the application's managers); the panel does not own them and
//   they outlive it. Its parent is the main frame: the panel queues the
//   stop, return-to-previous-application and highlight events to it and
//   calls its services when the parent offers CTurboViewFrameServices.
// - Engine events: an event of an earlier document generation is dropped
//   before its node is touched. Every event the engine waits for
//   (isAwaited) is answered with signalGuiThreadRendered exactly once, on
//   every path, after what it shows is painted on the screen; no other
//   event is ever answered.
// - Reading stops through the engine's stopAndWait, so no walk runs and
//   no node is held once the main frame has the stop event.
// - The panel keeps the keyboard focus (none of its children takes it),
//   so every key reaches the reading controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "docmodel/DataManager.h"
#include "flashcore/TurboCommandEvent.h"

class CDataManager;
class CTurboManager;
class CTurboWordCtrl;
class CTVToolBarPanel;
class CTurboViewFrameServices;
class CVelmoStaticCtrl;
class wxBitmapButton;
class wxGauge;
class wxMediaCtrl;
class wxMediaEvent;

class CTurboViewPanel : public wxPanel {
public:
    // The four kinds of note and the dog-ear, in the order of the marker
    // buttons (ids 307 to 311), nodes and timers.
    enum eMarkerKind { eCourseNote = 0, eGlossaryNote, eQuorNote, eUserNote, eDogear, kNumMarkerKinds };

    enum eWindowId {
        eWordCtrlId = 300,
        eMediaCtrlId = 301,
        eSpeedLabelId = 302,
        ePromptLabelId = 303,
        ePageLabelId = 304,
        eGaugeId = 305,
        eMarkerLabelId = 306,
        eFirstMarkerButtonId = 307,  // to 311
        eToolBarId = 312,
        eSpeedIncreaseId = 313,
        eSpeedDecreaseId = 314,
        eReturnToPreviousAppId = 315,
        eNextEmailItemId = 316,
        eNextEmailItemAttachmentId = 317,
    };

    // The one-shot timers.
    enum eTimerId {
        eFirstMarkerTimerId = 318,  // 318 to 322: the markers' buttons
        eMarkerLabelTimerId = 323,
        eReservedTimerId = 324,
        eInfoControlsTimerId = 325,
        eCursorTimerId = 326,
        eMotionGuardTimerId = 327,
        eNavigationAnchorTimerId = 328,
        kNumTimers = 11,
        // Answers the engine when a paint does not come (a window that
        // is not mapped): not one of the view's own timers.
        eRenderedFallbackTimerId = 329
    };

    static constexpr int kMarkerMillisecs = 7000;
    static constexpr int kInfoControlsMillisecs = 2500;
    static constexpr int kCursorMillisecs = 2500;
    static constexpr int kMotionGuardMillisecs = 1000;
    static constexpr int kNavigationAnchorMillisecs = 5000;
    static constexpr int kRenderedFallbackMillisecs = 250;
    static constexpr int kNumWordLocations = 4;

    static const char kImagesSubDir[];
    static const char kDefaultBackgroundName[];
    static const char* const kMarkerImageNames[kNumMarkerKinds];
    static const char* const kMarkerToolTips[kNumMarkerKinds];
    static const char kRunningPrompt[];
    static const char kPausedPrompt[];

    CTurboViewPanel(wxWindow* pParent, wxWindowID id = 2, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long lStyle = wxBORDER_SUNKEN);
    ~CTurboViewPanel() override;

    // Binds the managers, loads the pictures, creates the children and
    // lays them out; false (after telling the user "Failed to load
    // <name>") when a picture of the view or of its word control cannot
    // be loaded.
    bool initialize(CDataManager* pDataManager, CTurboManager* pTurboManager);

    CTurboWordCtrl* getTurboWordCtrl() const { return m_pTurboWordCtrl; }
    int getWordLocation() const { return m_nWordLocation; }
    // 0 to 3; another value is refused. Takes effect at the next layout.
    void setWordLocation(int nWordLocation);
    bool getAlwaysShowInfoCtrls() const { return m_bAlwaysShowInfoCtrls; }
    void setAlwaysShowInfoCtrls(bool bAlwaysShow) { m_bAlwaysShowInfoCtrls = bAlwaysShow; }
    void toggleAlwaysShowInfoCtrls() { m_bAlwaysShowInfoCtrls = !m_bAlwaysShowInfoCtrls; }

    // ---- Reading controls (TurboViewReading.cpp) -------------------------
    void pauseReading(bool bWithToolBar, bool bWithInfoControls);
    void continueAfterCurrent();
    void continueReading(wxCDataInfoListNode* pNode);
    void stopReading();
    void returnToPreviousApp();
    void modifyReadingPosition(wxCDataInfoListNode* pNode);
    void openNoteAtMarker(eMarkerKind eKind);
    void createDogear();
    void createUserNote();
    void highlightFromTurboView();
    void saveFromTurboView();
    void helpFromTurboView();
    void onSpeedIncrease(wxCommandEvent& event);
    void onSpeedDecrease(wxCommandEvent& event);
    void onReturnToPreviousApp(wxCommandEvent& event);
    void onNextEmailItem(wxCommandEvent& event);
    void onNextEmailItemAttachment(wxCommandEvent& event);

    // Navigation moves of the keys and the toolbar.
    void backOneWord();
    void backOneSentence();
    void backOneParagraph();
    void backOneSection();
    void forwardOneWord();
    void forwardOneSentence();
    void forwardOneParagraph();
    void forwardOneSection();

    // ---- Display (algorithms of the view) --------------------------------
    void layoutControls();
    // Shows the first word at or after the node while paused; false when
    // there is none.
    bool showWordAt(wxCDataInfoListNode* pNode);
    void showInfoControls(bool bShow, bool bAutoHide);
    void showMarkerControls(bool bShow);
    void updateSpeedLabel();
    // Gives the panel the keyboard while it is shown; a hidden panel
    // takes nothing (the timers of the last reading call this after the
    // stop).
    void takeFocus();

    // ---- State, for the main frame and for tests --------------------------
    // Between a start and the stop that ends it.
    bool isReadingActive() const { return m_bReadingActive; }
    wxCDataInfoListNode* getCurrentNode() const { return m_pCurrentNode; }
    wxCDataInfoListNode* getNavigationAnchor() const { return m_pNavigationAnchor; }
    wxCDataInfoListNode* getMarkerNode(eMarkerKind eKind) const { return m_arrMarkerNodes[eKind]; }
    wxString getLastWord() const { return m_strLastWord; }
    bool isSpeedDoubled() const { return m_bSpeedDoubled; }
    bool isMotionGuardSet() const { return m_bMotionGuard; }
    bool isTimerRunning(int nTimerId) const;
    CVelmoStaticCtrl* getSpeedLabel() const { return m_pSpeedLabel; }
    CVelmoStaticCtrl* getPromptLabel() const { return m_pPromptLabel; }
    CVelmoStaticCtrl* getPageLabel() const { return m_pPageLabel; }
    CVelmoStaticCtrl* getMarkerLabel() const { return m_pMarkerLabel; }
    wxGauge* getProgressGauge() const { return m_pProgressGauge; }
    wxBitmapButton* getMarkerButton(eMarkerKind eKind) const { return m_arrMarkerButtons[eKind]; }
    CTVToolBarPanel* getToolBar() const { return m_pToolBar; }
    const wxBitmap& getBackgroundBitmap() const { return m_backgroundBitmap; }
    // Rendered signals given so far, and those given while the word or
    // the background they answer was not yet painted (a paint that never
    // came): tests.
    uint64_t getRenderedSignalCount() const { return m_nRenderedSignals; }
    uint64_t getUnpaintedSignalCount() const { return m_nUnpaintedSignals; }
    // Called with every awaited event just before the engine is let go:
    // what it shows is on the screen then (tests and the timing bench).
    using CRenderedObserver = std::function<void(const CTurboCommandEvent& event)>;
    void setRenderedObserver(CRenderedObserver observer) { m_renderedObserver = std::move(observer); }

    // The marker text: {N007} for a note, {Dog012} for a dog-ear.
    static wxString formatMarker(eMarkerKind eKind, long lNumber);

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

protected:
    // Engine events.
    void onTurboCommandStart(CTurboCommandEvent& event);
    void onTurboCommandContinue(CTurboCommandEvent& event);
    void onTurboCommandStop(CTurboCommandEvent& event);
    void onTurboCommandDefaultBackground(CTurboCommandEvent& event);
    void onTurboCommandBackground(CTurboCommandEvent& event);
    void onTurboCommandTextColour(CTurboCommandEvent& event);
    void onTurboCommandResetTextColour(CTurboCommandEvent& event);
    void onTurboCommandWord(CTurboCommandEvent& event);
    void onTurboCommandSound(CTurboCommandEvent& event);
    void onTurboCommandBGraphic(CTurboCommandEvent& event);
    void onTurboCommandCourseNote(CTurboCommandEvent& event);
    void onTurboCommandGlossaryNote(CTurboCommandEvent& event);
    void onTurboCommandQuorNote(CTurboCommandEvent& event);
    void onTurboCommandUserNote(CTurboCommandEvent& event);
    void onTurboCommandDogear(CTurboCommandEvent& event);
    void onTurboCommandPageNum(CTurboCommandEvent& event);
    void onTurboCommandSpeed(CTurboCommandEvent& event);
    void onTurboCommandStyleBold(CTurboCommandEvent& event);
    void onTurboCommandStyleHighlight(CTurboCommandEvent& event);

    // Window events.
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void onMouseMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMarkerButton(wxCommandEvent& event);
    void OnToolBarButton(wxCommandEvent& event);
    void OnMediaLoaded(wxMediaEvent& event);
    void OnMediaIgnored(wxMediaEvent& event);

private:
    void zeroInit();
    bool loadImages();
    bool createControls();

    // An engine event of an earlier document: answered when awaited, and
    // true so the handler stops before it touches the node.
    bool dropIfStale(const CTurboCommandEvent& event);
    void updateProgress(const CTurboCommandEvent& event);
    void prepareForStart();
    void drawWord(const CTurboCommandEvent& event);
    void redrawLastWord();
    void setWordLabel(const wxString& strWord);
    void setWorkingBackground(const wxImage& image);
    void rescaleBackground();
    void showBackgroundFrom(const CTurboCommandEvent& event);
    void showMarker(eMarkerKind eKind, const CTurboCommandEvent& event);
    void showNoteMarker(eMarkerKind eKind, const CTurboCommandEvent& event);
    void showDogearMarker(const CTurboCommandEvent& event);
    void setCursorWithTimer(const wxCursor& cursor, bool bRestart);
    void setPrompt(const char* pszPrompt);
    void startTimer(int nTimerId, int nMillisecs);
    void stopTimer(int nTimerId);

    // The rendered-handshake. Answers the event once what it shows has
    // been painted: at once when the paint already happened (the usual
    // case: Refresh + Update paint synchronously), else at the next paint
    // of the word control or the panel, a newer awaited event, a pause,
    // a stop, or the fallback timer.
    void answerAfterPaint(const CTurboCommandEvent& event, uint64_t nPaintsBefore, bool bWordCtrl);
    void answerNow(const CTurboCommandEvent& event);
    void answerPending(bool bPainted);
    void onWordCtrlPainted();

    // Navigation (TurboViewReading.cpp).
    wxCDataInfoListNode* navigationOrigin() const;
    void setNavigationAnchor(wxCDataInfoListNode* pNode);
    void previewOrModify(wxCDataInfoListNode* pNode);
    void sectionMove(CDataManager::eSearchDirection eDirection);
    bool isPaused() const;
    bool isRunning() const;
    // Queues a reading command on the engine, stamped with the document's
    // generation.
    void postToEngine(wxEventType type, wxCDataInfoListNode* pNode);
    // Queues an event for the main frame.
    void postToFrame(wxEventType type, wxCDataInfoListNode* pNode);
    CTurboViewFrameServices* frameServices() const;

    unsigned int m_arrLocations[kNumWordLocations];
    CDataManager* m_pDataManager;
    CTurboManager* m_pTurboManager;
    CTurboWordCtrl* m_pTurboWordCtrl;
    wxImage m_defaultBackground;
    wxImage m_workingBackground;
    wxBitmap m_backgroundBitmap;
    wxImage m_arrMarkerImages[kNumMarkerKinds];
    int m_nWordLocation;
    wxMediaCtrl* m_pMediaCtrl;
    CVelmoStaticCtrl* m_pSpeedLabel;
    CVelmoStaticCtrl* m_pPromptLabel;
    CVelmoStaticCtrl* m_pPageLabel;
    wxGauge* m_pProgressGauge;
    wxBitmapButton* m_arrMarkerButtons[kNumMarkerKinds];
    CVelmoStaticCtrl* m_pMarkerLabel;
    wxTimer m_arrTimers[kNumTimers];
    CTVToolBarPanel* m_pToolBar;
    wxCursor m_blankCursor;
    bool m_bAlwaysShowInfoCtrls;
    bool m_bSpeedDoubled;
    bool m_bMotionGuard;
    wxCDataInfoListNode* m_pNavigationAnchor;
    wxCDataInfoListNode* m_arrMarkerNodes[kNumMarkerKinds];
    wxCDataInfoListNode* m_pCurrentNode;
    wxString m_strLastWord;

    bool m_bReadingActive = false;
    // The reader paused: the engine learns it from its queue, so a word it
    // sent before then must not replace the word the reader paused on.
    bool m_bPauseRequested = false;
    wxPoint m_lastMotionPos;
    uint64_t m_nBackgroundPaints = 0;
    // The awaited event not yet answered, and whether the word control's
    // paint (else the panel's) answers it.
    std::unique_ptr<CTurboCommandEvent> m_pPendingRendered;
    bool m_bPendingOnWordCtrl = false;
    wxTimer m_renderedFallbackTimer;
    uint64_t m_nRenderedSignals = 0;
    uint64_t m_nUnpaintedSignals = 0;
    CRenderedObserver m_renderedObserver;

    wxDECLARE_EVENT_TABLE();
};
