#include "commands.hpp"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/batch.hpp"
#include "cli/message.hpp"
#include "numeric/center_temperature.hpp"
#include "numeric/domain.hpp"
#include "text/culture.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"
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
  rodtemp-cli --linear-power 25000 0.0041 400   Q is q' = 25 kW/m, source q'/pi
  rodtemp-cli --batch cases.csv > out.csv    CSV with columns q,R,Ts; appends Tc
  rodtemp-cli --batch --locale ru_RU < cases.csv   q;R;Ts with decimal commas
  rodtemp-cli --batch --threads 2 < cases.csv
  rodtemp-cli --profile 100 4e8 0.0041 400   T(r) from the centre to the surface
  rodtemp-cli --profile 50 --plot p.png 4e8 0.0041 400

Exit codes: 0 result, 1 no physical solution, 2 bad input or output that
cannot be written. --batch gives rows without a solution an empty Tc and
exits 0 for them.)";

// Marks a word of the command line that reads as a negative number, such as
// -inf or -.5, which the parser would take for a short option. A command line
// cannot hold this character, so the mark is never the user's.
constexpr char kNumberMark = '\0';

constexpr std::array<const char*, 3> kInputNames{"Q", "R", "TS"};

void say(const std::string& message) { std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }

int fail(int code, const std::string& message) {
    say(message);
    return code;
}

struct Options {
    std::array<std::string, 3> inputs;  // Q, R, TS as typed, perhaps marked
    bool roots = false;
    std::string locale;
    bool linearPower = false;
    bool keepGoing = false;
    std::optional<std::string> batch;
    unsigned threads = 0;
    int profile = 0;
    std::optional<std::string> plot;
};

std::string_view unmarked(std::string_view word) {
    if (word.starts_with(kNumberMark)) word.remove_prefix(1);
    return word;
}

// A closed standard stream would pass its number to the next file opened,
// and what was meant for the terminal would land in that file. Each closed
// one is held by /dev/null opened the other way round, so that using it fails
// as using a closed stream does.
void holdClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Flushes and closes standard output. A failure is an error of its own,
// unless the run already failed for bad input and said why.
int closeStandardOutput(int code) {
    errno = 0;
    bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    int error = errno;
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written || code == kExitBadInput) return code;
    return fail(kExitBadInput, writeFailure(error));
}

// The culture --locale names, if it is known: numbers must be told from
// options before the parser runs.
std::optional<text::NumberCulture> cultureNamedIn(int argc, char** argv) {
    std::optional<std::string_view> name;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") break;
        if (word == "--locale" && i + 1 < argc) name = argv[i + 1];
        if (word.starts_with("--locale=")) name = word.substr(std::strlen("--locale="));
    }
    if (!name || name->empty() || !text::isKnownLocale(*name)) return std::nullopt;
    return text::cultureForLocale(*name);
}

// A word such as -inf, -nan, -.5, -20C or, in a comma culture, -,5: a number
// (too large ones and ones with units included) that begins with a minus sign.
bool readsAsNegativeNumber(std::string_view word, const text::NumberCulture* culture) {
    if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
    // Any quantity will do: a unit of another one still makes a number.
    auto isNumber = [](const text::QuantityResult& result) {
        return result.number.error != text::NumberError::Malformed && result.number.error != text::NumberError::Empty;
    };
    return isNumber(text::parseQuantity(word, text::Quantity::temperature, nullptr)) ||
           (culture && isNumber(text::parseQuantity(word, text::Quantity::temperature, culture)));
}

// The words of the command line for the parser, last first as it takes them,
// with negative numbers marked unless they are an option's value (which the
// parser takes whatever it looks like).
std::vector<std::string> parserArguments(const CLI::App& app, int argc, char** argv,
                                         const text::NumberCulture* culture) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const CLI::Option* before = i > 1 ? app.get_option_no_throw(argv[i - 1]) : nullptr;
        const bool optionValue = before && before->nonpositional() && before->get_items_expected_max() > 0;
        std::string word = argv[i];
        if (!optionValue && readsAsNegativeNumber(word, culture)) word.insert(word.begin(), kNumberMark);
        words.push_back(std::move(word));
    }
    std::reverse(words.begin(), words.end());
    return words;
}

// The parser's message with the user's words in it made short and printable.
std::string parserMessage(std::string message, int argc, char** argv) {
    std::erase(message, kNumberMark);
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        words.push_back(word);
        if (const auto equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos) {
            words.push_back(word.substr(equals + 1));
        }
    }
    std::sort(words.begin(), words.end(), [](auto a, auto b) { return a.size() > b.size(); });
    for (const std::string_view word : words) {
        const std::string shown = shortened(word);
        if (word.empty() || shown == word) continue;
        for (auto at = message.find(word); at != std::string::npos; at = message.find(word, at + shown.size())) {
            message.replace(at, word.size(), shown);
        }
    }
    return printable(message);
}

// Accepts a whole number from `low` to `high`, and says so otherwise; the
// help names it `type`.
CLI::Validator wholeNumberFrom(long low, long high, const std::string& type) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc{} && stop == end && value >= low && value <= high) return {};
            return "expected a whole number from " + range + ", not " + quotedShort(unmarked(text));
        },
        type + " in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

// The three numbers, in the C locale or in the culture of --locale.
std::optional<std::array<double, 3>> readInputs(const Options& options, const text::NumberCulture* culture,
                                                std::string& error) {
    std::array<double, 3> values{};
    const text::Quantity quantities[] = {
        options.linearPower ? text::Quantity::linearPower : text::Quantity::powerDensity, text::Quantity::length,
        text::Quantity::temperature};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view typed = unmarked(options.inputs[i]);
        const text::QuantityResult result = text::parseQuantity(typed, quantities[i], culture);
        if (!result.number.ok()) {
            const text::NumberError e = result.number.error;
            std::string why = e == text::NumberError::UnknownUnit || e == text::NumberError::WrongUnit
                                  ? text::describeUnitError(result, quantities[i])
                              : culture ? text::describe(e, *culture)
                                        : std::string(text::describe(e));
            if (i == 0 && e == text::NumberError::WrongUnit && result.unitMeasures == text::Quantity::linearPower) {
                why += "; with --linear-power, Q is a linear heat rate";
            }
            error = std::string(kInputNames[i]) + ": " + quotedShort(typed) + " " + why;
            return std::nullopt;
        }
        values[i] = result.number.value;
    }
    return values;
}

std::string formatted(double value, const text::NumberCulture* culture) {
    return culture ? text::formatNumber(value, *culture) : text::formatShortest(value);
}

// No physical solution, and why, in the numbers of the chosen culture, for
// the rod as typed (q is q′ with --linear-power).
int noSolution(double q, double R, double Ts, bool linearPower, const text::NumberCulture* culture) {
    const NoSolutionReason reason = noSolutionReason(q, R, Ts, linearPower);
    return fail(kExitNoSolution, noSolutionMessage(reason, {q, R, Ts, linearPower},
                                                   [culture](double value) { return formatted(value, culture); }));
}

// "(UO2 melts at 2840 °C)", from the core's own melting point.
std::string meltingPointText() { return "(UO2 melts at " + text::formatShortest(kMeltingPointCelsius) + " °C)"; }

void warnIfMelting(double Tc, double Ts) {
    if (fuelWouldMelt(Tc, Ts)) {
        say("warning: the fuel would melt " + meltingPointText() +
            "; the temperature polynomial describes solid fuel only");
    }
}

// Whether two sets of roots are the same to the bit.
bool sameRoots(const Roots& a, const Roots& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](const Complex& x, const Complex& y) {
        return std::bit_cast<std::uint64_t>(x.re) == std::bit_cast<std::uint64_t>(y.re) &&
               std::bit_cast<std::uint64_t>(x.im) == std::bit_cast<std::uint64_t>(y.im);
    });
}

int printRoots(double q, double R, double Ts, const text::NumberCulture* culture) {
    const Roots roots = centerTemperatureRoots(q, R, Ts);
    // A non-finite right-hand side, or one whose intermediates overflow, sends
    // the solver down one fixed road whatever the input: its roots are those
    // of h = NaN. They are printed as they are, and said to be formal.
    if (sameRoots(roots, temperatureRootsFor(std::numeric_limits<double>::quiet_NaN()))) {
        say("note: the input is not finite or overflows the solver, so these roots are its formal output: the "
            "same for any such input, and nothing physical");
    }
    std::string out;
    for (const Complex& root : roots) {
        out += formatted(root.re, culture);
        out += ' ';
        out += formatted(root.im, culture);
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}

// The temperature as the chosen culture shows it: the exact root's own 15
// digits, as the window shows them, or the shortest text of the double.
void appendTemperature(std::string& out, const RodPoint& point, double T, const text::NumberCulture* culture) {
    if (culture) {
        const Decimal shown = exactTemperatureDigits(point, T, 15);
        text::appendNumber(out, shown.negative, shown.digits, shown.exponent, *culture);
    } else {
        text::appendShortest(out, T);
    }
}

// Hints for numbers that are probably in the wrong unit, on standard error
// only: they change no result and no exit code.
void hintAtUnits(const Options& options, double q, double R, const text::NumberCulture* culture) {
    if (std::isfinite(R) && R >= 0.1) {
        say("hint: R = " + formatted(R, culture) + " m is a rod of " + formatted(R * 2, culture) +
            " m across; for millimetres, write the unit: " + formatted(R, culture) + "mm");
    }
    if (!options.linearPower && q != 0 && std::fabs(q) < 1e5) {
        say("hint: q = " + formatted(q, culture) +
            " W/m³ is a very weak source; for a linear heat rate in W/m, add --linear-power");
    }
}

int printCenterTemperature(double q, double R, double Ts, bool linearPower, const text::NumberCulture* culture) {
    const std::optional<double> Tc =
        linearPower ? centerTemperatureFromLinearPower(q, R, Ts) : centerTemperature(q, R, Ts);
    if (!Tc) return noSolution(q, R, Ts, linearPower, culture);
    std::string out;
    appendTemperature(out, {q, R, Ts, 0, linearPower}, *Tc, culture);
    out += '\n';
    std::fputs(out.c_str(), stdout);
    warnIfMelting(*Tc, Ts);
    return kExitOk;
}

// Standard output written in pieces as it grows, each checked, so that a long
// profile neither piles up in memory nor runs on after a write has failed.
class PiecewiseOutput {
public:
    std::string& text() { return text_; }

    // Writes the text once it has grown to a piece; false when writing failed.
    bool writeWhenFull() { return text_.size() < kPieceBytes || write(); }

    bool write() {
        if (std::fwrite(text_.data(), 1, text_.size(), stdout) != text_.size()) {
            error_ = errno;
            return false;
        }
        text_.clear();
        return true;
    }

    int error() const { return error_; }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
    std::string text_;
    int error_ = 0;
};

// The radius of point i of a profile of n intervals, as temperatureProfile
// computes it.
double profileRadius(double R, int i, int n) { return i == n ? R : R * i / n; }

#ifdef RODTEMP_HAVE_PLOT
// The points the picture draws: as many as it can show, spread evenly over
// the profile's n + 1, both ends included. They are the printed rows' bits,
// since the exact root does not depend on where its search starts.
std::optional<std::vector<ProfilePoint>> plottedPoints(RodPoint rod, double centre, int n) {
    const int shown = std::min(n, kPlotIntervals);
    std::vector<ProfilePoint> points;
    points.reserve(static_cast<std::size_t>(shown) + 1);
    points.push_back({0.0, centre});
    for (int k = 1; k <= shown; ++k) {
        const auto i = static_cast<int>((std::int64_t{k} * n + shown / 2) / shown);
        rod.r = profileRadius(rod.R, i, n);
        const std::optional<double> T = exactTemperature(rod, points.back().T);
        if (!T) return std::nullopt;
        points.push_back({rod.r, *T});
    }
    return points;
}
#endif

int printProfile(double q, double R, double Ts, const Options& options, const text::NumberCulture* culture) {
    if (R == 0) return fail(kExitBadInput, "--profile: R = 0 m, and a rod without a radius has no profile");
    RodPoint rod{q, R, Ts, 0, options.linearPower};
    const std::optional<double> centre = exactTemperature(rod);
    if (!centre) return noSolution(q, R, Ts, options.linearPower, culture);
    const int n = options.profile;
#ifdef RODTEMP_HAVE_PLOT
    // The picture first: when it cannot be written, nothing else is.
    if (options.plot) {
        const auto points = plottedPoints(rod, *centre, n);
        if (!points) return noSolution(q, R, Ts, options.linearPower, culture);
        std::string error;
        PlotNumbers numbers;
        if (culture) numbers = {culture->decimalSeparator, culture->minusSign};
        if (!plotProfile(*points, *options.plot, numbers, error)) return fail(kExitBadInput, error);
    }
#endif
    // With a comma as the decimal separator the columns are split by semicolons.
    const char separator = culture && culture->decimalSeparator == "," ? ';' : ',';
    PiecewiseOutput out;
    out.text() = std::string("r") + separator + "T\n";
    // Row by row, each point starting from the one before, as temperatureProfile does.
    std::optional<double> T = centre;
    for (int i = 0; i <= n; ++i) {
        const double r = profileRadius(R, i, n);
        rod.r = r;
        if (i > 0) T = exactTemperature(rod, T);
        // Between the centre and the surface every radius has its root.
        if (!T) return noSolution(q, R, Ts, options.linearPower, culture);
        if (culture) {
            out.text() += text::formatNumber(r, *culture);
        } else {
            text::appendShortest(out.text(), r);
        }
        out.text() += separator;
        appendTemperature(out.text(), rod, *T, culture);
        out.text() += '\n';
        if (!out.writeWhenFull()) return fail(kExitBadInput, writeFailure(out.error()));
    }
    if (!out.write()) return fail(kExitBadInput, writeFailure(out.error()));
    warnIfMelting(*centre, Ts);
    return kExitOk;
}

int runBatchMode(const Options& options, const text::NumberCulture* culture) {
    const std::string& name = *options.batch;
    int in = STDIN_FILENO;
    if (!name.empty() && name != "-") {
        in = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(kExitBadInput, "--batch: cannot read " + quotedShort(name) + ": " + std::strerror(errno));
    }
    BatchOptions batchOptions;
    batchOptions.linearPower = options.linearPower;
    batchOptions.threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    batchOptions.culture = culture;
    batchOptions.keepGoing = options.keepGoing;
    if (::isatty(STDERR_FILENO)) batchOptions.progress = stderr;
    BatchReport report;
    const BatchStatus status = runBatch(in, stdout, batchOptions, report);
    if (in != STDIN_FILENO) ::close(in);
    // The rows written are summed up before a bad row stops the run.
    if (report.meltingRows > 0) {
        const bool one = report.meltingRows == 1;
        say("warning: the fuel would melt " + meltingPointText() + " in " + std::to_string(report.meltingRows) +
            (one ? " row, on line " : " rows, the first on line ") + std::to_string(report.firstMeltingLine) +
            "; the temperature polynomial describes solid fuel only");
    }
    if (status != BatchStatus::Complete) return fail(kExitBadInput, report.error);
    if (report.badRows > 0) {
        const bool one = report.badRows == 1;
        say(std::to_string(report.badRows) + (one ? " row" : " rows") + " could not be read (" +
            (one ? "on line " : "the first on line ") + std::to_string(report.firstBadLine) +
            "); each has an empty Tc and its message in the column error");
        return kExitNoSolution;
    }
    return kExitOk;
}

int runMode(int argc, char** argv) {
    CLI::App app{
        "Centre temperature of a cylindrical uranium-oxide fuel rod, from the volumetric power of "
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
    app.add_flag("--roots", options.roots,
                 "Print the four roots of the quartic, one per line: re im. The physical one, the centre "
                 "temperature, is the smaller of the two real roots (the two with the smallest |im|); the others "
                 "describe no rod");
    app.add_option("--locale", options.locale, "Read and write numbers as the window does in this locale, e.g. ru_RU");
    app.add_flag("--linear-power", options.linearPower,
                 "Q (or column q of --batch) is the linear heat rate q' in W/m: the source is q'/pi, exactly "
                 "(--roots takes q = q'/(pi R^2))");
    auto* batch = app.add_option("--batch", options.batch,
                                 "CSV with columns q,R,Ts from FILE (standard input when - or absent), separated "
                                 "by commas, semicolons or tabs; writes it back with a column Tc, "
                                 "e.g. --batch cases.csv")
                      ->expected(0, 1)
                      ->type_name("[FILE]");
    app.add_flag("--keep-going", options.keepGoing,
                 "With --batch: a row that cannot be read gets an empty Tc and its message in an added column "
                 "error, and the run goes on (exit code 1 if any)")
        ->needs(batch);
    app.add_option("--threads", options.threads, "Threads for --batch (default: all cores), e.g. 2")
        ->check(wholeNumberFrom(1, 1024, "UINT"));
    auto* profile = app.add_option("--profile", options.profile,
                                   "Print T(r) at N+1 radii from the centre to the surface as r,T, e.g. 100")
                        ->type_name("N")
                        ->check(wholeNumberFrom(1, 10'000'000, "INT"));
    app.add_option("--plot", options.plot, "With --profile: draw it to FILE.png or FILE.svg, e.g. p.png")
        ->type_name("FILE")
        ->needs(profile);
    app.add_option("Q", options.inputs[0], "Volumetric power of the fuel, W/m³ (W/m with --linear-power)");
    app.add_option("R", options.inputs[1], "Rod radius, m");
    app.add_option("TS", options.inputs[2], "Surface temperature, °C");
    batch->excludes("--roots", "--profile");
    profile->excludes("--roots");

    const std::optional<text::NumberCulture> named = cultureNamedIn(argc, argv);
    try {
        app.parse(parserArguments(app, argc, argv, named ? &*named : nullptr));
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(kExitBadInput, parserMessage(e.what(), argc, argv) + " (see --help)");
    }

    const bool batchMode = app.count("--batch") > 0;
    for (std::size_t i = 0; i < kInputNames.size(); ++i) {
        if (batchMode && app.count(kInputNames[i]) > 0) {
            return fail(kExitBadInput, "--batch reads its cases from one CSV file: unexpected argument " +
                                           quotedShort(unmarked(options.inputs[i])));
        }
        if (!batchMode && app.count(kInputNames[i]) == 0) {
            return fail(kExitBadInput, std::string(kInputNames[i]) + " is missing (usage: " + kProgram +
                                           " [OPTIONS] Q R TS, see --help)");
        }
    }
    if (options.plot) {
#ifdef RODTEMP_HAVE_PLOT
        std::string error;
        if (!plotFileNameAccepted(*options.plot, error)) return fail(kExitBadInput, error);
#else
        return fail(kExitBadInput, "--plot: this build has no plotting (built without Qt)");
#endif
    }

    std::optional<text::NumberCulture> culture;
    if (!options.locale.empty()) {
        if (!text::isKnownLocale(options.locale)) {
            return fail(kExitBadInput, "--locale: no number conventions known for " + quotedShort(options.locale));
        }
        culture = text::cultureForLocale(options.locale);
    }
    const text::NumberCulture* cultureOrNull = culture ? &*culture : nullptr;

    if (batchMode) {
        if (!options.batch) options.batch = "-";
        return runBatchMode(options, cultureOrNull);
    }
    std::string error;
    const auto values = readInputs(options, cultureOrNull, error);
    if (!values) return fail(kExitBadInput, error);
    const auto [q, R, Ts] = *values;
    if (options.roots) return printRoots(options.linearPower ? volumetricPower(q, R) : q, R, Ts, cultureOrNull);
    hintAtUnits(options, q, R, cultureOrNull);
    if (options.profile > 0) return printProfile(q, R, Ts, options, cultureOrNull);
    return printCenterTemperature(q, R, Ts, options.linearPower, cultureOrNull);
}
}  // namespace

int run(int argc, char** argv) {
    holdClosedStandardStreams();
    return closeStandardOutput(runMode(argc, argv));
}

}  // namespace rodtemp::cli
