/*
 * Checks which listed name is offered for a mistyped one, and that the answer is empty when no
 * name or more than one fits.
 */
#include "platform/near_names.h"

#include <gtest/gtest.h>

namespace {

TEST(NearestName, OneEditAwayOrTheOnlyOneBegun) {
  // The list holds near neighbours on purpose: "tap" is one edit from both "gap" and "tape", and
  // "ta" begins both "tape" and "tapes".
  const std::vector<std::string_view> names = {"gap", "lead-in", "exact", "tape", "tapes", "keep-order", "card",
                                               "card-title", "best"};
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"gaps", "gap"},       {"leadin", "lead-in"}, {"exct", "exact"},   {"exatc", "exact"},  // a swap is one edit
      {"lead_in", "lead-in"}, {"keep", "keep-order"},                                        // begun, and only one
      {"ta", ""},            {"tap", ""},           // tape and tapes are equally near
      {"bogus", ""},         {"gapsss", ""},        {"x", ""},          {"", ""},
      {"card-titel", "card-title"}, {"bset", "best"},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestName(c.typed, names), c.nearest) << c.typed;
}

}  // namespace
