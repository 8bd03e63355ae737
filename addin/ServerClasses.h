// The identities of the add-in's classes: class ids, ProgIDs, the
// dispinterfaces of its type library and their dispatch ids. Hosts and
// installers name the classes by these values.
#pragma once

#include "addin/platform/ComTypes.h"

namespace QuorvelCOMServer {

constexpr GUID LIBID_QuorvelCOMServer = guidOf("{6D133C13-B007-45EC-94D1-762B2BB07363}");

constexpr CLSID CLSID_GenericUtils = guidOf("{4944B4FB-0953-4565-A593-BDEC794CEF15}");
constexpr CLSID CLSID_IExplorerCmdTarget = guidOf("{60BC1A00-A651-4CEE-B6BF-FC40EB46C0D0}");
constexpr CLSID CLSID_MSWordCmdTarget = guidOf("{E243881E-D645-4DB5-B661-53388D1DA94E}");
constexpr CLSID CLSID_OutlookCmdTarget = guidOf("{5D1425AA-F5E3-4A41-A881-E25391A59B25}");
// The button sinks' coclasses: in the type library, without a factory.
constexpr CLSID CLSID_MSWordQVButtonEventSink = guidOf("{C2241E04-FAFC-4CB3-B782-0956729F2385}");
constexpr CLSID CLSID_OutlookQVButtonEventSink = guidOf("{B4DD1654-4E8F-4DE1-A4B7-7CFE9A93E0D5}");

constexpr const char* kProgIdGenericUtils = "QuorvelCOMServer.GenericUtils";
constexpr const char* kProgIdIExplorerCmdTarget = "QuorvelCOMServer.IExplorerCmdTarget";
constexpr const char* kProgIdMSWordCmdTarget = "QuorvelCOMServer.MSWordCmdTarget";
constexpr const char* kProgIdOutlookCmdTarget = "QuorvelCOMServer.OutlookCmdTarget";

constexpr IID DIID_IIExplorerCmdTarget = guidOf("{0FD2AC4D-29F7-4C6D-B689-9BE775BFD350}");
constexpr IID DIID_IMSWordCmdTarget = guidOf("{79450145-DC24-4DAC-8CA4-65F9ABF32969}");
constexpr IID DIID_IGenericUtils = guidOf("{500A3B99-0AEC-4AD3-A317-1AA24F8DE24D}");
constexpr IID DIID_IMSWordQVButtonEventSink = guidOf("{CA87209C-B898-41B8-BEC0-63464A141696}");
constexpr IID DIID_IOutlookCmdTarget = guidOf("{836A21A8-B0CE-4832-9958-0A247E5AFA17}");
constexpr IID DIID_IOutlookQVButtonEventSink = guidOf("{5000E72A-CA63-4437-87D4-673B5D1EBDA9}");

// IGenericUtils
constexpr DISPID kDispIdStartQuorvel = 1;
constexpr DISPID kDispIdStartQuorvelFromClipboard = 2;
// IMSWordCmdTarget
constexpr DISPID kDispIdInstall = 3;
constexpr DISPID kDispIdUninstall = 4;
// The button sinks
constexpr DISPID kDispIdClick = 1;

}  // namespace QuorvelCOMServer
