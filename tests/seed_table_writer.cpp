// Writes numeric/seed_table_data.cpp to standard output: the seed table,
// T* to the double and F(−273.15) to double-double as buildModel derives
// them, so that a run reads them rather than spending its start on them. Built with the tests, run by
// hand after a change to the model or to the table's shape:
//     build/release/tests/seed_table_writer |
//         clang-format --assume-filename=x.cpp > numeric/seed_table_data.cpp
// numeric_test (StoredSeedTable) fails until it is.

#include <cstdio>

#include "numeric/seed_table.hpp"

int main() {
    using rodtemp::detail::Model;
    const Model m = rodtemp::detail::buildModel();
    std::printf(
        "// The seed table and the model's exact decisions as buildModel derives\n"
        "// them (seed_table.hpp), stored. Written by tests/seed_table_writer; not\n"
        "// edited by hand.\n\n"
        "#include \"seed_table.hpp\"\n\n"
        "namespace rodtemp::detail {\n\n"
        "namespace {\n"
        "constexpr double kSeedCoefficients[kSeedEntries][kSeedDegree + 1] = {\n");
    for (const Model::SeedQuintic& entry : m.seed) {
        std::printf("    {");
        for (int k = 0; k <= rodtemp::detail::kSeedDegree; ++k) std::printf("%s%a", k == 0 ? "" : ", ", entry.c[k]);
        std::printf("},\n");
    }
    std::printf("};\n}  // namespace\n\n");
    std::printf(
        "Model storedModel() {\n"
        "    Model m;\n");
    std::printf("    m.belowLimit = %a;\n", m.belowLimit);
    std::printf("    m.limitMidpointBelowLimit = %s;\n", m.limitMidpointBelowLimit ? "true" : "false");
    std::printf("    m.zeroIntegralDD = {%a, %a};\n", m.zeroIntegralDD.hi, m.zeroIntegralDD.lo);
    std::printf(
        "    completeModel(m);\n"
        "    for (int j = 0; j < kSeedEntries; ++j) {\n"
        "        for (int k = 0; k <= kSeedDegree; ++k) m.seed[j].c[k] = kSeedCoefficients[j][k];\n"
        "    }\n"
        "    return m;\n"
        "}\n\n"
        "}  // namespace rodtemp::detail\n");
    return 0;
}
