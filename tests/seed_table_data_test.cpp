// The stored seed table and exact decisions (numeric/seed_table_data.cpp)
// are still those buildModel derives: a change to the model or to the table's shape that
// was not followed by tests/seed_table_writer fails here, as does a
// stored constant edited by hand.

#include <gtest/gtest.h>

#include "bits.hpp"
#include "numeric/seed_table.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;

TEST(StoredSeedTable, IsWhatBuildModelDerives) {
    const detail::Model stored = detail::storedModel();
    const detail::Model derived = detail::buildModel();
    const char* rerun = "; rerun tests/seed_table_writer";
    EXPECT_TRUE(sameBits(stored.belowLimit, derived.belowLimit)) << "T* below" << rerun;
    EXPECT_TRUE(sameBits(stored.aboveLimit, derived.aboveLimit)) << "T* above" << rerun;
    EXPECT_EQ(stored.limitMidpointBelowLimit, derived.limitMidpointBelowLimit) << rerun;
    EXPECT_TRUE(sameBits(stored.limitIntegral.hi, derived.limitIntegral.hi)) << "F*" << rerun;
    EXPECT_TRUE(sameBits(stored.limitIntegral.lo, derived.limitIntegral.lo)) << "F*" << rerun;
    EXPECT_TRUE(sameBits(stored.limitIntegralError, derived.limitIntegralError)) << "F*'s error" << rerun;
    EXPECT_TRUE(sameBits(stored.zeroIntegralDD.hi, derived.zeroIntegralDD.hi)) << "F(-273.15)" << rerun;
    EXPECT_TRUE(sameBits(stored.zeroIntegralDD.lo, derived.zeroIntegralDD.lo)) << "F(-273.15)" << rerun;
    EXPECT_TRUE(sameBits(stored.zeroIntegralError, derived.zeroIntegralError));
    EXPECT_TRUE(sameBits(stored.lowestKeyBelow, derived.lowestKeyBelow)) << rerun;
    EXPECT_TRUE(sameBits(stored.seedNearScale, derived.seedNearScale)) << rerun;
    int differing = 0;
    for (std::size_t j = 0; j < derived.seed.size(); ++j) {
        for (int k = 0; k <= detail::kSeedDegree; ++k) {
            if (!sameBits(stored.seed[j].c[k], derived.seed[j].c[k])) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "seed coefficients differ" << rerun;
    // And what the solver uses is the stored table.
    EXPECT_TRUE(sameBits(detail::model().seed.back().c[0], stored.seed.back().c[0]));
}

}  // namespace
}  // namespace rodtemp
