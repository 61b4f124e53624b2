// The stored seed table and exact decisions (numeric/exact/seed_table_data.cpp)
// are still those buildModel derives: a change to the model or to the
// table's shape that was not followed by numeric/exact/seed_table_writer.cpp fails
// here, as does a stored constant edited by hand.

#include <gtest/gtest.h>

#include "bits.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;

// Model's fields, as compared below: a field added to it must be compared
// here too, and stored by the writer if buildModel derives it with GMP or
// at length.
static_assert(sizeof(detail::Model) == 128 + detail::kSeedEntries * sizeof(detail::Model::SeedQuintic),
              "Model changed: compare its new fields in StoredSeedTable");

TEST(StoredSeedTable, IsWhatBuildModelDerives) {
    const detail::Model derived = detail::buildModel();
    const char* rerun = "; run seed_table_writer (numeric/exact/seed_table_writer.cpp) again";
    const detail::StoredDecisions& decided = detail::kStoredDecisions;
    EXPECT_TRUE(sameBits(decided.belowLimit, derived.belowLimit)) << "T* below" << rerun;
    EXPECT_EQ(decided.limitMidpointBelowLimit, derived.limitMidpointBelowLimit) << rerun;
    EXPECT_TRUE(sameBits(decided.zeroIntegralDD.hi, derived.zeroIntegralDD.hi)) << "F(-273.15)" << rerun;
    EXPECT_TRUE(sameBits(decided.zeroIntegralDD.lo, derived.zeroIntegralDD.lo)) << "F(-273.15)" << rerun;

    const std::size_t perEntry = detail::kSeedDegree + 1;
    ASSERT_EQ(detail::kStoredSeedCoefficients.size(), derived.seed.size() * perEntry) << "the table's shape" << rerun;
    int differing = 0;
    for (std::size_t j = 0; j < derived.seed.size(); ++j) {
        for (std::size_t k = 0; k < perEntry; ++k) {
            if (!sameBits(detail::kStoredSeedCoefficients[j * perEntry + k], derived.seed[j].c[k])) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "seed coefficients differ" << rerun;
}

// What the solver uses, the stored model completed, is the derived one.
TEST(StoredSeedTable, CompletesToTheDerivedModel) {
    const detail::Model& used = detail::model();
    const detail::Model derived = detail::buildModel();
    for (const auto& [name, a, b] : {std::tuple{"T* above", used.aboveLimit, derived.aboveLimit},
                                     {"F*", used.limitIntegral.hi, derived.limitIntegral.hi},
                                     {"F* lo", used.limitIntegral.lo, derived.limitIntegral.lo},
                                     {"F*'s error", used.limitIntegralError, derived.limitIntegralError},
                                     {"F(-273.15)'s error", used.zeroIntegralError, derived.zeroIntegralError},
                                     {"lowest key", used.lowestKeyBelow, derived.lowestKeyBelow},
                                     {"near scale", used.seedNearScale, derived.seedNearScale},
                                     {"last entry", used.seed.back().c[0], derived.seed.back().c[0]}}) {
        EXPECT_TRUE(sameBits(a, b)) << name;
    }
}

}  // namespace
}  // namespace rodtemp
