#include "commands.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "numeric/center_temperature.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

namespace {
constexpr const char* kProgram = "rodtemp-cli";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return code;
}

struct Inputs {
    std::string q;
    std::string R;
    std::string Ts;
};

// Reads the three numbers; the name of the first bad one ends up in `error`.
std::optional<std::array<double, 3>> readInputs(const Inputs& in, std::string& error) {
    const std::array<std::pair<const char*, const std::string*>, 3> fields{
        {{"Q", &in.q}, {"R", &in.R}, {"TS", &in.Ts}}};
    std::array<double, 3> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto result = text::parsePlainNumber(*fields[i].second);
        if (!result.ok()) {
            error = std::string(fields[i].first) + ": '" + *fields[i].second + "' " +
                    std::string(text::describe(result.error));
            return std::nullopt;
        }
        values[i] = result.value;
    }
    return values;
}

int printRoots(double q, double R, double Ts) {
    std::string out;
    for (const Complex& root : centerTemperatureRoots(q, R, Ts)) {
        text::appendShortest(out, root.re);
        out += ' ';
        text::appendShortest(out, root.im);
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}

int printCenterTemperature(double q, double R, double Ts) {
    const std::optional<double> Tc = centerTemperature(q, R, Ts);
    if (!Tc) {
        return fail(kExitNoSolution,
                    "no physical solution: the rod would leave the range where the temperature "
                    "polynomial describes a conductor (T below " +
                        text::formatShortest(conductorLimitTemperature()) +
                        " °C and above absolute zero)");
    }
    std::puts(text::formatShortest(*Tc).c_str());
    return kExitOk;
}
}  // namespace

int run(int argc, char** argv) {
    CLI::App app{"Centre temperature of a cylindrical uranium-oxide fuel rod.", kProgram};
    Inputs in;
    bool roots = false;
    app.add_flag("--roots", roots, "Print the four roots of the quartic, one per line: re im");
    app.add_option("Q", in.q, "Volumetric power of the fuel, W/m³")->required();
    app.add_option("R", in.R, "Rod radius, m")->required();
    app.add_option("TS", in.Ts, "Surface temperature, °C")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(kExitBadInput, e.what());
    }

    std::string error;
    const auto values = readInputs(in, error);
    if (!values) return fail(kExitBadInput, error);
    const auto [q, R, Ts] = *values;
    return roots ? printRoots(q, R, Ts) : printCenterTemperature(q, R, Ts);
}

}  // namespace rodtemp::cli
