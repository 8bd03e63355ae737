// The main frame's command table: one row per command index, from which
// the menu bar, the toolbar, the accelerators and the frame's event
// handlers all take their ids. A relative row's id is kCommandIdBase + its
// index; the one fixed row (About) has the toolkit's own About id. The
// toolbar's progress controls and the recent files have ranges of their
// own.
//
// Each command also has its enable rule here (eEnableRule), so the frame's
// update-interface handler decides every item and tool from one table.
//
// No state; any thread.
#pragma once

#include <cstdint>

class CMainFrameCommandTable {
public:
    static constexpr int kCommandIdBase = 10;

    // The command indexes. Gaps are rows that no menu or tool uses.
    enum eCommandIndex : int {
        eCmdClose = 0,
        eCmdOpen = 1,
        eCmdOpenClipboard = 2,
        eCmdSave = 3,
        eCmdSaveAs = 4,
        eCmdSaveUserNotes = 5,
        eCmdSaveHighlights = 6,
        eCmdExportForMobile = 8,
        eCmdReturnToPreviousApp = 9,
        eCmdExit = 10,
        eCmdFindWord = 13,
        eCmdFindNextWord = 14,
        eCmdCreateUserNote = 15,
        eCmdCreateDogear = 16,
        eCmdAddHighlights = 17,
        eCmdUserNotesViewer = 18,
        eCmdDogearsViewer = 19,
        eCmdHighlightsViewer = 20,
        eCmdBackSection = 21,
        eCmdBackParagraph = 22,
        eCmdBackSentence = 23,
        eCmdQuorReadFromSelection = 24,
        eCmdForwardSentence = 25,
        eCmdForwardParagraph = 26,
        eCmdForwardSection = 27,
        eCmdGotoPage = 28,
        eCmdParagraphView = 29,
        eCmdTableOfContents = 30,
        eCmdGlossaryNotesViewer = 36,
        eCmdCourseNotesViewer = 37,
        eCmdQuorNotesViewer = 38,
        eCmdTurboWordLocationMenu = 39,
        eCmdTurboWordLocation1 = 40,
        eCmdTurboWordLocation4 = 43,
        eCmdFontProportionMenu = 44,
        eCmdFontProportion1 = 45,
        eCmdFontProportion4 = 48,
        eCmdFontsMenu = 49,
        eCmdParaViewFont = 50,
        eCmdTurboWordFont = 51,
        eCmdNotesFont = 52,
        eCmdRestoreDefaultParaViewFont = 53,
        eCmdRestoreDefaultTurboWordFont = 54,
        eCmdRestoreDefaultNotesFont = 55,
        eCmdAlwaysShowInfoCtrls = 56,
        eCmdSpeed = 57,
        eCmdResourcesProductSite = 58,
        eCmdResourcesLibrarySite = 59,
        eCmdPracticumFirst = 60,
        eCmdPracticumLast = 69,
        eCmdHelpContents = 72,
        eCmdHelpHowDoI = 73,
        eCmdHelpReadme = 74,
        eCmdHelpTutorial = 75,
        eCmdCheckForUpdate = 76,
        eCmdSubmitBug = 77,
        eCmdAbout = 78,
        eCmdFlashCoreDebug = 79,
        eCmdDisplayLogoView = 80,
        eCmdDisplayParaView = 81,
        eCmdDisplayTurboView = 82,
        eCmdDisplayTOCView = 83,
        eCmdParaViewDisplayEvent = 84,
        eCmdEmptyClipboard = 85,
        eCmdDisableFullScreen = 86,
        eCmdHtmlWindow = 87,
        eCmdDebugHelpMenu = 88,
        eCmdAdvHtmlHelpTopics = 89,
        eCmdChmHelpTopics = 90,
        kNumCommands = 91
    };

    // At most this many practice programs are listed.
    static constexpr int kMaxPracticums = eCmdPracticumLast - eCmdPracticumFirst + 1;

    // The toolbar's progress controls.
    enum eToolBarControlIndex : int {
        eCtrlGauge = 0,
        eCtrlPercentLabel = 1,
        eCtrlPageLabel = 2,
        eCtrlSpeedLabel = 3,
        kNumToolBarControls = 4
    };
    static constexpr int kToolBarControlIdBase = 250;

    // The recent files: entry n has kFirstRecentFileId + n.
    static constexpr int kFirstRecentFileId = 5050;
    static constexpr int kLastRecentFileId = 5058;

    // One row: whether the id is relative to the base, the fixed id
    // otherwise, and a sequence number that nothing reads.
    struct CCommandRow {
        uint8_t m_uKind;  // kRelative or kFixed
        int m_nFixedId;
        int m_nSequence;
    };
    static constexpr uint8_t kFixed = 0;
    static constexpr uint8_t kRelative = 1;

    // The rules of the update-interface handler. C is the common rule:
    // in highlight mode the item is disabled and nothing else decides.
    enum eEnableRule : int {
        eRuleNone = 0,  // keeps its state from creation
        eRuleC,         // C alone
        eRuleAL,        // C, enabled
        eRuleDA,        // C, the document has data
        eRuleCB,        // C, the clipboard offers a format we read
        eRuleSV,        // C, the document can be saved
        eRuleUN,        // C, user notes exist
        eRuleCN,        // C, course notes exist
        eRuleQN,        // C, quick notes exist
        eRuleGN,        // C, glossary notes exist
        eRuleHL,        // C, highlights exist
        eRuleEX,        // C, started by another application
        eRuleWS,        // C, a word is selected
        eRuleFN,        // C, a word is selected and the find text is not empty
        eRuleSC,        // C and WS for every list type
        eRuleGP,        // C, an ordinary document with data
        eRuleTC,        // C, tables of contents exist
        eRuleLO,        // C, ticked at the turbo view's word location
        eRulePR,        // C, ticked at the word control's font proportion
        eRuleAS,        // C, ticked while info controls are always shown
        eRuleFS,        // C, ticked while full screen is disabled
        eRuleTB,        // C, the toolbar's progress controls
        eRuleHM,        // the document has data; ticked in highlight mode
        eRuleWB         // always enabled
    };

    // The row of an index; NULL outside the table.
    static const CCommandRow* getRow(int nIndex);
    // 10 + index for a relative row, the fixed id otherwise; -1 outside
    // the table.
    static int getMenuCommandId(int nIndex);
    // The index whose command has the id; -1 when none has it.
    static int getCommandIndexOfId(int nId);
    // 250 + index; -1 outside the four controls.
    static int getToolBarControlId(int nIndex);
    // The rule of a command index (eRuleNone for indexes without one).
    static eEnableRule getEnableRule(int nIndex);
    // The rule of a toolbar control or a recent file id.
    static eEnableRule getEnableRuleOfId(int nId);
    // Whether the rule starts with the common rule C.
    static bool startsWithCommonRule(eEnableRule eRule);
};
