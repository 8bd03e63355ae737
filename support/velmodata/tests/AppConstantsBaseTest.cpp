/*
 * Checks CAppConstantsBase. Its accessors must return the constructor's strings, the version must
 * join four parts with dots, and copies must carry every field. Operating system ids must map to
 * short names. The toolkit traits and info must be the same object on repeated calls, with a
 * separate fallback traits object used while no application instance is set. CNoAppGuard clears
 * the application instance and restores it around that fallback case.
 */
#include <gtest/gtest.h>

#include <wx/app.h>

#include "velmodata/AppConstantsBase.h"

namespace {
// Eight arguments: prefix, name, vendor, history count and the four version parts. The debug flag
// is left at its default, which ReaderValues shows to be false.
CAppConstantsBase readerConstants()
{
    return CAppConstantsBase("RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311");
}

// Takes the application object away for the life of the guard, as before
// the toolkit's application exists.
class CNoAppGuard {
public:
    // The current instance is saved before it is cleared, so the destructor can put it back even
    // when an ASSERT ends the scope early.
    CNoAppGuard() : m_pApp(wxAppConsole::GetInstance()) { wxAppConsole::SetInstance(nullptr); }
    ~CNoAppGuard() { wxAppConsole::SetInstance(m_pApp); }
    // Copying is deleted so the saved instance is restored exactly once.
    CNoAppGuard(const CNoAppGuard&) = delete;
    CNoAppGuard& operator=(const CNoAppGuard&) = delete;

private:
    wxAppConsole* m_pApp;
};
}  // namespace

TEST(AppConstantsBase, ReaderValues)
{
    const CAppConstantsBase constants = readerConstants();
    EXPECT_EQ(constants.getAppPrefix(), "RA6");
    EXPECT_EQ(constants.getAppName(), "Quorvel");
    EXPECT_EQ(constants.getVendorName(), "Velmora");
    EXPECT_EQ(constants.getHistoryFilesCount(), 4u);
    EXPECT_EQ(constants.getVersionMajor(), "6");
    EXPECT_EQ(constants.getVersionMinor(), "02");
    EXPECT_EQ(constants.getVersionBuild(), "07");
    EXPECT_EQ(constants.getVersionQFE(), "0311");
    EXPECT_FALSE(constants.isDebugMode());
    EXPECT_EQ(constants.getConcatentatedVersion(), "6.02.07.0311");
    // With true the major version is appended to the name: "Quorvel" + "6" gives "Quorvel6".
    EXPECT_EQ(constants.getVerboseDescription(true), "Quorvel6");
    EXPECT_EQ(constants.getVerboseDescription(false), "Quorvel");
}

TEST(AppConstantsBase, EmptyPartsAndNullStrings)
{
    // A null vendor and minor version read back as empty strings. With every version part empty,
    // the version is three dots and the major version adds nothing to the name.
    const CAppConstantsBase constants("", "Name", nullptr, 0, "", nullptr, "", "", true);
    EXPECT_EQ(constants.getConcatentatedVersion(), "...");
    EXPECT_EQ(constants.getVerboseDescription(true), "Name");
    EXPECT_EQ(constants.getVendorName(), "");
    EXPECT_TRUE(constants.isDebugMode());
}

TEST(AppConstantsBase, CopiesAreIndependentValues)
{
    const CAppConstantsBase original = readerConstants();
    CAppConstantsBase copy("x", "y", "z", 1, "1", "2", "3", "4", true);
    // Assigning over an object built with other values must replace each field, the debug flag
    // included.
    copy = original;
    EXPECT_EQ(copy.getConcatentatedVersion(), "6.02.07.0311");
    EXPECT_EQ(copy.getVerboseDescription(true), "Quorvel6");
    EXPECT_FALSE(copy.isDebugMode());
    const CAppConstantsBase constructed(original);
    EXPECT_EQ(constructed.getVendorName(), "Velmora");
}

TEST(AppConstantsBase, OperatingSystemShortNames)
{
    // Only the Mac, Windows NT, 9x and CE ids get names of their own; Linux, FreeBSD, DOS and
    // unknown all give "unknown".
    const std::pair<wxOperatingSystemId, const char*> rows[] = {
        {wxOS_MAC_OS, "mac"},           {wxOS_MAC_OSX_DARWIN, "mac"},
        {wxOS_WINDOWS_NT, "win_nt"},    {wxOS_WINDOWS_9X, "win_95"},
        {wxOS_WINDOWS_CE, "wince_generic"},
        {wxOS_UNIX_LINUX, "unknown"},   {wxOS_UNIX_FREEBSD, "unknown"},
        {wxOS_UNKNOWN, "unknown"},      {wxOS_DOS, "unknown"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CAppConstantsBase::osShortNameOf(row.first), row.second) << row.first;
    EXPECT_EQ(CAppConstantsBase::getOSShortName(), "unknown");  // these tests run on Linux
}

TEST(AppConstantsBase, ConsoleTraitsAreLongLivedAndNamedBase)
{
    wxAppTraits* pTraits = CAppConstantsBase::getAppTraits();
    ASSERT_NE(pTraits, nullptr);
    // A second call must hand back the same pointer, so callers may keep it.
    EXPECT_EQ(CAppConstantsBase::getAppTraits(), pTraits);

    const CToolkitInfo* pInfo = CAppConstantsBase::getToolkitInfo();
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(CAppConstantsBase::getToolkitInfo(), pInfo);
    // The console build reports the base port.
    EXPECT_EQ(pInfo->portId, wxPORT_BASE);
    EXPECT_EQ(pInfo->shortName, "base");
    EXPECT_EQ(pInfo->name, "wxBase");
    EXPECT_EQ(CAppConstantsBase::getToolkitShortName(), "base");
}

TEST(AppConstantsBase, WithoutAnApplicationOneFallbackTraitsObjectServes)
{
    const CToolkitInfo* pAppInfo = CAppConstantsBase::getToolkitInfo();
    wxAppTraits* pFallback = nullptr;
    {
        CNoAppGuard noApp;
        pFallback = CAppConstantsBase::getAppTraits();
        ASSERT_NE(pFallback, nullptr);
        EXPECT_EQ(CAppConstantsBase::getAppTraits(), pFallback);
        EXPECT_EQ(CAppConstantsBase::getToolkitShortName(), "base");
        const CToolkitInfo* pInfo = CAppConstantsBase::getToolkitInfo();
        EXPECT_EQ(CAppConstantsBase::getToolkitInfo(), pInfo);
    }
    // Once the guard restores the application, getAppTraits no longer returns the fallback object.
    EXPECT_NE(CAppConstantsBase::getAppTraits(), pFallback);
    // The application's record is still the one handed out before.
    EXPECT_EQ(CAppConstantsBase::getToolkitInfo(), pAppInfo);
    EXPECT_EQ(pAppInfo->shortName, "base");
}
