// Builds the main frame's menu bar from the command table, and fills and
// empties its Practicums menu. A short-lived builder: the frame makes one,
// uses it and lets it go; the menus belong to the menu bar.
//
// Labels keep their display texts. A text after the tab that the toolkit
// reads as a key ("Ctrl+O") becomes the item's accelerator; one that names
// keys only for the reader ("Left Arrow", "Spacebar": the paragraph view's
// own keys) stays a display text and never becomes an accelerator, so a
// menu can never take those keys from the view that reads them.
//
// User-interface thread only.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CDataManager;
class wxMenu;
class wxMenuBar;

class CMainFrameMenuBar {
public:
    static constexpr const char* kPracticumsMenuTitle = "Practicums";
    static constexpr const char* kFileMenuTitle = "File";
    static constexpr const char* kPracticumHelpText = "Launch practicum";

    // How one entry of a menu is made.
    enum eEntryKind { eNormal, eCheck, eRadio, eSeparator, eSubMenuBegin, eSubMenuEnd, eDisabled };
    struct CMenuEntry {
        eEntryKind m_eKind;
        int m_nIndex;  // command index; -1 for a separator or a submenu's end
        wxString m_strLabel;
        wxString m_strHelp;
    };
    struct CMenuDefinition {
        wxString m_strTitle;
        std::vector<CMenuEntry> m_entries;
    };

    // The product web site's name as the Resources menu shows it.
    explicit CMainFrameMenuBar(const wxString& strProductSiteName = "Quorvel");

    void setDataManager(CDataManager* pDataManager) { m_pDataManager = pDataManager; }
    CDataManager* getDataManager() const { return m_pDataManager; }

    // Every menu in order, with the Debug menu only when asked for.
    std::vector<CMenuDefinition> getMenuDefinitions(bool bDebugMenu) const;

    // A new menu bar (the caller owns it); false when it cannot be built.
    bool buildMenuBar(bool bDebugMenu, wxMenuBar** ppMenuBar) const;

    // The label the toolkit is given for a display label: the label itself
    // when the text after its tab is a key the toolkit reads, otherwise
    // the part before the tab.
    static wxString toolkitLabel(const wxString& strLabel);
    // Whether the text after the label's tab names a key combination that
    // the toolkit would take as an accelerator.
    static bool hasToolkitAccelerator(const wxString& strLabel);

    // Shows the display-only key texts of the bar's items beside their
    // labels, as accelerator texts are shown, without making them
    // accelerators; how many were shown (0 where the toolkit cannot).
    int showDisplayKeyTexts(wxMenuBar* pMenuBar, bool bDebugMenu) const;
    // "Ctrl+Alt+Left Arrow" and the like as an X key symbol and GDK
    // modifier bits; false for a text that names no such key.
    static bool parseDisplayKeyText(const wxString& strKeys, unsigned& uKey, unsigned& uModifiers);

    // The Practicums menu of the bar (found by its title); NULL without one.
    static wxMenu* findPracticumsMenu(wxMenuBar* pMenuBar);
    // Removes every item of the menu.
    static void emptyMenu(wxMenu* pMenu);
    // A file name as a menu label that shows it as it is: '&' is no
    // mnemonic and a tab or other control character no accelerator.
    static wxString plainMenuLabel(const wxString& strText);
    // Appends one item per program (label the program's file name, help
    // "Launch practicum"), ids of indexes 60 and on, at most ten; false
    // when there were more (the rest are left out).
    static bool fillPracticumsMenu(wxMenu* pMenu, const wxArrayString& arrPrograms);

private:
    static wxMenu* buildMenu(const std::vector<CMenuEntry>& entries, size_t& nPos, bool bTopLevel);

    CDataManager* m_pDataManager = nullptr;
    wxString m_strProductSiteName;
};
