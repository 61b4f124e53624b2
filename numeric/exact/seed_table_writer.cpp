// Writes numeric/exact/seed_table_data.cpp to standard output: the seed table,
// T* to the double and F(−273.15) to double-double as buildModel derives
// them, so that a run reads them rather than spending its start on them.
// Built with the tests, run by hand after a change to the model or to the
// table's shape:
//     build/release/tests/seed_table_writer |
//         clang-format --assume-filename=x.cpp > numeric/exact/seed_table_data.cpp
// numeric_test (StoredSeedTable) fails until it is.

#include <cstdio>

#include "numeric/exact/seed_table.hpp"

int main() {
    using rodtemp::detail::Model;
    const Model m = rodtemp::detail::buildModel();
    std::printf(
        "// The seed table and the model's exact decisions as buildModel derives\n"
        "// them (seed_table.hpp), stored. Written by numeric/exact/seed_table_writer.cpp; not\n"
        "// edited by hand.\n\n"
        "#include <iterator>\n\n"
        "#include \"numeric/exact/seed_table.hpp\"\n\n"
        "namespace rodtemp::detail {\n\n");
    std::printf("const StoredDecisions kStoredDecisions{%a, %s, {%a, %a}};\n\n", m.belowLimit,
                m.limitMidpointBelowLimit ? "true" : "false", m.zeroIntegralDD.hi, m.zeroIntegralDD.lo);
    std::printf(
        "namespace {\n// %d entries of %d coefficients, an entry a line.\n// clang-format off\nconstexpr double "
        "kSeed[] = {\n",
        rodtemp::detail::kSeedEntries, rodtemp::detail::kSeedDegree + 1);
    for (const Model::SeedQuintic& entry : m.seed) {
        std::printf("   ");
        for (const double c : entry.c) std::printf(" %a,", c);
        std::printf("\n");
    }
    std::printf(
        "};\n"
        "// clang-format on\n"
        "}  // namespace\n\n"
        "const std::span<const double> kStoredSeedCoefficients{kSeed, std::size(kSeed)};\n\n"
        "}  // namespace rodtemp::detail\n");
    return 0;
}
