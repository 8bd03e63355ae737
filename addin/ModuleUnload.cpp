// Built into the shared library only: when a host unloads it (or the
// process ends), the module ends what it started.
#include "addin/QuorvelCOMServerApp.h"

namespace {
__attribute__((constructor)) void onModuleLoad() { CQuorvelCOMServerApp::endWithModule(); }
}  // namespace
