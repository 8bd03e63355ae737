// The main frame's command table and the menu label rules, without a
// display.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "app/MainFrameCommandTable.h"
#include "app/MainFrameMenuBar.h"

namespace {

using T = CMainFrameCommandTable;

// Each command's id is 10 plus its index, except eCmdAbout, which uses wxID_ABOUT; e.g. eCmdSpeed
// at index 57 gives 67. The out-of-range indexes -1 and kNumCommands give -1.
TEST(MainFrameCommandTable, IdsAreTenPlusTheIndexButAbout)
{
    const struct {
        int m_nIndex;
        int m_nId;
    } kCases[] = {{T::eCmdClose, 10},        {T::eCmdFindWord, 23}, {T::eCmdFindNextWord, 24}, {T::eCmdSpeed, 67},
                  {T::eCmdHelpContents, 82}, {T::eCmdAbout, wxID_ABOUT},  {T::eCmdChmHelpTopics, 100}, {-1, -1},
                  {T::kNumCommands, -1}};
    for (const auto& c : kCases) {
        EXPECT_EQ(T::getMenuCommandId(c.m_nIndex), c.m_nId) << c.m_nIndex;
        // The reverse lookup is checked only for valid ids.
        if (c.m_nId >= 0)
            EXPECT_EQ(T::getCommandIndexOfId(c.m_nId), c.m_nIndex);
    }
    for (int nIndex = 0; nIndex < T::kNumCommands; ++nIndex) {
        if (nIndex != T::eCmdAbout)
            EXPECT_EQ(T::getMenuCommandId(nIndex), 10 + nIndex);
    }
    EXPECT_EQ(T::getCommandIndexOfId(88), -1);  // About's relative id is not used
    // Toolbar controls are numbered from 250: eCtrlGauge gives 250 and eCtrlSpeedLabel 253, while
    // index 4 has no control and gives -1.
    EXPECT_EQ(T::getToolBarControlId(T::eCtrlGauge), 250);
    EXPECT_EQ(T::getToolBarControlId(T::eCtrlSpeedLabel), 253);
    EXPECT_EQ(T::getToolBarControlId(4), -1);
}

// Rules are looked up by id, not index. Menu ids, wxID_ABOUT, ids 5050 to 5058 and the toolbar ids
// all map to a rule, and some ids map to eRuleNone.
TEST(MainFrameCommandTable, RulesOfTheTable)
{
    const struct {
        int m_nId;
        T::eEnableRule m_eRule;
    } kCases[] = {{10, T::eRuleDA}, {11, T::eRuleAL}, {12, T::eRuleCB}, {13, T::eRuleSV}, {18, T::eRuleSV},
                  {19, T::eRuleEX}, {20, T::eRuleNone}, {24, T::eRuleFN}, {27, T::eRuleHM}, {31, T::eRuleSC},
                  {33, T::eRuleWS}, {34, T::eRuleDA}, {38, T::eRuleGP}, {40, T::eRuleTC}, {46, T::eRuleGN},
                  {52, T::eRuleLO}, {58, T::eRulePR}, {62, T::eRuleC},  {66, T::eRuleAS}, {68, T::eRuleWB},
                  {70, T::eRuleNone}, {82, T::eRuleNone}, {96, T::eRuleFS}, {wxID_ABOUT, T::eRuleNone},
                  {5050, T::eRuleAL}, {5058, T::eRuleAL}, {250, T::eRuleTB}, {253, T::eRuleTB}};
    for (const auto& c : kCases)
        EXPECT_EQ(T::getEnableRuleOfId(c.m_nId), c.m_eRule) << c.m_nId;
    EXPECT_FALSE(T::startsWithCommonRule(T::eRuleHM));
    EXPECT_FALSE(T::startsWithCommonRule(T::eRuleWB));
    EXPECT_TRUE(T::startsWithCommonRule(T::eRuleTB));
}

// A key text after the tab is kept as an accelerator only when the toolkit reads it, as Ctrl+O or
// F3 are. Names like Left Arrow or Spacebar are cut from the toolkit label along with the tab.
TEST(MainFrameMenuBar, KeyTextsTheToolkitReadsBecomeAcceleratorsOthersStayDisplayTexts)
{
    const struct {
        const char* m_pszLabel;
        bool m_bAccelerator;
        const char* m_pszToolkitLabel;
    } kCases[] = {
        {"&Open\tCtrl+O", true, "&Open\tCtrl+O"},
        {"&Find Next Word\tF3", true, "&Find Next Word\tF3"},
        {"Back Sentence\tLeft Arrow", false, "Back Sentence"},
        {"QuorRead from Selection\tSpacebar", false, "QuorRead from Selection"},
        {"Back Section\tCtrl+Alt+Left Arrow", false, "Back Section"},
        {"E&xit", false, "E&xit"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(CMainFrameMenuBar::hasToolkitAccelerator(c.m_pszLabel), c.m_bAccelerator) << c.m_pszLabel;
        EXPECT_EQ(CMainFrameMenuBar::toolkitLabel(c.m_pszLabel), c.m_pszToolkitLabel);
    }
    unsigned uKey = 0, uModifiers = 0;
    // parseDisplayKeyText turns such names into a key code and modifier bits: Right Arrow gives
    // 0xff53, and Ctrl+Alt sets bits 2 and 3. A text the toolkit reads itself, like Ctrl+Q, is
    // refused.
    ASSERT_TRUE(CMainFrameMenuBar::parseDisplayKeyText("Ctrl+Alt+Right Arrow", uKey, uModifiers));
    EXPECT_EQ(uKey, 0xff53u);
    EXPECT_EQ(uModifiers, (1u << 2) | (1u << 3));
    ASSERT_TRUE(CMainFrameMenuBar::parseDisplayKeyText("Spacebar", uKey, uModifiers));
    EXPECT_EQ(uKey, 0x20u);
    EXPECT_EQ(uModifiers, 0u);
    EXPECT_FALSE(CMainFrameMenuBar::parseDisplayKeyText("Ctrl+Q", uKey, uModifiers));
}

TEST(MainFrameMenuBar, APracticumNameIsShownAsItIs)
{
    // An ampersand is doubled so that it shows rather than marking a mnemonic, and tab and newline
    // become blanks, so the name shows on one line with no accelerator.
    EXPECT_EQ(CMainFrameMenuBar::plainMenuLabel("Drill & Test"), "Drill && Test");
    EXPECT_EQ(CMainFrameMenuBar::plainMenuLabel("run\tCtrl+Q"), "run Ctrl+Q");
    EXPECT_EQ(CMainFrameMenuBar::plainMenuLabel("a\nb"), "a b");
}

TEST(MainFrameMenuBar, EveryCommandAppearsOnceWithItsRule)
{
    CMainFrameMenuBar builder;
    std::vector<int> seen(T::kNumCommands, 0);
    // Counts how often each command index appears across all menus; entries with a negative index
    // are skipped.
    for (const auto& menu : builder.getMenuDefinitions(true)) {
        for (const auto& entry : menu.m_entries) {
            if (entry.m_nIndex >= 0)
                ++seen[entry.m_nIndex];
        }
    }
    for (int nIndex = 0; nIndex < T::kNumCommands; ++nIndex) {
        const bool bInMenus = seen[nIndex] > 0;
        EXPECT_LE(seen[nIndex], 1) << nIndex;
        // Indexes without an item: unused rows, the toolbar-only Return To
        // Previous App and the per-document Practicums items.
        const bool bExpected = !(nIndex == 7 || nIndex == T::eCmdReturnToPreviousApp || nIndex == 11 ||
                                 nIndex == 12 || (nIndex >= 31 && nIndex <= 35) ||
                                 (nIndex >= T::eCmdPracticumFirst && nIndex <= 71));
        EXPECT_EQ(bInMenus, bExpected) << nIndex;
    }
    // getMenuDefinitions(false) must also give nine menus.
    EXPECT_EQ(builder.getMenuDefinitions(false).size(), 9u);
}

}  // namespace
