#include "plot.hpp"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>


namespace rodtemp::cli {

namespace {
constexpr QSize kPictureSize{960, 640};

// Qt Charts draws through widgets, which need an application object; the
// offscreen platform needs no display.
std::unique_ptr<QApplication> ensureApplication() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rodtemp-cli";
    static char* argv[] = {name, nullptr};
    // Qt's start-up chatter (a missing XDG_RUNTIME_DIR, say) is not the
    // user's business here; real errors still come through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type >= QtCriticalMsg) std::fprintf(stderr, "rodtemp-cli: %s\n", qPrintable(message));
    });
    return std::make_unique<QApplication>(argc, argv);
}

QString celsius(double T) { return QString::number(T, 'f', 1) + QStringLiteral(" °C"); }

QScatterSeries* mark(const QString& name, QPointF at, QColor colour) {
    auto* series = new QScatterSeries;
    series->setName(name);
    series->append(at);
    series->setColor(colour);
    series->setMarkerSize(11);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(celsius(at.y()));
    series->setPointLabelsClipping(false);
    return series;
}
}  // namespace

bool plotProfile(const std::vector<ProfilePoint>& profile, const std::string& path, std::string& error) {
    const QString fileName = QString::fromStdString(path);
    const bool svg = fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    if (!svg && !fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        error = "--plot: '" + path + "' must end in .png or .svg";
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = "--plot: cannot write '" + path + "': " + file.errorString().toStdString();
        return false;
    }
    const auto application = ensureApplication();

    auto* curve = new QLineSeries;
    curve->setName(QStringLiteral("T(r)"));
    double lowest = profile.front().T;
    double highest = profile.front().T;
    for (const ProfilePoint& p : profile) {
        curve->append(p.r * 1000.0, p.T);
        lowest = std::min(lowest, p.T);
        highest = std::max(highest, p.T);
    }
    QPen curvePen(QColor(0xC0, 0x39, 0x2B));
    curvePen.setWidthF(2.5);
    curve->setPen(curvePen);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Распределение температуры по радиусу топливного стержня"));
    chart->addSeries(curve);
    const ProfilePoint centre = profile.front();
    const ProfilePoint surface = profile.back();
    chart->addSeries(mark(QStringLiteral("Центр"), {0.0, centre.T}, QColor(0x8E, 0x1B, 0x10)));
    chart->addSeries(mark(QStringLiteral("Поверхность"), {surface.r * 1000.0, surface.T}, QColor(0x1F, 0x4E, 0x9A)));

    // The melting point is drawn when the curve comes within 10 % of it.
    if (highest >= 0.9 * kMeltingPointCelsius) {
        auto* melting = new QLineSeries;
        melting->setName(QStringLiteral("Плавление UO₂, 2840 °C"));
        melting->append(0.0, kMeltingPointCelsius);
        melting->append(surface.r * 1000.0, kMeltingPointCelsius);
        QPen dashed(Qt::black);
        dashed.setStyle(Qt::DashLine);
        dashed.setWidthF(1.5);
        melting->setPen(dashed);
        chart->addSeries(melting);
        highest = std::max(highest, kMeltingPointCelsius);
    }

    auto* axisR = new QValueAxis;
    axisR->setTitleText(QStringLiteral("r, мм"));
    axisR->setRange(0.0, std::max(surface.r * 1000.0, 1e-9));
    axisR->setTickCount(6);
    axisR->setLabelFormat(QStringLiteral("%.3g"));
    auto* axisT = new QValueAxis;
    axisT->setTitleText(QStringLiteral("T, °C"));
    const double span = std::max(highest - lowest, 1.0);
    axisT->setRange(lowest - 0.08 * span, highest + 0.12 * span);
    axisT->applyNiceNumbers();
    axisT->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisR, Qt::AlignBottom);
    chart->addAxis(axisT, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(axisR);
        series->attachAxis(axisT);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);

    // A scene of its own, with no view: the chart is laid out at the picture's
    // size once the queued layout requests have run.
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(), kPictureSize));
    QCoreApplication::processEvents();
    const QRectF area(QPointF(), kPictureSize);

    bool written = true;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(kPictureSize);
        generator.setViewBox(QRect(QPoint(), kPictureSize));
        generator.setTitle(chart->title());
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
    } else {
        QImage image(kPictureSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
        painter.end();
        written = image.save(&file, "PNG");
    }
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        error = "--plot: cannot write '" + path + "': " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace rodtemp::cli
