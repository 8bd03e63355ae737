/*
 * Maps command indexes to the window ids that the frame's menus, toolbar and handlers use, and
 * maps each index to the enable rule that the update-interface handler applies. A fixed array
 * holds one row per index and says whether its id is the base plus the index or a fixed toolkit
 * id. getMenuCommandId reads that array, getCommandIndexOfId inverts it by scanning, and
 * getEnableRuleOfId combines the inverse with the toolbar and recent-file ranges. Everything is
 * static and read-only, so the calls need no order.
 */
#include "app/MainFrameCommandTable.h"

#include <wx/defs.h>

namespace {

using T = CMainFrameCommandTable;

// Builds a row whose id is derived from its index. The fixed-id field stays 0 and is not read for
// such a row, and the sequence number is only stored.
constexpr T::CCommandRow relative(int nSequence)
{
    return T::CCommandRow{T::kRelative, 0, nSequence};
}

// Every row relative except About, which keeps the toolkit's About id so
// that the desktop places and names it as it does elsewhere.
const T::CCommandRow kCommandRows[T::kNumCommands] = {
    relative(0),  relative(1),  relative(2),  relative(3),  relative(4),  relative(5),  relative(6),
    relative(7),  relative(8),  relative(9),  relative(10), relative(11), relative(12), relative(13),
    relative(14), relative(15), relative(16), relative(17), relative(18), relative(19), relative(20),
    relative(21), relative(22), relative(23), relative(24), relative(25), relative(26), relative(27),
    relative(28), relative(29), relative(30), relative(31), relative(32), relative(33), relative(34),
    relative(35), relative(36), relative(37), relative(38), relative(39), relative(40), relative(41),
    relative(42), relative(43), relative(44), relative(45), relative(46), relative(47), relative(48),
    relative(49), relative(50), relative(51), relative(52), relative(53), relative(54), relative(55),
    relative(56), relative(57), relative(58), relative(59), relative(60), relative(61), relative(62),
    relative(63), relative(64), relative(65), relative(66), relative(67), relative(68), relative(69),
    relative(70), relative(71), relative(72), relative(73), relative(74), relative(75), relative(76),
    relative(77), T::CCommandRow{T::kFixed, wxID_ABOUT, 78},
    relative(79), relative(80), relative(81), relative(82), relative(83), relative(84), relative(85),
    relative(86), relative(87), relative(88), relative(89), relative(90),
};

}  // namespace

const CMainFrameCommandTable::CCommandRow* CMainFrameCommandTable::getRow(int nIndex)
{
    // The bounds check comes first, so -1 or kNumCommands (91) yields null instead of reading past
    // the 91-element array.
    if (nIndex < 0 || nIndex >= kNumCommands)
        return nullptr;
    return &kCommandRows[nIndex];
}

int CMainFrameCommandTable::getMenuCommandId(int nIndex)
{
    const CCommandRow* pRow = getRow(nIndex);
    if (!pRow)
        return -1;
    // For example, index 13 is relative and gives 10 + 13 = 23. Index 78 is the fixed row, so it
    // gives the toolkit's About id instead of 88.
    return pRow->m_uKind == kRelative ? kCommandIdBase + nIndex : pRow->m_nFixedId;
}

int CMainFrameCommandTable::getCommandIndexOfId(int nId)
{
    // Scans all 91 indexes through getMenuCommandId, so the About row is found by its toolkit id.
    // Id 23 returns 13, an id that no row produces, such as 9, returns -1, and the first match
    // wins.
    for (int nIndex = 0; nIndex < kNumCommands; ++nIndex) {
        if (getMenuCommandId(nIndex) == nId)
            return nIndex;
    }
    return -1;
}

int CMainFrameCommandTable::getToolBarControlId(int nIndex)
{
    // Only indexes 0 to 3 map, and they give ids 250 to 253.
    if (nIndex < 0 || nIndex >= kNumToolBarControls)
        return -1;
    return kToolBarControlIdBase + nIndex;
}

CMainFrameCommandTable::eEnableRule CMainFrameCommandTable::getEnableRule(int nIndex)
{
    // The two four-item radio groups are tested as ranges before the switch: indexes 40–43 take LO
    // and 45–48 take PR. Their submenu rows, 39 and 44, fall through to eRuleNone.
    if (nIndex >= eCmdTurboWordLocation1 && nIndex <= eCmdTurboWordLocation4)
        return eRuleLO;
    if (nIndex >= eCmdFontProportion1 && nIndex <= eCmdFontProportion4)
        return eRulePR;
    // Indexes without a case return eRuleNone and keep their creation state. These include Exit
    // (10), the practicum rows 60–69 and the help items from 72 on.
    switch (nIndex) {
    case eCmdClose:
        return eRuleDA;
    case eCmdOpen:
        return eRuleAL;
    case eCmdOpenClipboard:
        return eRuleCB;
    case eCmdSave:
    case eCmdSaveAs:
    case eCmdExportForMobile:
        return eRuleSV;
    case eCmdSaveUserNotes:
        return eRuleUN;
    case eCmdSaveHighlights:
        return eRuleHL;
    case eCmdReturnToPreviousApp:
        return eRuleEX;
    case eCmdFindWord:
    case eCmdCreateUserNote:
    case eCmdCreateDogear:
    case eCmdBackParagraph:
    case eCmdBackSentence:
    case eCmdForwardSentence:
    case eCmdForwardParagraph:
        return eRuleWS;
    case eCmdFindNextWord:
        return eRuleFN;
    case eCmdAddHighlights:
        return eRuleHM;
    case eCmdUserNotesViewer:
    case eCmdDogearsViewer:
    case eCmdHighlightsViewer:
    case eCmdQuorReadFromSelection:
    case eCmdParagraphView:
    case eCmdSpeed:
        return eRuleDA;
    case eCmdBackSection:
    case eCmdForwardSection:
        return eRuleSC;
    case eCmdGotoPage:
        return eRuleGP;
    case eCmdTableOfContents:
        return eRuleTC;
    case eCmdGlossaryNotesViewer:
        return eRuleGN;
    case eCmdCourseNotesViewer:
        return eRuleCN;
    case eCmdQuorNotesViewer:
        return eRuleQN;
    case eCmdParaViewFont:
    case eCmdTurboWordFont:
    case eCmdNotesFont:
    case eCmdRestoreDefaultParaViewFont:
    case eCmdRestoreDefaultTurboWordFont:
    case eCmdRestoreDefaultNotesFont:
        return eRuleC;
    case eCmdAlwaysShowInfoCtrls:
        return eRuleAS;
    case eCmdResourcesProductSite:
    case eCmdResourcesLibrarySite:
        return eRuleWB;
    case eCmdDisableFullScreen:
        return eRuleFS;
    default:
        return eRuleNone;
    }
}

CMainFrameCommandTable::eEnableRule CMainFrameCommandTable::getEnableRuleOfId(int nId)
{
    // Ids in the toolbar range 250–253 or the recent-file range 5050–5058 are answered before the
    // command scan and never reach getCommandIndexOfId. Every recent-file entry shares eRuleAL
    // with Open.
    if (nId >= kToolBarControlIdBase && nId < kToolBarControlIdBase + kNumToolBarControls)
        return eRuleTB;
    if (nId >= kFirstRecentFileId && nId <= kLastRecentFileId)
        return eRuleAL;
    const int nIndex = getCommandIndexOfId(nId);
    return nIndex < 0 ? eRuleNone : getEnableRule(nIndex);
}

bool CMainFrameCommandTable::startsWithCommonRule(eEnableRule eRule)
{
    // eRuleNone, HM and WB return false. HM and WB decide without the common rule, and None has no
    // rule at all. Every other rule returns true.
    return eRule != eRuleNone && eRule != eRuleHM && eRule != eRuleWB;
}
