// Rewarded actions, the cloud copy of the record, the progress reset and the
// one-time social reward.
#include "game/flow/GameManager.h"

namespace emberstep {}  // namespace emberstep
