// The Outlook add-in: like the Word add-in it adds the band "QuorvelBand"
// with the button "Quorvel" (to the active explorer's command bars); a
// click exports the mails selected in the active explorer to the e-mail
// XML file with their attachments and starts the reader on that file.
// Outlook's user-interface thread.
#pragma once

#include "addin/OfficeAddin.h"
#include "addin/OutlookMailExport.h"
#include "addin/hosts/OutlookObjectModel.h"

class COutlookQVButtonEventSink : public COfficeButtonEventSink {
public:
    static const COfficeSinkMessages kMessages;
    static const char* const kNoActiveExplorerMessage;

    // One reference, the caller's.
    static COutlookQVButtonEventSink* create() { return new COutlookQVButtonEventSink; }

    // Holds both (one reference each), then creates and empties the export
    // folder; gives that step's result.
    bool initialize(Outlook::IApplication* pApplication, Office::ICommandBarButton* pButton);

    COutlookMailExport& getExport() { return m_export; }

protected:
    void onClick() override;
    void releaseApplication() override { m_pApplication.reset(); }
    bool hasApplication() const override { return static_cast<bool>(m_pApplication); }

private:
    COutlookQVButtonEventSink();

    CComPtr<Outlook::IApplication> m_pApplication;
    COutlookMailExport m_export;
};

class COutlookCmdTarget : public COfficeAddinCmdTarget {
public:
    static const char* const kButtonTag;

    static CCmdTarget* create() { return new COutlookCmdTarget; }

protected:
    bool attachApplication(IDispatch* pApplication) override;
    void releaseApplication() override { m_pApplication.reset(); }
    bool hasApplication() const override { return static_cast<bool>(m_pApplication); }
    // The active explorer's; none (Outlook without a main window) stops
    // the build without a message.
    EBarsResult getCommandBars(CComPtr<Office::ICommandBars>& pBars) override;
    COfficeButtonEventSink* createButtonSink(Office::ICommandBarButton* pButton) override;

private:
    COutlookCmdTarget();

    CComPtr<Outlook::IApplication> m_pApplication;
};
