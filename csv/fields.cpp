// Field splitting for the batch: records into fields, fields into values.
#include "fields.hpp"

#include <algorithm>
#include <cstring>

namespace rodtemp::csv {

// Splits a record into raw views, which fieldValue then turns into values one at a time;
// mostUsedSeparator picks the separator from a header. The views point into the record's own
// bytes, so those must outlive them. On false, `fields` still holds the fields split before the
// bad one.
bool splitFields(std::string_view record, char separator, std::vector<std::string_view>& fields) {
    fields.clear();
    if (std::memchr(record.data(), '"', record.size()) == nullptr) {
        // Without quotes a field is whatever lies between separators.
        const char* field = record.data();
        const char* const end = field + record.size();
        for (;;) {
            const auto* next =
                static_cast<const char*>(std::memchr(field, separator, static_cast<std::size_t>(end - field)));
            if (next == nullptr) {
                fields.emplace_back(field, static_cast<std::size_t>(end - field));
                return true;
            }
            fields.emplace_back(field, static_cast<std::size_t>(next - field));
            // After a trailing separator this equals `end`, so the next search covers no bytes and
            // adds an empty field: "1,2," gives three.
            field = next + 1;
        }
    }
    std::size_t i = 0;
    for (;;) {
        const std::size_t start = i;
        if (i < record.size() && record[i] == '"') {
            ++i;
            for (;;) {
                if (i >= record.size()) return false;
                if (record[i] == '"') {
                    // A doubled quote is stepped over whole, so its second half cannot end the
                    // field.
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            if (i < record.size() && record[i] != separator) return false;
        } else {
            while (i < record.size() && record[i] != separator) {
                if (record[i] == '"') return false;
                ++i;
            }
        }
        fields.push_back(record.substr(start, i - start));
        if (i == record.size()) return true;
        ++i;  // the separator
    }
}

std::string_view fieldValue(std::string_view raw, std::string& scratch) {
    if (raw.size() >= 2 && raw.front() == '"') {
        scratch.clear();
        // Stops short of the closing quote and keeps one quote of each doubled pair: "a""b"
        // becomes a"b.
        for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
            scratch += raw[i];
            if (raw[i] == '"') ++i;
        }
        // The result now lies in `scratch`, so it lasts only until that string next changes.
        raw = scratch;
    }
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    return raw;
}

char mostUsedSeparator(std::string_view header) {
    char best = kSeparators[0];
    std::ptrdiff_t bestCount = 0;
    for (const char separator : kSeparators) {
        const std::ptrdiff_t count = std::count(header.begin(), header.end(), separator);
        // Strictly more, so a tie keeps the earlier separator: "a;b,c" has one of each and gives
        // the comma.
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace rodtemp::csv
