// rodtemp-cli's plotting plug-in: the profile drawn with Qt Charts, off
// screen, into a PNG or SVG file.

#include "plot_plugin.hpp"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "cli/message.hpp"
#include "cli/plot.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "words/words.hpp"

namespace rodtemp::cli {

namespace {
constexpr QSize kPictureSize{kPlotWidth, 640};
namespace ru = rodtemp::words::ru;
QString word(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
const QString kTitle = word(ru::profileTitle);

// Qt, and the image libraries under it, write their own warnings to standard
// error (a missing XDG_RUNTIME_DIR, "libpng error: ..."). While a picture is
// made they are not the user's business: failures are reported in this
// tool's words. Whatever handler was there before is put back afterwards.
class QuietQt {
public:
    QuietQt() : previous_(qInstallMessageHandler(&QuietQt::handle)) {}
    ~QuietQt() { qInstallMessageHandler(previous_); }
    QuietQt(const QuietQt&) = delete;
    QuietQt& operator=(const QuietQt&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString&) {
        // Qt aborts after a fatal message; the user learns at least what failed.
        if (type == QtFatalMsg) std::fputs("rodtemp-cli: --plot: Qt cannot draw off screen here\n", stderr);
    }

    QtMessageHandler previous_;
};

// Numbers as the culture writes them.
struct Numbers {
    QString decimalSeparator;
    QString minusSign;

    // `value` with `decimals` digits after the separator; a value that
    // shows as zero shows no sign.
    QString fixed(double value, int decimals) const {
        QString text = QString::number(std::fabs(value), 'f', decimals);
        const bool zero = text.count(u'0') == text.size() - (decimals > 0 ? 1 : 0);
        text.replace(u'.', decimalSeparator);
        return value < 0 && !zero ? minusSign + text : text;
    }
    QString celsius(double T, int decimals = 1) const { return fixed(T, decimals) + QStringLiteral(" °C"); }
};

// Ticks at the round values of step 1, 2 or 5 times a power of ten that
// fall in [low, high], about `count` of them, with as many decimals as tell
// neighbouring ticks apart.
struct Ticks {
    double first = 0;
    double step = 1;
    int decimals = 0;
};
Ticks roundTicks(double low, double high, int count) {
    const double rough = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double factor : {2.0, 5.0, 10.0}) {
        if (step >= rough) break;
        step = factor * power;
    }
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    return {std::ceil(low / step) * step, step, decimals};
}

// An axis over [low, high] with round ticks labelled in the culture.
QCategoryAxis* roundAxis(double low, double high, int count, const Numbers& numbers) {
    auto* axis = new QCategoryAxis;
    axis->setRange(low, high);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const Ticks ticks = roundTicks(low, high, count);
    for (int i = 0;; ++i) {
        const double value = ticks.first + i * ticks.step;
        if (value > high + ticks.step * 1e-9) break;
        axis->append(numbers.fixed(value, ticks.decimals), value);
    }
    return axis;
}

// A marked point. Its temperature is part of its name in the legend rather
// than a label beside it, where the curve or the melting line could run
// through it (as they do when the surface lies just below melting).
QScatterSeries* mark(const QString& name, QPointF at, QColor colour, const Numbers& numbers) {
    auto* series = new QScatterSeries;
    series->setName(name + QStringLiteral(", ") + numbers.celsius(at.y()));
    series->append(at);
    series->setColor(colour);
    series->setMarkerSize(11);
    return series;
}

// The chart of the profile: its curve, marks, axes and legend, not yet laid
// out at any size.
std::unique_ptr<QChart> buildChart(std::span<const rodtemp_plot_point> profile, const Numbers& numbers,
                                   double meltingPoint) {
    // r in millimetres, or as a fraction of R for a radius no axis in
    // millimetres could span (a range of 1e-297 mm collapses the chart).
    // The pellet's points first, then behind a chain a face a layer.
    const auto pelletEnd = std::find_if(profile.begin(), profile.end(), [](const auto& p) { return p.layer != 0; });
    const std::span<const rodtemp_plot_point> pellet(profile.begin(), pelletEnd);
    const bool chained = pelletEnd != profile.end();
    const double R = pellet.back().r;
    const double rOuter = profile.back().r;
    const bool inMillimetres = R >= 1e-6 && rOuter <= 1e3;
    const double rScale = inMillimetres ? 1000.0 : 1 / R;
    // Behind a chain the axis runs a little past the cladding, so that the
    // film's step and the coolant beyond it show.
    const double rEnd = rOuter * rScale * (chained ? 1.05 : 1.0);
    double lowest = profile.front().T;
    double highest = profile.front().T;
    for (const rodtemp_plot_point& p : profile) {
        lowest = std::min(lowest, p.T);
        highest = std::max(highest, p.T);
    }
    // A series a layer, each from the face inside it: the pellet's curve,
    // then the gap, the cladding and the film, each named in the legend.
    auto chart = std::make_unique<QChart>();
    chart->setTitle(kTitle);
    const QColor kLayerColours[] = {QColor(0xC0, 0x39, 0x2B), QColor(0xE6, 0x7E, 0x22), QColor(0x7F, 0x8C, 0x8D),
                                    QColor(0x29, 0x80, 0xB9)};
    const QString kLayerNames[] = {chained ? word(ru::profilePellet) : QStringLiteral("T(r)"), word(ru::profileGap),
                                   word(ru::profileCladding), word(ru::profileFilm)};
    for (std::size_t from = 0; from < profile.size();) {
        const int layer = profile[from].layer;
        auto* curve = new QLineSeries;
        curve->setName(kLayerNames[std::clamp(layer, 0, 3)]);
        QList<QPointF> points;
        if (from > 0) points.append({profile[from - 1].r * rScale, profile[from - 1].T});
        std::size_t to = from;
        while (to < profile.size() && profile[to].layer == layer) {
            points.append({profile[to].r * rScale, profile[to].T});
            ++to;
        }
        if (layer == 3) points.append({rEnd, profile[to - 1].T});
        curve->replace(points);
        QPen pen(kLayerColours[std::clamp(layer, 0, 3)]);
        pen.setWidthF(2.5);
        curve->setPen(pen);
        chart->addSeries(curve);
        from = to;
    }
    const rodtemp_plot_point centre = profile.front();
    const rodtemp_plot_point surface = pellet.back();
    chart->addSeries(mark(word(ru::profileCentre), {0.0, centre.T}, QColor(0x8E, 0x1B, 0x10), numbers));
    chart->addSeries(
        mark(word(ru::profileSurface), {surface.r * rScale, surface.T}, QColor(0x1F, 0x4E, 0x9A), numbers));

    // The melting point is drawn when the curve comes within 10 % of it.
    if (highest >= 0.9 * meltingPoint) {
        auto* melting = new QLineSeries;
        melting->setName(word(ru::profileMelting) + QStringLiteral(", ") +
                         numbers.celsius(meltingPoint, QLocale::FloatingPointShortest));
        melting->append(0.0, meltingPoint);
        melting->append(rEnd, meltingPoint);
        QPen dashed(Qt::black);
        dashed.setStyle(Qt::DashLine);
        dashed.setWidthF(1.5);
        melting->setPen(dashed);
        chart->addSeries(melting);
        highest = std::max(highest, meltingPoint);
    }

    QCategoryAxis* axisR = roundAxis(0.0, rEnd, 5, numbers);
    axisR->setTitleText(inMillimetres ? word(ru::axisMillimetres) : QStringLiteral("r/R"));
    // A flat or nearly flat profile still gets a span: Qt takes an axis
    // whose ends agree to about 1e-12 relative for an empty one, and draws
    // neither ticks nor curve.
    const double magnitude = std::max({std::fabs(lowest), std::fabs(highest), 1.0});
    const double span = std::max(highest - lowest, magnitude * 1e-9);
    const double middle = lowest / 2 + highest / 2;
    const double low = std::min(lowest, middle - span / 2) - 0.08 * span;
    const double high = std::max(highest, middle + span / 2) + 0.12 * span;
    QCategoryAxis* axisT = roundAxis(low, high, 6, numbers);
    axisT->setTitleText(word(ru::axisTemperature));
    chart->addAxis(axisR, Qt::AlignBottom);
    chart->addAxis(axisT, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(axisR);
        series->attachAxis(axisT);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// The chart laid out at the picture's size and drawn as the bytes of an SVG
// or PNG file; empty when encoding failed. Encoding into memory keeps the
// image libraries away from the file, whose write errors this tool reports
// itself.
QByteArray rendered(std::unique_ptr<QChart> chart, rodtemp_plot_format format) {
    // No view: the chart is laid out once the queued layout requests have run.
    QGraphicsScene scene;
    QChart& laidOut = *chart;
    scene.addItem(chart.release());
    laidOut.setGeometry(QRectF(QPointF(), kPictureSize));
    QCoreApplication::processEvents();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRectF area(QPointF(), kPictureSize);
    if (format == RODTEMP_PLOT_SVG) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(kPictureSize);
        generator.setViewBox(QRect(QPoint(), kPictureSize));
        generator.setTitle(kTitle);
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
        if (!painter.end()) return {};
    } else {
        QImage image(kPictureSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
        painter.end();
        if (!image.save(&buffer, "PNG")) return {};
    }
    return bytes;
}

// The picture in memory, drawn by an application of the plug-in's own.
QByteArray drawn(std::span<const rodtemp_plot_point> profile, rodtemp_plot_format format, const Numbers& numbers,
                 double meltingPoint) {
    const QuietQt quiet;
    // Qt Charts draws through widgets, which need an application object. The
    // offscreen platform needs no display; it is named on the application's
    // command line, so the tool's environment stays as it was.
    int argc = 3;
    char name[] = "rodtemp-cli";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformOption, platform, nullptr};
    const QApplication application(argc, argv);
    return rendered(buildChart(profile, numbers, meltingPoint), format);
}

std::string cannotWrite(const std::string& path, int error) {
    return "--plot: cannot write " + quotedShort(path) + ": " + std::strerror(error);
}

bool writePicture(std::span<const rodtemp_plot_point> profile, rodtemp_plot_format format, const std::string& path,
                  const Numbers& numbers, double meltingPoint, std::string& error) {
    // Opened first, so that a file that cannot be written costs no drawing.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = cannotWrite(path, errno);
        return false;
    }
    const QByteArray bytes = drawn(profile, format, numbers, meltingPoint);
    if (bytes.isEmpty()) {
        error = "--plot: the picture for " + quotedShort(path) + " could not be encoded";
        return false;
    }
    const auto size = static_cast<std::size_t>(bytes.size());
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size, file.get()) != size || std::fflush(file.get()) != 0) {
        error = cannotWrite(path, errno);
        return false;
    }
    // fclose reports what only closing can tell, on a network file system say.
    if (std::fclose(file.release()) != 0) {
        error = cannotWrite(path, errno);
        return false;
    }
    return true;
}
}  // namespace

}  // namespace rodtemp::cli

extern "C" __attribute__((visibility("default"))) int rodtemp_plot_profile_v4(const rodtemp_plot_point* points,
                                                                              std::size_t count, int format,
                                                                              const char* path,
                                                                              const rodtemp_plot_style* style,
                                                                              char* error, std::size_t error_size) {
    // No exception may cross into a caller that knows only C.
    try {
        const auto kind = format == RODTEMP_PLOT_SVG ? RODTEMP_PLOT_SVG : RODTEMP_PLOT_PNG;
        std::string message;
        const rodtemp::cli::Numbers written{QString::fromUtf8(style->decimal_separator),
                                            QString::fromUtf8(style->minus_sign)};
        if (rodtemp::cli::writePicture({points, count}, kind, path, written, style->melting_point, message)) return 1;
        std::snprintf(error, error_size, "%s", message.c_str());
    } catch (...) {
        // Only memory running out throws here.
        std::snprintf(error, error_size, "%s", "--plot: out of memory while drawing the picture");
    }
    return 0;
}
