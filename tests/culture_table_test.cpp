// The stored culture table (text/culture_table_data.cpp), which the page
// reads numbers by, answers every name as ICU does on the desktop: an ICU
// update or a change to the table's shape not followed by
// text/culture_table_writer.cpp fails here.

#include <gtest/gtest.h>

#include <unicode/uversion.h>

#include "culture_names.hpp"
#include "text/culture.hpp"
#include "text/culture_table.hpp"

namespace rodtemp::text {
namespace {

const char* const kRerun = "; run culture_table_writer (text/culture_table_writer.cpp) again";

TEST(StoredCultures, AnswerEveryNameAsIcuDoes) {
    EXPECT_EQ(kStoredCulturesIcuVersion, U_ICU_VERSION) << kRerun;
    std::vector<std::string> names = testing::cultureNamesToStore();
    // Names of no culture, and names of no country: unknown alike, or known
    // by their language. (For a language it has no data for, ICU gives the
    // default locale's symbols; every front end refuses such a name.)
    names.insert(names.end(), {"", "C", "xx", "xx_YY", "ar_XX", "de_XX.UTF-8", "RU_ru", "sr-latn-rs"});
    int differing = 0;
    for (const std::string& name : names) {
        const NumberCulture icu = cultureForLocale(name), stored = cultureFromTable(kStoredCultures, name);
        const bool known = isKnownLocale(name);
        const bool same = known != tableKnowsLocale(kStoredCultures, name) ? false
                          : !known                                         ? true
                                   : icu.name == stored.name && icu.decimalSeparator == stored.decimalSeparator &&
                                         icu.groupSeparator == stored.groupSeparator &&
                                         icu.plusSign == stored.plusSign && icu.minusSign == stored.minusSign &&
                                         icu.nanText == stored.nanText && icu.infinityText == stored.infinityText &&
                                         icu.negativeInfinityText == stored.negativeInfinityText;
        if (!same && ++differing <= 10) ADD_FAILURE() << "'" << name << "' differs from ICU's" << kRerun;
    }
    EXPECT_EQ(differing, 0) << "of " << names.size() << " names";
}

// The symbols the page's tests rely on, written out: a wrong table cannot
// pass by agreeing with a wrong reading of ICU.
TEST(StoredCultures, KnownSymbols) {
    const struct {
        const char* name;
        const char* decimal;
        const char* group;
    } cases[] = {
        {"ru", ",", "\u00A0"}, {"de", ",", "."}, {"en", ".", ","}, {"ar", "\u066B", "\u066C"}, {"", ".", ","},
    };
    for (const auto& c : cases) {
        const NumberCulture culture = cultureFromTable(kStoredCultures, c.name);
        EXPECT_EQ(culture.decimalSeparator, c.decimal) << c.name;
        EXPECT_EQ(culture.groupSeparator, c.group) << c.name;
    }
}

}  // namespace
}  // namespace rodtemp::text
