#include "commands.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cli/batch.hpp"
#include "numeric/center_temperature.hpp"
#include "text/culture.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#ifdef RODTEMP_HAVE_PLOT
#include "cli/plot.hpp"
#endif

namespace rodtemp::cli {

namespace {
constexpr const char* kProgram = "rodtemp-cli";

constexpr const char* kExamples = R"(Examples:
  rodtemp-cli 1e8 0.005 300                  centre temperature, °C
  rodtemp-cli --roots 1e9 0.005 300          the four roots of the quartic
  rodtemp-cli --locale ru_RU 1e8 0,005 300   numbers as the window reads and shows them
  rodtemp-cli --linear-power 25000 0.0041 400   Q is q' = 25 kW/m, q = q'/(pi R^2)
  rodtemp-cli --batch cases.csv > out.csv    CSV with columns q,R,Ts; appends Tc
  rodtemp-cli --batch --threads 2 < cases.csv
  rodtemp-cli --profile 100 4e8 0.0041 400   T(r) from the centre to the surface
  rodtemp-cli --profile 50 --plot p.png 4e8 0.0041 400

Exit codes: 0 result, 1 no physical solution, 2 bad input or output.)";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return code;
}

struct Options {
    std::array<std::string, 3> inputs;  // Q, R, TS as typed
    bool roots = false;
    std::string locale;
    bool linearPower = false;
    std::optional<std::string> batch;
    unsigned threads = 0;
    int profile = 0;
    std::string plot;
};

constexpr std::array<const char*, 3> kInputNames{"Q", "R", "TS"};

// The three numbers, in the C locale or in the culture of --locale.
std::optional<std::array<double, 3>> readInputs(const Options& options, const text::NumberCulture* culture,
                                                std::string& error) {
    std::array<double, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& typed = options.inputs[i];
        const text::NumberResult result =
            culture ? text::parseNumber(typed, *culture) : text::parsePlainNumber(typed);
        if (!result.ok()) {
            error = std::string(kInputNames[i]) + ": '" + typed + "' " + std::string(text::describe(result.error));
            return std::nullopt;
        }
        values[i] = result.value;
    }
    if (options.linearPower) values[0] = volumetricPower(values[0], values[1]);
    return values;
}

std::string formatted(double value, const text::NumberCulture* culture) {
    return culture ? text::formatNumber(value, *culture) : text::formatShortest(value);
}

int noSolution() {
    return fail(kExitNoSolution,
                "no physical solution: the rod would leave the range where the temperature polynomial "
                "describes a conductor (above absolute zero and below " +
                    text::formatShortest(conductorLimitTemperature()) + " °C)");
}

void warnIfMelting(double Tc, double Ts) {
    if (Tc >= kMeltingPointCelsius || Ts > kMeltingPointCelsius) {
        std::fprintf(stderr,
                     "%s: warning: the fuel would melt (UO2 melts at 2840 °C); the temperature polynomial "
                     "describes solid fuel only\n",
                     kProgram);
    }
}

int printRoots(double q, double R, double Ts, const text::NumberCulture* culture) {
    std::string out;
    for (const Complex& root : centerTemperatureRoots(q, R, Ts)) {
        out += formatted(root.re, culture);
        out += ' ';
        out += formatted(root.im, culture);
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}

int printCenterTemperature(double q, double R, double Ts, const text::NumberCulture* culture) {
    const std::optional<double> Tc = centerTemperature(q, R, Ts);
    if (!Tc) return noSolution();
    if (culture) {
        // The exact root's own 15 digits, as the window shows them.
        const Decimal shown = exactTemperatureDigits({q, R, Ts}, *Tc, 15);
        std::printf("%s\n", text::formatNumber(shown.negative, shown.digits, shown.exponent, *culture).c_str());
    } else {
        std::printf("%s\n", text::formatShortest(*Tc).c_str());
    }
    warnIfMelting(*Tc, Ts);
    return kExitOk;
}

int printProfile(double q, double R, double Ts, const Options& options, const text::NumberCulture* culture) {
    const std::vector<ProfilePoint> profile = temperatureProfile(q, R, Ts, options.profile);
    if (profile.empty()) return noSolution();
    // With a comma as the decimal separator the columns are split by semicolons.
    const char separator = culture && culture->decimalSeparator == "," ? ';' : ',';
    std::string out = std::string("r") + separator + "T\n";
    for (const ProfilePoint& p : profile) {
        out += formatted(p.r, culture);
        out += separator;
        if (culture) {
            const Decimal shown = exactTemperatureDigits({q, R, Ts, p.r}, p.T, 15);
            out += text::formatNumber(shown.negative, shown.digits, shown.exponent, *culture);
        } else {
            text::appendShortest(out, p.T);
        }
        out += '\n';
    }
    if (!options.plot.empty()) {
#ifdef RODTEMP_HAVE_PLOT
        std::string error;
        if (!plotProfile(profile, options.plot, error)) return fail(kExitBadInput, error);
#else
        return fail(kExitBadInput, "--plot: this build has no plotting (built without Qt)");
#endif
    }
    std::fputs(out.c_str(), stdout);
    warnIfMelting(profile.front().T, Ts);
    return kExitOk;
}

int runBatchMode(const Options& options) {
    const std::string& name = *options.batch;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
    std::FILE* in = stdin;
    if (!name.empty() && name != "-") {
        file.reset(std::fopen(name.c_str(), "rb"));
        if (!file) return fail(kExitBadInput, "--batch: cannot read '" + name + "': " + std::strerror(errno));
        in = file.get();
    }
    BatchOptions batchOptions;
    batchOptions.linearPower = options.linearPower;
    batchOptions.threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::string error;
    const int code = runBatch(in, stdout, batchOptions, error);
    if (code != kExitOk) return fail(code, error);
    return kExitOk;
}
}  // namespace

int run(int argc, char** argv) {
    CLI::App app{"Centre temperature of a cylindrical uranium-oxide fuel rod, from the volumetric power of "
                 "the fuel Q (W/m³), the rod radius R (m) and the surface temperature TS (°C).",
                 kProgram};
    app.set_version_flag("--version", RODTEMP_VERSION);
    app.footer(kExamples);
    // help2man, which writes the manual page from this help, splits an option
    // from its text at two spaces. CLI11 pads a name to the column and moves a
    // longer one's text to the next line, so a name one short of the column
    // gets a single space: at 34 that was --locale's.
    app.get_formatter()->column_width(35);
    Options options;
    app.add_flag("--roots", options.roots, "Print the four roots of the quartic, one per line: re im");
    app.add_option("--locale", options.locale,
                   "Read and write numbers as the window does in this locale, e.g. ru_RU");
    app.add_flag("--linear-power", options.linearPower,
                 "Q (or column q of --batch) is the linear heat rate q' in W/m; q = q'/(pi R^2)");
    auto* batch = app.add_option("--batch", options.batch,
                                 "CSV with columns q,R,Ts from FILE (standard input when - or absent); "
                                 "writes it back with a column Tc, e.g. --batch cases.csv")
                      ->expected(0, 1)
                      ->type_name("[FILE]");
    app.add_option("--threads", options.threads, "Threads for --batch (default: all cores), e.g. 2")
        ->check(CLI::Range(1u, 1024u));
    auto* profile = app.add_option("--profile", options.profile,
                                   "Print T(r) at N+1 radii from the centre to the surface as r,T, e.g. 100")
                        ->type_name("N")
                        ->check(CLI::Range(1, 10'000'000));
    app.add_option("--plot", options.plot, "With --profile: draw it to FILE.png or FILE.svg, e.g. p.png")
        ->type_name("FILE")
        ->needs(profile);
    app.add_option("Q", options.inputs[0], "Volumetric power of the fuel, W/m³ (W/m with --linear-power)");
    app.add_option("R", options.inputs[1], "Rod radius, m");
    app.add_option("TS", options.inputs[2], "Surface temperature, °C");
    batch->excludes("--roots", "--locale", "--profile", "Q");
    profile->excludes("--roots");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(kExitBadInput, std::string(e.what()) + " (see --help)");
    }

    if (app.count("--batch") > 0) {
        if (!options.batch) options.batch = "-";
        return runBatchMode(options);
    }
    for (std::size_t i = 0; i < kInputNames.size(); ++i) {
        if (app.count(kInputNames[i]) == 0) {
            return fail(kExitBadInput, std::string(kInputNames[i]) + " is missing (usage: " + kProgram +
                                           " [OPTIONS] Q R TS, see --help)");
        }
    }

    std::optional<text::NumberCulture> culture;
    if (!options.locale.empty()) {
        if (!text::isKnownLocale(options.locale)) {
            return fail(kExitBadInput, "--locale: no number conventions known for '" + options.locale + "'");
        }
        culture = text::cultureForLocale(options.locale);
    }
    const text::NumberCulture* cultureOrNull = culture ? &*culture : nullptr;

    std::string error;
    const auto values = readInputs(options, cultureOrNull, error);
    if (!values) return fail(kExitBadInput, error);
    const auto [q, R, Ts] = *values;
    if (options.roots) return printRoots(q, R, Ts, cultureOrNull);
    if (options.profile > 0) return printProfile(q, R, Ts, options, cultureOrNull);
    return printCenterTemperature(q, R, Ts, cultureOrNull);
}

}  // namespace rodtemp::cli
