// The batch's CSV reader from bytes to records: where each record starts,
// what it holds, how it ends, and what it says of input it cannot read.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "csv/reader.hpp"
#include "input_source.hpp"

namespace rodtemp::csv {
namespace {

struct Reading {
    // A record as "LINE:BYTES", its blank lines before it included and its
    // line end shown as LF or CRLF; "[N] " in front for blank lines counted
    // rather than held.
    std::vector<std::string> records;
    std::string error;
    std::optional<ByteOrder> utf16;
};

// Reads `input` as the batch does, a first record alone and then blocks,
// from a file, or from a pipe written in pieces of `piece` bytes.
Reading readAll(const std::string& input, char separator, std::size_t piece) {
    const testing::InputSource source(input, piece);
    const int in = source.fd();
    Reading reading;
    BlockReader reader(in);
    if (separator != 0) reader.setSeparator(separator);
    Block block;
    for (std::size_t maxRows = 1;; maxRows = kBlockRows) {
        const BlockEnd end = reader.read(block, block, true, maxRows);
        for (const Record& row : block.rows) {
            std::string seen;
            if (&row == &block.rows.front() && block.countedBlankLines != 0) {
                seen += '[';
                seen += std::to_string(block.countedBlankLines);
                seen += "] ";
            }
            seen += std::to_string(row.line);
            seen += ':';
            seen += block.text(row.begin, row.end);
            seen += row.crlf ? "\r\n" : "\n";
            reading.records.push_back(std::move(seen));
        }
        if (end == BlockEnd::Failed) reading.error = batchErrorText(*block.readError, "");
        if (end == BlockEnd::Failed || end == BlockEnd::InputEnded) break;
    }
    reading.utf16 = reader.utf16();
    return reading;
}

// UTF-16 bytes of `text` in either byte order.
std::string utf16(std::u16string_view text, ByteOrder order) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += order == ByteOrder::Big ? high : low;
        bytes += order == ByteOrder::Big ? low : high;
    }
    return bytes;
}

std::string repeated(std::string_view text, std::size_t count) {
    std::string all;
    all.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) all += text;
    return all;
}

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::string> records;
    std::string error = {};  // a part of the error, if the reading fails
    char separator = 0;      // as the header set it; none: any of the three
};

void expectReading(const ReaderCase& c, std::size_t piece) {
    const Reading reading = readAll(c.input, c.separator, piece);
    ASSERT_EQ(reading.records.size(), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        // Compared by hand: a megabyte of differing text is no message.
        EXPECT_TRUE(reading.records[i] == c.records[i])
            << "record " << i << " starts " << ::testing::PrintToString(reading.records[i].substr(0, 60));
    }
    if (c.error.empty()) {
        EXPECT_EQ(reading.error, "");
    } else {
        EXPECT_NE(reading.error.find(c.error), std::string::npos) << reading.error;
    }
}

TEST(CsvReader, BytesToRecords) {
    // A megabyte of blank lines is held; one line more is counted.
    const std::string mib(std::size_t{1} << 20, '\n');
    const std::string overMib = mib + "\n";
    const ReaderCase cases[] = {
        {"one line a record", "q,R,Ts\n1,2,3\n", {"1:q,R,Ts\n", "2:1,2,3\n"}},
        {"no line end at the end", "q\n1", {"1:q\n", "2:1\n"}},
        {"CRLF, and a CR within a line", "q\r\n1\r2\r\n3\n", {"1:q\r\n", "2:1\r2\r\n", "3:3\n"}},
        {"a quoted field over lines",
         "n,q\n\"two\r\nlines, \"\"quoted\"\"\",1\n2,3\n",
         {"1:n,q\n", "2:\"two\r\nlines, \"\"quoted\"\"\",1\n", "4:2,3\n"}},
        {"a doubled quote keeps the field open", "\"a\"\"\nb\",1\n", {"1:\"a\"\"\nb\",1\n"}},
        {"a quote within a field opens none", "1e\"8,2\n3,4\n", {"1:1e\"8,2\n", "2:3,4\n"}},
        // Only a quote after the separator starts a quoted field.
        {"semicolons", "a;\"b\nc\"\n", {"1:a;\"b\nc\"\n"}, "", ';'},
        {"tabs", "a\t\"b\nc\"\n", {"1:a\t\"b\nc\"\n"}, "", '\t'},
        {"a semicolon between commas", "a;\"b\nc\"\n", {"1:a;\"b\n", "2:c\"\n"}, "", ','},
        {"before the header, any separator", "a;\"b\nc\"\n", {"1:a;\"b\nc\"\n"}},
        {"blank lines before a record are kept, at the end dropped",
         "a\n\n \t\r\nb\n\n \n",
         {"1:a\n", "4:\n \t\r\nb\n"}},
        {"blank lines before the first record", "\n\na\n", {"3:\n\na\n"}},
        {"nothing but blank lines", "\n \n\t", {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFq\n", {"1:\xEF\xBB\xBFq\n"}},
        // Too long a run of blank lines to hold is counted, from its start.
        {"a long run of blank lines", "a\nb\n" + overMib + "c\r\n", {"1:a\n", "2:b\n", "[1048577] 1048580:c\r\n"}},
        {"a long run of spaced lines, a quoted record after it",
         "a\n" + repeated(" \t\r\n", 300'000) + "\n\n\"b\nc\",d\n",
         {"1:a\n", "[300002] 300004:\"b\nc\",d\n"}},
        // Read from a file, the record starts a read of its own.
        {"a long run up to the end of a read",
         "a\n" + std::string(5 * kReadBytes - 2, '\n') + "b\n",
         {"1:a\n", "[1310718] 1310720:b\n"}},
        {"a long run before the first record", overMib + "a\n", {"[1048577] 1048578:a\n"}},
        {"a long run at the end", "a\n" + mib + mib + " ", {"1:a\n"}},
        {"a run just short of counting", "a\n" + mib + "b\n", {"1:a\n", "1048578:" + mib + "b\n"}},
        {"an unclosed quote", "a\n\"b\nc\n", {"1:a\n"}, "line 2: a quoted field is never closed"},
        {"a record over 1 MiB",
         "a\n" + std::string(std::size_t{1} << 20, 'x') + "\n",
         {"1:a\n"},
         "line 2: a record longer than 1 MiB"},
        {"a quoted field open past 1 MiB",
         "a\n\"" + repeated("x\n", std::size_t{1} << 19) + "\"\n",
         {"1:a\n"},
         "line 2: a record longer than 1 MiB, with a quoted field still open"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7919}}) {
            if (piece == 1 && c.input.size() > 10'000) continue;  // byte by byte only where that is quick
            SCOPED_TRACE(std::string(c.name) + ", " + (piece == 0 ? "file" : "pipe of " + std::to_string(piece)));
            expectReading(c, piece);
        }
    }
}

// Text with a UTF-16 byte-order mark is read as UTF-8, mark included; the
// byte order is found from the mark even when its bytes come one by one.
TEST(CsvReader, Utf16WithAByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const ReaderCase cases[] = {
            {"a spreadsheet's Unicode text",
             utf16(u"\uFEFFq\tR\tTs\r\n1,5\t0,005\t300\r\n", order),
             {"1:" + bom + "q\tR\tTs\r\n", "2:1,5\t0,005\t300\r\n"}},
            {"quoted lines, letters beyond ASCII",
             utf16(u"\uFEFFимя\tq\r\n\"a\r\n\U0001F525\"\t1\r\n", order),
             {"1:" + bom + "имя\tq\r\n", "2:\"a\r\n\U0001F525\"\t1\r\n"}},
            {"a surrogate without its pair goes through",
             utf16(u"\uFEFFq\n", order) + utf16(u"\xD800", order) + utf16(u"1\n", order),
             {"1:" + bom + "q\n",
              "2:\xED\xA0\x80"
              "1\n"}},
            {"blank lines", utf16(u"\uFEFFq\n\n \n1\n\n", order), {"1:" + bom + "q\n", "4:\n \n1\n"}},
            {"an odd number of bytes",
             utf16(u"\uFEFFq\n1\n", order) + "2",
             {"1:" + bom + "q\n", "2:1\n"},
             "the input ends in the middle of a UTF-16 character"},
        };
        for (const auto& c : cases) {
            for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
                SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::Big ? ", big-endian" : ", little-endian") +
                             ", pieces of " + std::to_string(piece));
                expectReading(c, piece);
                EXPECT_EQ(readAll(c.input, 0, piece).utf16, order);
            }
        }
    }
    // Without the mark it is no UTF-16; a lone first byte of one is text.
    EXPECT_EQ(readAll("q\n", 0, 0).utf16, std::nullopt);
    EXPECT_EQ(readAll("\xFF", 0, 1).utf16, std::nullopt);
    EXPECT_EQ(readAll("\xFF", 0, 1).records, std::vector<std::string>{"1:\xFF\n"});
}

// Whatever straddles the end of a block (a record, the blank lines before
// it, a quoted field over several lines, a CRLF) is read whole, in order,
// from a file or a pipe, in UTF-8 or UTF-16.
TEST(CsvReader, RecordsAcrossBlocks) {
    // The text is ASCII, 'ж' and the mark, whose UTF-8 is written here.
    auto utf8 = [](std::u16string_view text) {
        std::string bytes;
        for (const char16_t c : text) {
            bytes += c == u'ж' ? "\xD0\xB6" : c == u'\uFEFF' ? "\xEF\xBB\xBF" : std::string(1, static_cast<char>(c));
        }
        return bytes;
    };
    auto lines = [](std::u16string_view text) {
        return static_cast<long>(std::count(text.begin(), text.end(), u'\n'));
    };
    std::u16string text = u"\uFEFFid,q\n";
    std::vector<std::string> records{"1:\xEF\xBB\xBFid,q\n"};
    long line = 2;
    for (int i = 0; i < 60'000; ++i) {
        std::u16string blank;
        if (i % 997 == 0) blank += u" \t\r\n\n";
        if (i == 20'000) blank += std::u16string(300'000, u'\n');
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of +.
        std::u16string row = i % 1009 == 0 ? u"\"two\r\nlines, \"\"quoted\"\"\"" : u"r";
        if (i % 1009 != 0) row.append(1 + i % 40, u'ж');
        row += i % 3 == 0 ? u",1e8\r\n" : u",1e8\n";
        line += lines(blank);
        std::string record = std::to_string(line);
        record += ':';
        record += utf8(blank);
        record += utf8(row);
        records.push_back(std::move(record));
        line += lines(row);
        text += blank;
        text += row;
    }
    text += u"\n \n";
    const ReaderCase cases[] = {
        {"UTF-8", utf8(text), records},
        {"UTF-16", utf16(text, ByteOrder::Little), records},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{7919}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", " + (piece == 0 ? "file" : "pipe of " + std::to_string(piece)));
            expectReading(c, piece);
        }
    }
}

}  // namespace
}  // namespace rodtemp::csv
