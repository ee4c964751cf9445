// plan_origin.h - where a plan came from: the seed of a seeded search, the
// exact search, the seed the sweep chose, or the best plan a search found
// before its work ran out. Set by the planner that made it; every output
// says it in originText's words.
#pragma once

#include <cstdint>
#include <string>

struct PlanOrigin {
  enum class Kind { Seed, Exact, Sweep, BestFound };
  Kind kind = Kind::Seed;
  uint32_t seed = 0;  // Seed and Sweep: the generator's state before the first draw
};

// "seed 4711", "seed 4711 (the best of the sweep)", "the exact search", "the best plan found".
inline std::string originText(const PlanOrigin& origin) {
  switch (origin.kind) {
    case PlanOrigin::Kind::Exact: return "the exact search";
    case PlanOrigin::Kind::Sweep: return "seed " + std::to_string(origin.seed) + " (the best of the sweep)";
    case PlanOrigin::Kind::BestFound: return "the best plan found";
    case PlanOrigin::Kind::Seed: break;
  }
  return "seed " + std::to_string(origin.seed);
}
