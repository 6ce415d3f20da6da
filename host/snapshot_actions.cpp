#include "host/snapshot_actions.h"

#include <stdexcept>

namespace host {

void RunSnapshotAction(const platform::Machine& /*machine*/, const ScriptStep& step) {
  throw std::runtime_error("screenshots are not available yet: " + step.path);
}

}  // namespace host
