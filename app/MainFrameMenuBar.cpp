/*
 * Turns a flat list of menu entries into wxWidgets menus. getMenuDefinitions gives each top-level
 * menu as a title and a sequence of entries made by the helpers below. In that sequence a submenu
 * is marked by begin and end entries instead of being nested. buildMenu walks the sequence
 * recursively with one shared position, and buildMenuBar appends one built menu per definition.
 * Command indexes become window ids through the command table. The remaining static helpers find,
 * empty and refill the Practicums menu, which starts out empty, and escape file names so they can
 * serve as labels.
 */
#include "app/MainFrameMenuBar.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/MainFrameCommandTable.h"

namespace {

using T = CMainFrameCommandTable;
using M = CMainFrameMenuBar;

// The labels and help texts are read as UTF-8. Separators and submenu ends carry index -1, so
// buildMenu gives them wxID_SEPARATOR instead of looking up a command id.
M::CMenuEntry item(int nIndex, const char* pszLabel, const char* pszHelp)
{
    return {M::eNormal, nIndex, wxString::FromUTF8(pszLabel), wxString::FromUTF8(pszHelp)};
}
M::CMenuEntry check(int nIndex, const char* pszLabel, const char* pszHelp)
{
    return {M::eCheck, nIndex, wxString::FromUTF8(pszLabel), wxString::FromUTF8(pszHelp)};
}
M::CMenuEntry radio(int nIndex, const char* pszLabel, const char* pszHelp)
{
    return {M::eRadio, nIndex, wxString::FromUTF8(pszLabel), wxString::FromUTF8(pszHelp)};
}
M::CMenuEntry separator()
{
    return {M::eSeparator, -1, wxString(), wxString()};
}
M::CMenuEntry subMenu(int nIndex, const char* pszLabel)
{
    return {M::eSubMenuBegin, nIndex, wxString::FromUTF8(pszLabel), wxString()};
}
M::CMenuEntry subMenuEnd()
{
    return {M::eSubMenuEnd, -1, wxString(), wxString()};
}

}  // namespace

CMainFrameMenuBar::CMainFrameMenuBar(const wxString& strProductSiteName) : m_strProductSiteName(strProductSiteName) {}

std::vector<CMainFrameMenuBar::CMenuDefinition> CMainFrameMenuBar::getMenuDefinitions(bool bDebugMenu) const
{
    std::vector<CMenuDefinition> menus;
    // Within each list, the order of the entries is their order on screen.
    menus.push_back({"&File",
                     {item(T::eCmdClose, "&Close", "Close the existing document"),
                      item(T::eCmdOpen, "&Open\tCtrl+O", "Open an existing document"),
                      item(T::eCmdOpenClipboard, "Open from clipboard\tCtrl+V", "Load clipboard contents"),
                      item(T::eCmdSave, "&Save\tCtrl+S", "Save the active document"),
                      item(T::eCmdSaveAs, "Save &As...", "Save the active document with a new name"),
                      item(T::eCmdSaveUserNotes, "Save &User Notes", "Save user notes to a file"),
                      item(T::eCmdSaveHighlights, "Save &Highlites", "Save highlites to a file"),
                      item(T::eCmdExportForMobile, "&Export for Mobile", "Export contents for sync to mobile device"),
                      separator(), item(T::eCmdExit, "E&xit", "Exit the application")}});
    menus.push_back({"&Edit",
                     {item(T::eCmdFindWord, "&Find Word\tCtrl+F", "Search for a word match"),
                      item(T::eCmdFindNextWord, "&Find Next Word\tF3", "Search for next word match")}});
    menus.push_back({"&Markup",
                     {item(T::eCmdCreateUserNote, "Create &User Note", "Create a new user note"),
                      item(T::eCmdCreateDogear, "Create &Dogear", "Create a new dogear"),
                      check(T::eCmdAddHighlights, "Add &Highlites", "Add highlites to text"), separator(),
                      item(T::eCmdUserNotesViewer, "&User Notes Viewer", "View list of User Notes"),
                      item(T::eCmdDogearsViewer, "&Dog-ears Viewer", "View list of dog-ears"),
                      item(T::eCmdHighlightsViewer, "&Highlites Viewer", "View list of highlites")}});
    menus.push_back(
        {"&Navigate",
         {item(T::eCmdBackSection, "Back Section\tCtrl+Alt+Left Arrow", "Scroll backward to previous section"),
          item(T::eCmdBackParagraph, "Back Paragraph\tCtrl+Left Arrow", "Move selection back a paragraph"),
          item(T::eCmdBackSentence, "Back Sentence\tLeft Arrow", "Move selection back a sentence"),
          item(T::eCmdQuorReadFromSelection, "QuorRead from Selection\tSpacebar", "Begin QuorReadeing from selection"),
          item(T::eCmdForwardSentence, "Forward Sentence\tRight Arrow", "Move selection forward a sentence"),
          item(T::eCmdForwardParagraph, "Forward Paragraph\tCtrl+Right Arrow", "Move selection forward a paragraph"),
          item(T::eCmdForwardSection, "Forward Section\tCtrl+Alt+Right Arrow", "Scroll forward to next section"),
          item(T::eCmdGotoPage, "Goto Page", "Scroll to the start of a specific page")}});
    menus.push_back({"Vie&w",
                     {item(T::eCmdGlossaryNotesViewer, "&Glossary Notes Viewer", "View list of Glossary Notes"),
                      item(T::eCmdCourseNotesViewer, "&Course Notes Viewer", "View list of Course Notes"),
                      item(T::eCmdQuorNotesViewer, "&Quor Notes Viewer", "View list of Quor Notes"), separator(),
                      item(T::eCmdParagraphView, "&Paragraph View", "Display the Paragraph View"),
                      item(T::eCmdTableOfContents, "&Table of Contents", "Display the Table of Contents View")}});
    // Each radio group sits between its own subMenu and subMenuEnd, so the two groups of
    // consecutive radio items land in separate submenus. Their literal indexes are mapped to ids
    // through the command table, like the named ones.
    menus.push_back(
        {"&Options",
         {subMenu(T::eCmdTurboWordLocationMenu, "&TurboWord Location"), radio(40, "&1", "Location 1 - Top"),
          radio(41, "&2", "Location 2"), radio(42, "&3", "Location 3"), radio(43, "&4", "Location 4"), subMenuEnd(),
          subMenu(T::eCmdFontProportionMenu, "&TurboWord Font Proportion"), radio(45, "&1 - Small", "Small"),
          radio(46, "&2 - Medium", "Medium"), radio(47, "&3 - Large", "Large"), radio(48, "&4 - BigType", "Big-Type"),
          subMenuEnd(), subMenu(T::eCmdFontsMenu, "&Fonts"),
          item(T::eCmdParaViewFont, "&ParagraphView Font", "Select font for ParagraphView"),
          item(T::eCmdTurboWordFont, "&TurboWord Font", "Select font for TurboWord"),
          item(T::eCmdNotesFont, "&Notes Font", "Select font for notes"), separator(),
          item(T::eCmdRestoreDefaultParaViewFont, "Restore Default ParagraphView Font",
               "Restore Default ParagraphView Font"),
          item(T::eCmdRestoreDefaultTurboWordFont, "Restore Default TurboWord Font", "Restore Default TurboWord Font"),
          item(T::eCmdRestoreDefaultNotesFont, "Restore Default Notes Font", "Restore Default Notes Font"),
          subMenuEnd(),
          check(T::eCmdAlwaysShowInfoCtrls, "Always Show TurboView Info Controls",
                "Always show the TurboView info controls (speed, page num, progress)"),
          item(T::eCmdSpeed, "&Speed", "Adjust speed setting")}});
    // Built directly because its label comes from the constructor's name: for a name "X" the label
    // is "&X", with X as its mnemonic, and the help is "Visit X".
    menus.push_back({"&Resources",
                     {{eNormal, T::eCmdResourcesProductSite, "&" + m_strProductSiteName,
                       "Visit " + m_strProductSiteName},
                      item(T::eCmdResourcesLibrarySite, "&Brindlewood", "Visit the Brindlewood")}});
    // Left empty here and filled later by fillPracticumsMenu. findPracticumsMenu finds it by
    // kPracticumsMenuTitle, because FindMenu compares titles without their '&' markers.
    menus.push_back({"Pra&cticums", {}});
    menus.push_back({"&Help",
                     {item(T::eCmdHelpContents, "&Contents", "Display Help Contents Page"),
                      item(T::eCmdHelpHowDoI, "&How Do I", "Display \"How Do I\" Help Page"),
                      item(T::eCmdHelpTutorial, "&Tutorial", "Run Tutorial"), separator(),
                      item(T::eCmdCheckForUpdate, "&Check for Update", "Check for an update on the Internet"),
                      {eDisabled, T::eCmdSubmitBug, "&Submit a bug", "Submit a bug on the Internet"}, separator(),
                      item(T::eCmdHelpReadme, "&Readme", "Readme File"),
                      item(T::eCmdAbout, "&About", "Information about this application")}});
    // When asked for, the Debug menu comes last, after Help.
    if (bDebugMenu) {
        menus.push_back({"&Debug",
                         {item(T::eCmdFlashCoreDebug, "FlashCore Debug", ""), separator(),
                          item(T::eCmdDisplayLogoView, "Display LogoViewPanel", ""),
                          item(T::eCmdDisplayParaView, "Display ParaViewPanel", ""),
                          item(T::eCmdDisplayTurboView, "Display TurboViewPanel", ""),
                          item(T::eCmdDisplayTOCView, "Display TOCViewPanel", ""), separator(),
                          item(T::eCmdEmptyClipboard, "Empty Clipboard", ""),
                          check(T::eCmdDisableFullScreen, "Disable Full Screen", ""),
                          item(T::eCmdParaViewDisplayEvent, "ParaViewDisplay Event", ""), separator(),
                          item(T::eCmdHtmlWindow, "HTML Window", ""), separator(),
                          subMenu(T::eCmdDebugHelpMenu, "&Help"),
                          item(T::eCmdAdvHtmlHelpTopics, "&Adv. HTML Help Topics", ""),
                          item(T::eCmdChmHelpTopics, "&CHM Help Topics", ""), subMenuEnd()}});
    }
    return menus;
}

bool CMainFrameMenuBar::hasToolkitAccelerator(const wxString& strLabel)
{
    // Without a tab there is no key text at all.
    if (strLabel.Find('\t') == wxNOT_FOUND)
        return false;
    // The toolkit reports a text it cannot read only as a debug message.
    wxLogNull noLog;
    wxAcceleratorEntry entry;
    // For "Open\tCtrl+O" the parse succeeds and toolkitLabel keeps the whole label. For a key text
    // the parse rejects, toolkitLabel keeps only the part before the tab.
    return entry.FromString(strLabel);
}

wxString CMainFrameMenuBar::toolkitLabel(const wxString& strLabel)
{
    return hasToolkitAccelerator(strLabel) ? strLabel : strLabel.BeforeFirst('\t');
}

wxMenu* CMainFrameMenuBar::buildMenu(const std::vector<CMenuEntry>& entries, size_t& nPos, bool bTopLevel)
{
    // The caller owns the new menu until it is appended to a bar or to a parent menu.
    auto* pMenu = new wxMenu;
    while (nPos < entries.size()) {
        // nPos moves forward before the entry is handled, so a recursive call starts just after
        // its begin marker. When it returns, nPos points past the matching end marker.
        const CMenuEntry& entry = entries[nPos++];
        // A negative index, from a separator or a submenu's end, gets wxID_SEPARATOR instead of a
        // command id.
        const int nId = entry.m_nIndex >= 0 ? T::getMenuCommandId(entry.m_nIndex) : wxID_SEPARATOR;
        switch (entry.m_eKind) {
        case eNormal:
            pMenu->Append(nId, toolkitLabel(entry.m_strLabel), entry.m_strHelp);
            break;
        case eDisabled:
            pMenu->Append(nId, toolkitLabel(entry.m_strLabel), entry.m_strHelp);
            pMenu->Enable(nId, false);
            break;
        case eCheck:
            pMenu->AppendCheckItem(nId, toolkitLabel(entry.m_strLabel), entry.m_strHelp);
            break;
        case eRadio:
            pMenu->AppendRadioItem(nId, toolkitLabel(entry.m_strLabel), entry.m_strHelp);
            break;
        case eSeparator:
            pMenu->AppendSeparator();
            break;
        // The recursive call takes the entries up to the matching eSubMenuEnd, so nested submenus
        // pair up correctly. The submenu's label goes to the toolkit without passing through
        // toolkitLabel.
        case eSubMenuBegin: {
            wxMenu* pSubMenu = buildMenu(entries, nPos, false);
            pMenu->Append(nId, entry.m_strLabel, pSubMenu, entry.m_strHelp);
            break;
        }
        // Inside a submenu, the end marker closes it. At top level a stray end marker is skipped.
        // A submenu with no end marker takes in the rest of the list.
        case eSubMenuEnd:
            if (!bTopLevel)
                return pMenu;
            break;
        }
    }
    return pMenu;
}

bool CMainFrameMenuBar::buildMenuBar(bool bDebugMenu, wxMenuBar** ppMenuBar) const
{
    if (!ppMenuBar)
        return false;
    auto* pMenuBar = new wxMenuBar;
    for (const CMenuDefinition& menu : getMenuDefinitions(bDebugMenu)) {
        size_t nPos = 0;
        // On failure the bar is deleted together with the menus it already holds, and *ppMenuBar
        // is not written.
        if (!pMenuBar->Append(buildMenu(menu.m_entries, nPos, true), menu.m_strTitle)) {
            delete pMenuBar;
            return false;
        }
    }
    *ppMenuBar = pMenuBar;
    return true;
}

wxMenu* CMainFrameMenuBar::findPracticumsMenu(wxMenuBar* pMenuBar)
{
    if (!pMenuBar)
        return nullptr;
    // Yields NULL when the bar has no menu with that title.
    const int nPos = pMenuBar->FindMenu(kPracticumsMenuTitle);
    return nPos == wxNOT_FOUND ? nullptr : pMenuBar->GetMenu(nPos);
}

void CMainFrameMenuBar::emptyMenu(wxMenu* pMenu)
{
    if (!pMenu)
        return;
    // The first item is destroyed until none remain; Destroy also deletes an item's submenu.
    while (pMenu->GetMenuItemCount() > 0)
        pMenu->Destroy(pMenu->FindItemByPosition(0));
}

wxString CMainFrameMenuBar::plainMenuLabel(const wxString& strText)
{
    wxString strLabel;
    // Every '&' is doubled and every control character, DEL included, becomes a space: "A&B\tc.sh"
    // becomes "A&&B c.sh".
    for (wxUniChar ch : strText) {
        if (ch == '&')
            strLabel += "&&";
        else if (ch < 0x20 || ch == 0x7F)
            strLabel += ' ';
        else
            strLabel += ch;
    }
    return strLabel;
}

bool CMainFrameMenuBar::fillPracticumsMenu(wxMenu* pMenu, const wxArrayString& arrPrograms)
{
    if (!pMenu)
        return false;
    // Items are added after any already in the menu, so callers empty the menu first. With a limit
    // of 10 and 12 programs, the first 10 are appended and then false is returned.
    for (size_t n = 0; n < arrPrograms.size(); ++n) {
        if (n >= size_t(T::kMaxPracticums))
            return false;
        pMenu->Append(T::getMenuCommandId(T::eCmdPracticumFirst + int(n)),
                      plainMenuLabel(wxFileName(arrPrograms[n]).GetFullName()), kPracticumHelpText);
    }
    return true;
}
