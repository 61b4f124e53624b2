#!/usr/bin/python3
"""The conductivity of the model, k(T) = F′(T)/4, as the table and the plot
of docs/model.md.

    python3 tools/model_figures.py --table           # the table, in Markdown
    python3 tools/model_figures.py --plot FILE.png   # the plot (python3-matplotlib)

F's decimal coefficients are taken exactly (fractions), so the figures are
the model's own, not a double's.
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
    axis.set_xlabel("T, °C")
    axis.set_ylabel("k, W/(m·K)")
    axis.set_xlim(-300, 5100)
    axis.set_ylim(0, 12)
    axis.grid(True, alpha=0.3)
    axis.legend()
    axis.set_title("Conductivity of the model's UO₂")
    figure.tight_layout()
    figure.savefig(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", action="store_true", help="print the table in Markdown")
    parser.add_argument("--plot", metavar="FILE.png", help="draw the plot into this file")
    args = parser.parse_args()
    if args.table:
        print(table())
    if args.plot:
        plot(args.plot)


if __name__ == "__main__":
    main()
