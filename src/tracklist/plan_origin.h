// plan_origin.h - where a plan came from: the seed of a seeded search, the
// exact search, or the seed the sweep chose. Set by the planner that made it.
#pragma once

#include <cstdint>

struct PlanOrigin {
  enum class Kind { Seed, Exact, Sweep };
  Kind kind = Kind::Seed;
  uint32_t seed = 0;  // Seed and Sweep: the generator's state before the first draw
};
