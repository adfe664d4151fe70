// The game's global script API: one binding function, queued at its place in the run order.
#pragma once

bool RegisterGameBindings();
