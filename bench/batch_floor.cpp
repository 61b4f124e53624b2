// The batch tool's own floor: the same input read, parsed and written by the
// same code with the same threads, the centre temperature replaced by a copy
// of T_s. What rodtemp-cli --batch takes beyond this is the solving.
//   batch_floor FILE [THREADS]      output on standard output

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "csv/batch.hpp"

namespace {
std::optional<double> copySurface(double, double, double Ts) { return Ts; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_floor FILE [THREADS]\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::perror(argv[1]);
        return 2;
    }
    rodtemp::csv::BatchOptions options;
    options.threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
    options.centerTemperature = &copySurface;
    rodtemp::csv::BatchReport report;
    if (rodtemp::csv::runBatch(in, stdout, options, report) != rodtemp::csv::BatchStatus::Complete) {
        std::fprintf(stderr, "batch_floor: %s\n",
                     rodtemp::csv::batchErrorText(*report.failure, rodtemp::text::kDecimalCommaHint).c_str());
        return 2;
    }
    return 0;
}
