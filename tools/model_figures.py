#!/usr/bin/python3
"""The conductivity of the model, k(T) = F′(T)/4, as the table and the plot
of docs/model.md, and the model beside Fink's recommended correlation for
95 % dense unirradiated UO₂ (J. Nucl. Mater. 279 (2000) 1–18).

    python3 tools/model_figures.py --table           # the table, in Markdown
    python3 tools/model_figures.py --plot FILE.png   # the plot (python3-matplotlib)
    python3 tools/model_figures.py --fink            # the comparison, in Markdown
    python3 tools/model_figures.py --fink-plot FILE.png

F's decimal coefficients are taken exactly (fractions), so the figures are
the model's own, not a double's; Fink's integrals are mpmath's quadrature at
30 digits.
"""
import argparse
from fractions import Fraction

# F(T) = 34.824·T − 0.01822·T² + 5.3e−06·T³ − 5e−10·T⁴, T in °C, F in W/m.
A, B, C, D = Fraction(-5, 10**10), Fraction(53, 10**7), Fraction(-1822, 10**5), Fraction(34824, 1000)
TABLE_TEMPERATURES = [
    "-273.15",
    "0",
    "200",
    "400",
    "600",
    "800",
    "1000",
    "1200",
    "1500",
    "2000",
    "2500",
    "2840",
    "3000",
    "3500",
    "4000",
    "4500",
    "5000",
]


def integral(T):
    """F(T) = 4∫k dT from 0 °C, W/m."""
    return ((A * T + B) * T + C) * T * T + D * T


def conductivity(T):
    """k(T) = F′(T)/4, W/(m·K)."""
    return (((4 * A * T + 3 * B) * T + 2 * C) * T + D) / 4


def table():
    lines = ["| T (°C) | k(T) (W/(m·K)) | F(T) (W/m) |", "|---:|---:|---:|"]
    for text in TABLE_TEMPERATURES:
        T = Fraction(text)
        lines.append(f"| {text} | {float(conductivity(T)):.4f} | {float(integral(T)):.2f} |")
    return "\n".join(lines)


def finish(figure, axis, x_range, k_range, title, path):
    """The axes of a plot of k(T), its legend and title, saved."""
    axis.set_xlabel("T, °C")
    axis.set_ylabel("k, W/(m·K)")
    axis.set_xlim(*x_range)
    axis.set_ylim(*k_range)
    axis.grid(True, alpha=0.3)
    axis.legend()
    axis.set_title(title)
    figure.tight_layout()
    figure.savefig(path)


def plot(path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    temperatures = [-273.15 + i * (5004.5 + 273.15) / 600 for i in range(601)]
    k = [float(conductivity(Fraction(T))) for T in temperatures]
    figure, axis = plt.subplots(figsize=(8, 4.5), dpi=100)
    axis.plot(temperatures, k, color="#c0392b", linewidth=2, label="k(T) = F′(T)/4")
    axis.axvline(2840, color="black", linestyle="--", linewidth=1, label="UO₂ melts, 2840 °C")
    axis.axvline(5004.5085, color="#1f4e9a", linestyle=":", linewidth=1.5, label="conductor limit T* ≈ 5004.5 °C")
    finish(figure, axis, (-300, 5100), (0, 12), "Conductivity of the model's UO₂", path)


def fink(T):
    """Fink's k for 95 % dense UO₂, W/(m·K), at T °C: a phonon term and a
    polaron term, with t = T(K)/1000."""
    import mpmath

    t = (mpmath.mpf(T) + mpmath.mpf("273.15")) / 1000
    return 100 / (mpmath.mpf("7.5408") + mpmath.mpf("17.692") * t + mpmath.mpf("3.6142") * t**2) + mpmath.mpf(
        6400
    ) / t ** mpmath.mpf("2.5") * mpmath.exp(mpmath.mpf("-16.35") / t)


def fink_integral(low, high):
    """∫ k dT by Fink from low to high °C, W/m."""
    import mpmath

    mpmath.mp.dps = 30
    return mpmath.quad(fink, [low, (low + high) / 2, high])


FINK_TEMPERATURES = ["25", "400", "800", "1200", "1600", "2000", "2400", "2840"]


def fink_comparison():
    """The conductivities side by side, their integrals, the power to melt
    at T_s = 400 °C by each, and the factor that brings the model's
    integral over 400–2840 °C onto Fink's."""
    lines = ["| T (°C) | k, model (W/(m·K)) | k, Fink 95 % dense (W/(m·K)) | model ÷ Fink |", "|---:|---:|---:|---:|"]
    for text in FINK_TEMPERATURES:
        model, published = float(conductivity(Fraction(text))), float(fink(text))
        lines.append(f"| {text} | {model:.3f} | {published:.3f} | {model / published:.3f} |")
    model_0 = float(integral(Fraction(2840))) / 4
    fink_0 = float(fink_integral(0, 2840))
    model_400 = float(integral(Fraction(2840)) - integral(Fraction(400))) / 4
    fink_400 = float(fink_integral(400, 2840))
    pi = 3.141592653589793
    lines += [
        "",
        "| | model | Fink | model ÷ Fink |",
        "|---|---:|---:|---:|",
        f"| ∫k dT, 0 to 2840 °C (W/cm) | {model_0 / 100:.2f} | {fink_0 / 100:.2f} | {model_0 / fink_0:.3f} |",
        f"| ∫k dT, 400 to 2840 °C (W/cm) | {model_400 / 100:.2f} | {fink_400 / 100:.2f} | "
        f"{model_400 / fink_400:.3f} |",
        f"| power to melt at T_s = 400 °C, 4π·∫k dT (kW/m) | {4 * pi * model_400 / 1000:.2f} | "
        f"{4 * pi * fink_400 / 1000:.2f} | {model_400 / fink_400:.3f} |",
        "",
        f"Conductivity factor that brings the model's integral over 400–2840 °C onto Fink's: "
        f"{fink_400 / model_400:.4f}.",
    ]
    return "\n".join(lines)


def fink_plot(path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    temperatures = [i * 2840 / 284 for i in range(285)]
    s = float(fink_integral(400, 2840)) / (float(integral(Fraction(2840)) - integral(Fraction(400))) / 4)
    model = [float(conductivity(Fraction(T))) for T in temperatures]
    figure, axis = plt.subplots(figsize=(8, 4.5), dpi=100)
    axis.plot(temperatures, model, color="#c0392b", linewidth=2, label="the model, k(T) = F′(T)/4")
    axis.plot(
        temperatures,
        [s * k for k in model],
        color="#c0392b",
        linewidth=1,
        linestyle="--",
        label=f"the model times {s:.3f}",
    )
    axis.plot(
        temperatures,
        [float(fink(T)) for T in temperatures],
        color="#1f4e9a",
        linewidth=2,
        label="Fink (2000), 95 % dense UO₂",
    )
    finish(figure, axis, (0, 2840), (0, 10), "The model's conductivity beside published data", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", action="store_true", help="print the table in Markdown")
    parser.add_argument("--plot", metavar="FILE.png", help="draw the plot into this file")
    parser.add_argument("--fink", action="store_true", help="print the comparison with Fink (2000) in Markdown")
    parser.add_argument("--fink-plot", metavar="FILE.png", help="draw the comparison into this file")
    args = parser.parse_args()
    if args.table:
        print(table())
    if args.plot:
        plot(args.plot)
    if args.fink:
        print(fink_comparison())
    if args.fink_plot:
        fink_plot(args.fink_plot)


if __name__ == "__main__":
    main()
