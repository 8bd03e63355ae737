// What the main frame needs of the operating system: its icon and the
// screen-saver switch while reading.
//
// User-interface thread only.
#pragma once

#include <memory>

#include <wx/string.h>

#include "app/ScreenSaverInhibitor.h"

class wxTopLevelWindow;

class CMainFrameOsSpecificBase {
public:
    virtual ~CMainFrameOsSpecificBase();
    virtual bool setFrameIcon(wxTopLevelWindow* pFrame) = 0;
    virtual bool setScreenSaverActive(bool bActive) = 0;
};

class CMainFrameOsSpecific : public CMainFrameOsSpecificBase {
public:
    static constexpr const char* kFrameIconFileName = "quor_vel_ico.svg";
    // The sizes the icon is drawn in, for the window manager to choose from.
    static constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

    // Without an inhibitor the desktop's (makeDesktopScreenSaverInhibitor
    // under the toolkit's application name) is made at the first switch.
    // Without an images folder the program's own is used.
    explicit CMainFrameOsSpecific(std::unique_ptr<CScreenSaverInhibitorBase> pInhibitor = nullptr,
                                  const wxString& strImagesDir = wxString());
    ~CMainFrameOsSpecific() override;

    // The program's icon (kFrameIconFileName in the images folder) in
    // every size of kIconSizes; false, and the frame unchanged, when it
    // cannot be read.
    bool setFrameIcon(wxTopLevelWindow* pFrame) override;
    // False holds the screen saver off, true lets it come back; the
    // result is the desktop's answer (false where no way to switch it
    // exists).
    bool setScreenSaverActive(bool bActive) override;

    wxString getFrameIconPath() const;

private:
    std::unique_ptr<CScreenSaverInhibitorBase> m_pInhibitor;
    wxString m_strImagesDir;
};
