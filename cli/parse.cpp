// The command line parsed once (parse.hpp): the options and their help, the
// words after them, and which mode they ask for.
#include "parse.hpp"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <utility>

#include "cli/command_line.hpp"
#include "cli/commands.hpp"
#include "cli/message.hpp"
#include "cli/question.hpp"
#ifdef RODTEMP_HAVE_PLOT
#include "cli/plot.hpp"
#endif

namespace rodtemp::cli {

namespace {
constexpr const char* kProgram = "rodtemp-cli";

// Becomes the footer of --help. The text of --batch sends the reader to the Names paragraph here,
// so renaming or moving that paragraph means changing the option's text as well.
constexpr const char* kExamples = R"(Examples:
  rodtemp-cli --find ql Tc=2840 Ts=400       the linear heat rate that melts the
                                             centre (the power to melt), W/m
  rodtemp-cli --find Ts q=4e8 R=0.0041 Tc=1500   any unknown of q, ql, R, Ts, Tc
  rodtemp-cli q=4e8 R=4.1mm Ts=400 --margin  Tc, and how far from melting
  rodtemp-cli 1e8 0.005 300                  centre temperature, °C
  rodtemp-cli --roots 1e9 0.005 300          the four roots of the quartic
  rodtemp-cli --locale ru_RU 1e8 0,005 300   numbers as the window reads and shows them
  rodtemp-cli --linear-power 25000 0.0041 400   Q is q' = 25 kW/m, source q'/pi
  rodtemp-cli --batch cases.csv > out.csv    CSV with columns q,R,Ts; appends Tc
  rodtemp-cli --batch --locale ru_RU < cases.csv   q;R;Ts with decimal commas
  rodtemp-cli --batch --threads 2 < cases.csv
  rodtemp-cli --profile 100 4e8 0.0041 400   T(r) from the centre to the surface
  rodtemp-cli --profile 50 --plot p.png 4e8 0.0041 400
  rodtemp-cli --linear-power 20kW/m 4.1mm 773.15K   numbers with units
  rodtemp-cli --json 1e8 0.005 300           the answer as a JSON object
  rodtemp-cli --conductivity-factor 0.9 4e8 0.0041 400   k 10 % lower
  rodtemp-cli --conductivity 1000            k(T) in W/(m·K)

Names: q (W/m³), ql (linear heat rate, W/m), R (m), Ts and Tc (°C); the model
is s·(F(Tc) − F(Ts)) = q·R² = ql/π with k(T) = F′(T)/4 scaled by s. Without
--find the unknown is the one the names leave: Tc from q, R and Ts (or ql and
Ts), q from Tc, R and Ts, ql from Tc and Ts, R from q, Tc and Ts, Ts from q, R
and Tc (or ql and Tc).

From the coolant: Tcool (°C), hfilm (W/m2K), Rco and Rci (the cladding's
outer and inner radii, m), kclad (W/mK) and hgap (W/m2K) with ql (or q) and R
give Tc through the film, the cladding and the gap; or start at Tco (without
hfilm) or Tci (with hgap alone). --json adds Tco, Tci and Ts. Given Tc, --find
ql, Tcool (Tco, Tci), hfilm, kclad or hgap finds that number of the chain.
--batch takes the same names as columns: a header without Ts and with Tcool,
Tco or Tci asks the chain's question of each row.

Exit codes: 0 result, 1 no physical solution, 2 bad input or output that
cannot be written. --batch gives rows without a solution an empty Tc and
exits 0 for them.)";

}  // namespace

// Declares each option bound to a field of `options`, lets CLI11 parse, then checks by hand what
// depends on the words themselves: names or plain numbers, a file for --batch, nothing extra for
// --conductivity. An int comes back as soon as the run is over, an Invocation when there is
// something left to do.
std::variant<Invocation, int> parseCommandLine(int argc, char** argv) {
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
    // CLI11 keeps references to these fields and fills them in during parse, so the object has to
    // stay in place until then. Fields of options not given keep the defaults of the struct.
    Options options;
    app.add_flag("--roots", options.roots,
                 "Print the four roots of the quartic, one per line: re im. The physical one, the centre "
                 "temperature, is the smaller of the two real roots (the two with the smallest |im|); the others "
                 "describe no rod");
    app.add_option("--locale", options.locale, "Read and write numbers as the window does in this locale, e.g. ru_RU");
    // With q' the radius drops out of the model, as q·R² = q'/pi: 25000 W/m enters as about 7958
    // W/m whatever R is.
    app.add_flag("--linear-power", options.linearPower,
                 "Q (or column q of --batch) is the linear heat rate q' in W/m: the source is q'/pi, exactly "
                 "(--roots takes q = q'/(pi R^2))");
    // The file may be left out, so whether --batch was given is read from app.count further down,
    // not from options.batch.
    auto* batch = app.add_option("--batch", options.batch,
                                 "CSV with columns q,R,Ts from FILE (standard input when - or absent; FILE may "
                                 "also stand after the other options), separated by commas, semicolons or tabs; "
                                 "writes it back with a column Tc (or, for the columns of another question, its "
                                 "unknown: see Names below), e.g. --batch cases.csv. A header that already has a "
                                 "column of that name (or margin, ql_melt, error) is refused")
                      ->expected(0, 1)
                      ->type_name("[FILE]");
    // needs(batch) makes --keep-going without --batch an error of the parser, so no check is
    // required after it.
    app.add_flag("--keep-going", options.keepGoing,
                 "With --batch: a row that cannot be read gets an empty Tc and its message in an added column "
                 "error, and the run goes on (exit code 1 if any)")
        ->needs(batch);
    auto* json = app.add_flag("--json", options.json,
                              "Write JSON: one object for a rod or a --profile (inputs, units, Tc or null, the "
                              "reason for none, whether the fuel melts); with --batch, one object a row (JSON "
                              "Lines)");
    // Zero is refused by the check, which leaves the default 0 in Options to mean that no number
    // was given.
    app.add_option("--threads", options.threads, "Threads for --batch (default: all cores), e.g. 2")
        ->check(wholeNumberFrom(1, 1024, "UINT"));
    // At least 1, so that the default 0 can mean no profile was asked for when the mode is chosen,
    // and so that plottedPoints never divides by zero. The upper bound fits an int.
    auto* profile = app.add_option("--profile", options.profile,
                                   "Print T(r) at N+1 radii from the centre to the surface as r,T, e.g. 100; of a "
                                   "chain in name=value words, on through each layer to the coolant as r,T,layer")
                        ->type_name("N")
                        ->check(wholeNumberFrom(1, 10'000'000, "INT"));
    app.add_option("--plot", options.plot, "With --profile: draw it to FILE.png or FILE.svg, e.g. p.png")
        ->type_name("FILE")
        ->needs(profile);
    auto* find = app.add_option("--find", options.find,
                                "The unknown of a question in name=value words: q, ql, R, Ts or Tc (default: the one "
                                "the names leave); with --batch, the column to append")
                     ->type_name("NAME");
    auto* margin = app.add_flag("--margin", options.margin,
                                "Add the margin to melting in °C and ql/ql_melt, the linear heat rate over the one "
                                "that melts the centre (a second line; with --batch, columns margin and ql_melt)");
    app.add_flag("--layers", options.layers,
                 "Behind a chain of layers, a line more for each temperature found through it: Tco, Tci, Ts");
    // This and the conductivity factor are kept as strings, so CLI11 does not convert them and a
    // number in the form of another culture gets through.
    app.add_option("--melting-point", options.meltingPoint, "Melting point of the fuel, °C (default 2840), e.g. 2800")
        ->type_name("T");
    auto* factor = app.add_option("--conductivity-factor", options.conductivityFactor,
                                  "Scale the conductivity k(T) by S > 0 (default 1), e.g. 0.9 for 10 % lower")
                       ->type_name("S");
    auto* conductivity =
        app.add_option("--conductivity", options.conductivity, "Print k(T) in W/(m·K) at temperature T, °C")
            ->type_name("T");
    // The three numbers are strings as well, which lets 0,005 and 4.1mm through to readInputs.
    // None is marked as required, because --batch, --conductivity and questions in names do
    // without some or all of them; the missing ones are looked for below. Words fill Q, R and TS
    // in turn, and further ones go to WORDS.
    app.add_option("Q", options.inputs[0],
                   "Volumetric power of the fuel, W/m³ (W/m with --linear-power); or a name=value word");
    app.add_option("R", options.inputs[1], "Rod radius, m; or a name=value word");
    app.add_option("TS", options.inputs[2], "Surface temperature, °C; or a name=value word");
    app.add_option("WORDS", options.moreWords, "Further name=value words, e.g. Tc=1500");
    // CLI11 looks these names up at once and throws for one it does not know, so the exclusions
    // must follow the declarations. Each works in both directions: --batch excluding --profile
    // also makes --profile exclude --batch.
    batch->excludes("--roots", "--profile");
    profile->excludes("--roots");
    json->excludes("--roots");
    // printRoots takes q, R, Ts and a culture, with no question or model settings, so these three
    // could have no effect on it.
    for (CLI::Option* option : {find, margin, factor}) option->excludes("--roots");
    margin->excludes("--profile");
    // --json is not in the list, since k(T) has a JSON form of its own.
    conductivity->excludes("--roots", "--profile", "--batch", "--find", "--margin", "--linear-power");

    // Read from the raw arguments, because parserArguments needs the culture before app.parse has
    // filled options.locale. A null pointer stands for no culture.
    const std::optional<text::NumberCulture> named = cultureNamedIn(argc, argv);
    try {
        app.parse(parserArguments(app, argc, argv, named ? &*named : nullptr));
    } catch (const CLI::Success& e) {
        // CLI11 reports --help and --version by throwing Success, and exit writes the text and
        // gives 0. Success derives from ParseError, so with the two handlers swapped, asking for
        // help would end as bad input.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Returns the tool's own code for bad input instead of the one CLI11 attaches to the
        // error.
        return fail(kExitBadInput, parserMessage(e.what(), argc, argv) + " (see --help)");
    }

    const bool batchMode = app.count("--batch") > 0;
    // The words after the options: Q R TS, or a question's name=value words.
    std::vector<std::string_view> words;
    // Goes by the count and not by an empty string, so an argument typed as "" is still a word and
    // is not taken for a missing one.
    for (std::size_t i = 0; i < kInputNames.size(); ++i) {
        if (app.count(kInputNames[i]) > 0) words.push_back(unmarked(options.inputs[i]));
    }
    for (const std::string& word : options.moreWords) words.push_back(unmarked(word));
    // Decides between the two shapes of the command line: a question in name=value words, or plain
    // Q R TS.
    const bool inNames = asksInNames(words);
    // The file may stand anywhere among the options: after a --batch that
    // took none (`--batch --keep-going rods.csv`), the one word left is it.
    if (batchMode && (!options.batch || options.batch->empty()) && words.size() == 1) {
        // Copied to a string before the words are cleared. With two or more words left none is
        // taken as the file, and the check below names the first.
        options.batch = std::string(words.front());
        words.clear();
    }
    // For --batch a word still here is one too many, its file having been taken out above.
    if ((batchMode || options.conductivity) && !words.empty()) {
        return fail(kExitBadInput, std::string(batchMode ? "--batch reads its cases from one CSV file"
                                                         : "--conductivity takes its temperature alone") +
                                       ": unexpected argument " + quotedShort(words.front()));
    }
    if (inNames) {
        // Only these two are refused with names; --profile, --margin and --find stay allowed. A
        // linear heat rate has its own name there, ql, so --linear-power has no Q to apply to.
        for (const char* option : {"--roots", "--linear-power"}) {
            if (app.count(option) > 0) {
                return fail(kExitBadInput,
                            std::string(option) + " takes Q R TS, not name=value words (a linear heat rate is ql=...)");
            }
        }
    } else if (!batchMode && !options.conductivity) {
        // Plain numbers always ask for Tc, so --find is refused here rather than silently ignored.
        if (!options.find.empty()) {
            return fail(kExitBadInput, "--find asks a question in name=value words, e.g. --find ql Tc=2840 Ts=400");
        }
        // A fourth plain word ends up here: 1e8 0.005 300 7 is refused with 7 in the message.
        if (!options.moreWords.empty()) {
            return fail(kExitBadInput, "unexpected argument " + quotedShort(unmarked(options.moreWords.front())) +
                                           " (usage: " + kProgram + " [OPTIONS] Q R TS, see --help)");
        }
        // Names the first gap: since the words fill the places in order, 1e8 0.005 is told that TS
        // is missing.
        for (std::size_t i = 0; i < kInputNames.size(); ++i) {
            if (app.count(kInputNames[i]) == 0) {
                return fail(kExitBadInput, std::string(kInputNames[i]) + " is missing (usage: " + kProgram +
                                               " [OPTIONS] Q R TS, see --help)");
            }
        }
    }
    if (options.plot) {
#ifdef RODTEMP_HAVE_PLOT
        std::string error;
        // Checked before any computing, so a wrong extension is reported at once. plotProfile
        // makes the same check again for its other callers.
        if (!plotFileNameAccepted(*options.plot, error)) return fail(kExitBadInput, error);
#else
        return fail(kExitBadInput, "--plot: this build has no plotting (built without Qt)");
#endif
    }

    Invocation invocation;
    // The order matters. A profile asked for in name=value words is a question, with
    // options.profile left set for that mode to read; Mode::profile is for plain Q R TS. --batch
    // comes before the names for the same reason: its mode must not depend on the words.
    invocation.mode = options.conductivity  ? Mode::conductivity
                      : batchMode           ? Mode::batch
                      : inNames             ? Mode::question
                      : options.roots       ? Mode::roots
                      : options.profile > 0 ? Mode::profile
                                            : Mode::centre;
    // No file was named in either place, so the dash stands for standard input, as the option's
    // help says.
    if (batchMode && !options.batch) options.batch = "-";
    // `words` holds views into the strings of `options`, so they are copied before the move below
    // takes those strings away.
    invocation.words.assign(words.begin(), words.end());
    invocation.options = std::move(options);
    return invocation;
}

}  // namespace rodtemp::cli
