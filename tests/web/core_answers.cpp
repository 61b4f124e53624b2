// The core's answers written out, one program built both natively and for
// WebAssembly (run under node), so that the two builds can be compared byte
// for byte:
//   core_answers rods IN OUT LOCALE   for each rod in IN (q, R, T_s as
//       little-endian doubles) a line in OUT: the centre temperature's bits,
//       those of Ferrari's road to it, of the answer for q as a linear heat
//       rate and of the vector path's (f64x2 lanes in WebAssembly), with the
//       model's conductivity and with a factor, the shortest text and the
//       window's 15-digit text in LOCALE
//   core_answers fma IN OUT           for each triple a, b, c in IN (doubles),
//       the bits of the core's fused multiply-add of them and of its
//       product error of a and b (the processor's fma natively, split
//       products in WebAssembly)
//   core_answers time IN              the time per rod of the centre
//       temperature for the rods in IN, one a call and in vectors, on
//       standard error
//   core_answers read IN OUT LOCALE   for each line of IN, what the C-locale
//       reader and the culture's reader make of it
//   core_answers culture LOCALE       the culture's symbols, escaped
//   core_answers batch IN OUT [LOCALE]  IN to OUT as rodtemp-cli --batch
//       [--locale LOCALE] answers it; its report on standard error
// Files are named rather than standard streams, which node would pass
// through its console.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "csv/batch.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/fused_multiply_add.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace {
using namespace rodtemp;

std::string bits(std::optional<double> t) {
    if (!t) return "none";
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, std::bit_cast<std::uint64_t>(*t));
    return text;
}

// Bytes outside printable ASCII as \xHH.
std::string escaped(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

std::vector<double> readRods(const char* path) {
    std::vector<double> values;
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return values;
    double buffer[3 * 1024];
    for (std::size_t n; (n = std::fread(buffer, sizeof(double), std::size(buffer), in)) > 0;) {
        values.insert(values.end(), buffer, buffer + n);
    }
    std::fclose(in);
    return values;
}

int rods(const char* path, std::FILE* out, const text::NumberCulture& culture) {
    const std::vector<double> values = readRods(path);
    const std::size_t count = values.size() / 3;
    // The vector path over all of them at once, with the model's
    // conductivity and with a factor a rod.
    std::vector<double> qs(count), Rs(count), Tss(count), factors(count), many(count), manyScaled(count);
    for (std::size_t i = 0; i < count; ++i) {
        qs[i] = values[3 * i];
        Rs[i] = values[3 * i + 1];
        Tss[i] = values[3 * i + 2];
        factors[i] = 0.5 + static_cast<double>(i % 7) / 8;
    }
    centerTemperatures(qs, Rs, Tss, many);
    centerTemperatures(qs, Rs, Tss, factors, manyScaled);
    const auto orNone = [](double t) { return std::isnan(t) ? std::nullopt : std::optional<double>(t); };
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        const double q = values[3 * i], R = values[3 * i + 1], Ts = values[3 * i + 2];
        const std::optional<double> Tc = centerTemperature(q, R, Ts);
        line = bits(Tc) + ' ' + bits(centerTemperatureFromRoots(q, R, Ts)) + ' ' +
               bits(centerTemperatureFromLinearPower(q, R, Ts)) + ' ' + bits(orNone(many[i])) + ' ' +
               bits(orNone(manyScaled[i]));
        if (Tc) {
            line += ' ' + text::formatShortest(*Tc) + ' ';
            const Decimal shown = exactTemperatureDigits({q, R, Ts}, *Tc, 15);
            text::appendNumber(line, shown.negative, shown.digits, shown.exponent, culture);
        }
        line += '\n';
        std::fputs(line.c_str(), out);
    }
    return 0;
}

int fusedMultiplyAdds(const char* path, std::FILE* out) {
    const std::vector<double> values = readRods(path);
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        const double a = values[i], b = values[i + 1], c = values[i + 2];
        std::fprintf(out, "%s %s\n", bits(detail::fusedMultiplyAdd(a, b, c)).c_str(),
                     bits(detail::productError(a, b, a * b)).c_str());
    }
    return 0;
}

// The centre temperature alone, over the whole set as often as half a
// second takes: one rod a call, then the vector path over all of them.
int time(const char* path) {
    const std::vector<double> values = readRods(path);
    const std::size_t count = values.size() / 3;
    std::vector<double> qs(count), Rs(count), Tss(count), many(count);
    for (std::size_t i = 0; i < count; ++i) {
        qs[i] = values[3 * i];
        Rs[i] = values[3 * i + 1];
        Tss[i] = values[3 * i + 2];
    }
    using Clock = std::chrono::steady_clock;
    double sink = 0;
    const auto perRod = [&](const auto& solveAll) {
        const auto start = Clock::now();
        std::size_t solved = 0;
        do {
            solveAll();
            solved += count;
        } while (count > 0 && Clock::now() - start < std::chrono::milliseconds(500));
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        return solved > 0 ? ns / static_cast<double>(solved) : 0.0;
    };
    const double one = perRod([&] {
        for (std::size_t i = 0; i < count; ++i) sink += centerTemperature(qs[i], Rs[i], Tss[i]).value_or(0);
    });
    const double vector = perRod([&] {
        centerTemperatures(qs, Rs, Tss, many);
        sink += many[count / 2];
    });
    std::fprintf(stderr, "%.1f ns per rod, %.1f ns per rod in vectors (%s; %zu rods, checksum %g)\n", one, vector,
                 centerTemperaturesTarget(), count, sink);
    return count > 0 ? 0 : 2;
}

int read(const char* path, std::FILE* out, const text::NumberCulture& culture) {
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const text::NumberResult plain = text::parsePlainNumber(line);
        const text::NumberResult local = text::parseNumber(line, culture);
        std::fprintf(out, "%s %d %s %d\n", bits(plain.value).c_str(), static_cast<int>(plain.error),
                     bits(local.value).c_str(), static_cast<int>(local.error));
    }
    return 0;
}

int batch(const char* path, std::FILE* out, const text::NumberCulture* culture) {
    const int in = ::open(path, O_RDONLY);
    if (in < 0) return 2;
    csv::BatchOptions options;
    options.culture = culture;
    csv::BatchReport report;
    const csv::BatchStatus status = csv::runBatch(in, out, options, report);
    ::close(in);
    std::fprintf(stderr, "melting %" PRIu64 " first %ld\n", report.meltingRows, report.firstMeltingLine);
    if (status != csv::BatchStatus::Complete) {
        std::fprintf(stderr, "error: %s\n", csv::batchErrorText(*report.failure, text::kDecimalCommaHint).c_str());
    }
    return status == csv::BatchStatus::Complete ? 0 : 2;
}
}  // namespace

// Runs a mode that writes OUT, and closes it.
template <class Mode>
int writing(const char* path, Mode mode) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return 2;
    const int status = mode(out);
    return std::fclose(out) == 0 ? status : 2;
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rods" && argc == 5) {
        return writing(argv[3], [&](std::FILE* out) { return rods(argv[2], out, text::cultureForLocale(argv[4])); });
    }
    if (mode == "time" && argc == 3) return time(argv[2]);
    if (mode == "fma" && argc == 4) {
        return writing(argv[3], [&](std::FILE* out) { return fusedMultiplyAdds(argv[2], out); });
    }
    if (mode == "read" && argc == 5) {
        return writing(argv[3], [&](std::FILE* out) { return read(argv[2], out, text::cultureForLocale(argv[4])); });
    }
    if (mode == "batch" && (argc == 4 || argc == 5)) {
        const text::NumberCulture culture = text::cultureForLocale(argc == 5 ? argv[4] : "");
        return writing(argv[3], [&](std::FILE* out) { return batch(argv[2], out, argc == 5 ? &culture : nullptr); });
    }
    if (mode == "culture" && argc == 3) {
        const text::NumberCulture c = text::cultureForLocale(argv[2]);
        for (const std::string* s :
             {&c.decimalSeparator, &c.groupSeparator, &c.plusSign, &c.minusSign, &c.nanText, &c.infinityText}) {
            std::printf("%s ", escaped(*s).c_str());
        }
        std::printf("\n");
        return 0;
    }
    std::fprintf(
        stderr,
        "usage: core_answers rods IN OUT LOCALE | fma IN OUT | time IN | read IN OUT LOCALE | culture LOCALE | "
        "batch IN OUT [LOCALE]\n");
    return 2;
}
