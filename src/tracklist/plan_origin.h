// plan_origin.h - where a plan came from: the seed of a seeded search, the
// exact search, the seed the sweep chose, the best plan a search found
// before its work ran out, or a plan planned as written (--as-written). Set by the planner that made it; every output
// says it in originText's words (recorded_plan.h).
#pragma once

#include <cstdint>

struct PlanOrigin {
  enum class Kind { Seed, Exact, Sweep, BestFound, AsWritten };
  Kind kind = Kind::Seed;
  uint32_t seed = 0;  // Seed and Sweep: the generator's state before the first draw
};
