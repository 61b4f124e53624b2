/*
 * Takes the tool from its command line to its exit code. Standard descriptors are secured before
 * anything else can open a file, then the command line is parsed into either a finished exit code
 * or an invocation. For an invocation the culture is settled first, because the settings and the
 * numbers are read with it, and then the mode is chosen. Both paths end by closing standard
 * output, so a late write error can still change the exit code.
 */
#include "commands.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "cli/locale.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"
#include "cli/options.hpp"
#include "cli/parse.hpp"
#include "cli/question.hpp"
#include "cli/settings.hpp"
#include "csv/batch.hpp"
#include "text/culture.hpp"
#include "text/read_error.hpp"
#ifdef RODTEMP_HAVE_PLOT
#include "cli/plot.hpp"
#endif

namespace rodtemp::cli {

namespace {
// A closed standard stream would pass its number to the next file opened,
// and what was meant for the terminal would land in that file. Each closed
// one is held by /dev/null opened the other way round, so that using it fails
// as using a closed stream does.
void holdClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Just EBADF tells that the descriptor is closed.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        // open gives the lowest free number, so going up from 0 it normally lands on fd itself.
        // Closing it then would undo the hold, which is why the copy and close are for a different
        // number alone.
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Flushes and closes standard output. A failure is an error of its own,
// unless the run already failed for bad input and said why.
int closeStandardOutput(int code) {
    // Cleared so that a failure from an earlier write, known now just through ferror, is not
    // explained by an unrelated errno.
    errno = 0;
    bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    int error = errno;
    // fclose stands first in the condition so that it runs even after a failed flush; the first
    // error is the one kept.
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        error = errno;
    }
    // A failed write turns the codes 0 and 1 into 2.
    if (written || code == kExitBadInput) return code;
    return fail(kExitBadInput, writeFailure(error));
}

int runBatchMode(const Options& options, const ModelSettings& settings, const text::NumberCulture* culture) {
    const std::string& name = *options.batch;
    int in = STDIN_FILENO;
    // An empty name or "-" means standard input, which is not opened here and so is not closed
    // below.
    if (!name.empty() && name != "-") {
        in = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(kExitBadInput, "--batch: cannot read " + quotedShort(name) + ": " + std::strerror(errno));
    }
    csv::BatchOptions batchOptions;
    batchOptions.linearPower = options.linearPower;
    // Zero threads asks for as many as the hardware has. hardware_concurrency may itself return 0
    // when it cannot tell, so at least one is used.
    batchOptions.threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    batchOptions.culture = culture;
    batchOptions.keepGoing = options.keepGoing;
    batchOptions.json = options.json;
    batchOptions.find = options.find;
    batchOptions.margin = options.margin;
    batchOptions.settings = settings;
    // Progress is shown just on a terminal, which keeps it out of redirected error output.
    if (::isatty(STDERR_FILENO)) batchOptions.progress = stderr;
    csv::BatchReport report;
    const csv::BatchStatus status = csv::runBatch(in, stdout, batchOptions, report);
    if (in != STDIN_FILENO) ::close(in);
    // The rows written are summed up before a bad row stops the run.
    if (report.meltingRows > 0) {
        const bool one = report.meltingRows == 1;
        warnOfMelting(settings, " in " + std::to_string(report.meltingRows) +
                                    (one ? " row, on line " : " rows, the first on line ") +
                                    std::to_string(report.firstMeltingLine));
    }
    if (status != csv::BatchStatus::Complete) {
        return fail(kExitBadInput, csv::batchErrorText(*report.failure, text::kDecimalCommaHint));
    }
    if (report.badRows > 0) {
        const bool one = report.badRows == 1;
        say(std::to_string(report.badRows) + (one ? " row" : " rows") + " could not be read (" +
            (one ? "on line " : "the first on line ") + std::to_string(report.firstBadLine) +
            "); each has no answer and its message under error");
        return kExitNoSolution;
    }
    return kExitOk;
}

// The mode the command line asked for, run with its culture and settings.
int runMode(const Invocation& invocation) {
    const Options& options = invocation.options;
    std::optional<text::NumberCulture> culture;
    if (!options.locale.empty()) {
        std::string error;
        culture = cultureNamed(options.locale, error);
        if (!culture) return fail(kExitBadInput, error);
    }
    // Points into the local optional, so it is valid until this function returns; the modes run
    // within that time.
    const text::NumberCulture* cultureOrNull = culture ? &*culture : nullptr;
    std::string error;
    // Read before the mode is looked at, so a bad setting stops even a mode that does not use the
    // settings.
    const std::optional<ModelSettings> settings = readSettings(options, cultureOrNull, error);
    if (!settings) return fail(kExitBadInput, error);

    // The modes returning from this switch do not need q, R and Ts from readInputs; the others go
    // on below.
    switch (invocation.mode) {
        case Mode::conductivity:
            return printConductivity(options, *settings, cultureOrNull);
        case Mode::batch:
            return runBatchMode(options, *settings, cultureOrNull);
        case Mode::question:
            return answerQuestion({invocation.words.begin(), invocation.words.end()}, options, *settings,
                                  cultureOrNull);
        default:
            break;
    }
    const std::optional<Inputs> inputs = readInputs(options, cultureOrNull, error);
    if (!inputs) return fail(kExitBadInput, error);
    const auto [q, R, Ts] = inputs->values;
    if (invocation.mode == Mode::roots) {
        // printRoots gets no options, so a linear power is converted here, which needs R. The two
        // calls below pass q as it was read, along with the options that say what it is.
        return printRoots(options.linearPower ? volumetricPower(q, R) : q, R, Ts, cultureOrNull);
    }
    hintAtUnits(options, *inputs, cultureOrNull);
    if (invocation.mode == Mode::profile) return printProfile(q, R, Ts, options, *settings, cultureOrNull);
    return printCenterTemperature(q, R, Ts, options, *settings, cultureOrNull);
}

}  // namespace

int run(int argc, char** argv) {
    holdClosedStandardStreams();
    std::variant<Invocation, int> parsed = parseCommandLine(argc, argv);
    // Closed here too, since parsing may have left text in the buffer.
    if (const int* done = std::get_if<int>(&parsed)) return closeStandardOutput(*done);
    return closeStandardOutput(runMode(std::get<Invocation>(parsed)));
}

}  // namespace rodtemp::cli
