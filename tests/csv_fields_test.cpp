// Records into fields, and fields into the values the batch reads.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "csv/fields.hpp"

namespace rodtemp::csv {
namespace {

// Each row goes through both stages: splitFields cuts the record, then fieldValue turns each piece
// into its value, so trimming and undoing doubled quotes show only in the second result.
TEST(CsvFields, SplitAndValues) {
    const struct {
        const char* name;
        std::string record;
        char separator;
        // Each field's value; none when the quoting is malformed.
        std::optional<std::vector<std::string>> values;
    } cases[] = {
        {"plain", "1e8,0.005,300", ',', {{"1e8", "0.005", "300"}}},
        {"empty fields", ",,", ',', {{"", "", ""}}},
        {"one field", "q", ';', {{"q"}}},
        {"spaces and tabs trimmed", " 1e8 ;\t0,005\t; 300", ';', {{"1e8", "0,005", "300"}}},
        {"the others are no separators", "a;b\tc,d", '\t', {{"a;b", "c,d"}}},
        {"quoted separators and line breaks", "\"a,b\",\"two\r\nlines\",c", ',', {{"a,b", "two\r\nlines", "c"}}},
        {"doubled quotes undone", "\"rod \"\"7\"\"\",\"\"", ',', {{"rod \"7\"", ""}}},
        {"spaces inside quotes trimmed too", "\" 1e8 \"", ',', {{"1e8"}}},
        {"a quote within a field", "1e\"8,0.005", ',', std::nullopt},
        {"text after a closing quote", "\"1e8\"x,0.005", ',', std::nullopt},
        {"a space before an opening quote", " \"1e8\",0.005", ',', std::nullopt},
        {"a quote never closed", "\"1e8,0.005", ',', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string_view> fields;
        const bool split = splitFields(c.record, c.separator, fields);
        // An ASSERT, since a split that succeeds where none is expected would go on to dereference
        // an empty optional below; a mismatch ends the whole test, later rows included.
        ASSERT_EQ(split, c.values.has_value());
        if (!split) continue;
        std::vector<std::string> values;
        std::string scratch;
        // One scratch string serves all the fields, so each value is copied into its own string
        // before the next call can reuse it.
        for (const std::string_view field : fields) values.emplace_back(fieldValue(field, scratch));
        EXPECT_EQ(values, *c.values);
    }
}

TEST(CsvFields, MostUsedSeparator) {
    EXPECT_EQ(mostUsedSeparator("q;R;Ts"), ';');
    // Two tabs outnumber one semicolon and one comma, though both of those come earlier in the
    // line.
    EXPECT_EQ(mostUsedSeparator("id;no,q\tR\tTs"), '\t');
    // With no separator at all, the comma is the default.
    EXPECT_EQ(mostUsedSeparator("q"), ',');
}

}  // namespace
}  // namespace rodtemp::csv
