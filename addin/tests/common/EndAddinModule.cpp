// The test programs link the add-in's code instead of loading its library,
// so no unloading ends the module for them: it is ended after the last
// test, as a host's unloading would, while the test main's toolkit is up.
#include <gtest/gtest.h>

#include "addin/QuorvelCOMServerApp.h"

namespace {
class CEndAddinModule : public ::testing::Environment {
public:
    void TearDown() override { CQuorvelCOMServerApp::endModule(); }
};

::testing::Environment* const s_pEndAddinModule = ::testing::AddGlobalTestEnvironment(new CEndAddinModule);
}  // namespace
