// The Word add-in: when Word has started it adds the band "QuorvelBand"
// with the caption button "Quorvel"; a click selects the whole text of the
// active document, copies it to the clipboard, collapses the selection to
// its end and starts the reader on the clipboard's text.
//
// install and uninstall (IMSWordCmdTarget) change nothing: an add-in is
// registered with Word by its installer. Word's user-interface thread.
#pragma once

#include "addin/OfficeAddin.h"
#include "addin/hosts/WordObjectModel.h"

class CMSWordQVButtonEventSink : public COfficeButtonEventSink {
public:
    static const COfficeSinkMessages kMessages;
    static const char* const kNoActiveWindowMessage;
    static const char* const kNoSelectionMessage;
    static const char* const kWholeStoryMessage;
    static const char* const kCopyMessage;
    static const char* const kMoveRightMessage;

    // One reference, the caller's.
    static CMSWordQVButtonEventSink* create() { return new CMSWordQVButtonEventSink; }

    // Holds both (one reference each); true.
    bool initialize(Word::IApplication* pApplication, Office::ICommandBarButton* pButton);

protected:
    void onClick() override;
    void releaseApplication() override { m_pApplication.reset(); }
    bool hasApplication() const override { return static_cast<bool>(m_pApplication); }

private:
    CMSWordQVButtonEventSink();

    CComPtr<Word::IApplication> m_pApplication;
};

class CMSWordCmdTarget : public COfficeAddinCmdTarget {
public:
    static const char* const kButtonTag;

    static CCmdTarget* create() { return new CMSWordCmdTarget; }

    // IMSWordCmdTarget: TRUE, nothing changed.
    bool install(long iDisplayMessageFlag) { return true; }
    bool uninstall(long iDisplayMessageFlag) { return true; }

protected:
    bool attachApplication(IDispatch* pApplication) override;
    void releaseApplication() override { m_pApplication.reset(); }
    bool hasApplication() const override { return static_cast<bool>(m_pApplication); }
    EBarsResult getCommandBars(CComPtr<Office::ICommandBars>& pBars) override;
    COfficeButtonEventSink* createButtonSink(Office::ICommandBarButton* pButton) override;

    std::vector<CDispatchEntry> GetDispatchMap() const override;
    HRESULT InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult) override;

private:
    CMSWordCmdTarget();

    CComPtr<Word::IApplication> m_pApplication;
};
