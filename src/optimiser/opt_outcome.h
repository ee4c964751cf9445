// opt_outcome.h - how an optimisation ended; also the outcome of one side A or
// side B search.
#pragma once

#include <cstdint>

enum class OptOutcome : int16_t { Success = 0, Failed = 1, SideBFailed = 2, Interrupted = 3 };
