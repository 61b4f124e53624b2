#include "my_form.hpp"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "answer/answer_text.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "text/culture_number.hpp"
#include "words/words.hpp"

namespace {
namespace ru = rodtemp::words::ru;

// A word of the table, or one with its {names} filled in.
QString word(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString filled(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    return QString::fromStdString(rodtemp::words::filled(text, values));
}

// The design texts. "\r\n" is a line break; a label shows it as one.
const QString kCaption = word(ru::caption);
const QString kLabel1 = word(ru::label1);
const QString kLabel2 = word(ru::label2);
const QString kLabel3 = word(ru::label3);
const QString kLabel4 = word(ru::label4);
const QString kButton1 = word(ru::button1);
const QString kLabel5 = word(ru::label5);
const QString kNoSolution = word(ru::noSolution);

// The geometry is designed for a font whose average character is 6 × 13 px.
constexpr QSizeF kDesignCell{6.0, 13.0};
constexpr QSize kDesignClientSize{495, 249};

// What a label shows: Qt draws "\r" as a glyph, so line breaks become "\n",
// and a final line break, which has no line after it, is dropped.
QString displayed(QString designText) {
    designText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (designText.endsWith(u'\n')) designText.chop(1);
    return designText;
}

// A field's name, for screen readers and in messages: the text of its label
// on one line, as a reader takes it from the label beside the field.
QString fieldName(const QLabel* label) { return label->text().simplified(); }

QString reason(rodtemp::text::NumberError error, const rodtemp::text::NumberCulture& culture) {
    using rodtemp::text::NumberError;
    switch (error) {
        case NumberError::Empty:
            return word(ru::numberEmpty);
        case NumberError::TooLarge:
            return word(ru::numberTooLarge);
        case NumberError::MisplacedGroupSeparator:
            return filled(ru::numberMisplacedGroup,
                          {{"group", culture.groupSeparator}, {"decimal", culture.decimalSeparator}});
        default:
            return filled(ru::numberMalformed, {{"decimal", culture.decimalSeparator}});
    }
}

// Why the result field says «Нет решения», in the words of the window.
QString noSolutionExplained(rodtemp::NoSolutionReason reason, const rodtemp::text::NumberCulture& culture) {
    using rodtemp::NoSolutionReason;
    const std::string limit = rodtemp::text::formatNumber(rodtemp::conductorLimitTemperature(), culture);
    const std::string zero = rodtemp::text::formatNumber(rodtemp::kAbsoluteZeroCelsius, culture);
    switch (reason) {
        case NoSolutionReason::notFinite:
            return word(ru::noSolutionNotFinite);
        case NoSolutionReason::negativeRadius:
            return word(ru::noSolutionNegativeRadius);
        case NoSolutionReason::noRadius:
            return word(ru::noSolutionNoRadius);
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            return filled(ru::noSolutionSurfaceBelowAbsoluteZero, {{"zero", zero}});
        case NoSolutionReason::surfaceBeyondConductor:
            return filled(ru::noSolutionSurfaceBeyondConductor, {{"limit", limit}});
        case NoSolutionReason::centreBeyondConductor:
            return filled(ru::noSolutionCentreBeyondConductor, {{"limit", limit}});
        case NoSolutionReason::centreBelowAbsoluteZero:
            return filled(ru::noSolutionCentreBelowAbsoluteZero, {{"zero", zero}});
        case NoSolutionReason::none:
        default:  // the window's rods never meet the other unknowns' reasons
            break;
    }
    return {};
}

QString meltingExplained(const rodtemp::text::NumberCulture& culture) {
    return filled(ru::melting, {{"meltingPoint", rodtemp::text::formatNumber(rodtemp::kMeltingPointCelsius, culture)}});
}
}  // namespace

MyForm::MyForm(QWidget* parent) : MyForm(rodtemp::text::cultureFromEnvironment(), parent) {}

MyForm::MyForm(rodtemp::text::NumberCulture culture, QWidget* parent) : QWidget(parent), culture_(std::move(culture)) {
    InitializeComponent();
}

void MyForm::InitializeComponent() {
    label1 = new QLabel(displayed(kLabel1));
    label2 = new QLabel(displayed(kLabel2));
    label3 = new QLabel(displayed(kLabel3));
    label4 = new QLabel(displayed(kLabel4));
    textBox1 = new QLineEdit;
    textBox2 = new QLineEdit;
    textBox3 = new QLineEdit;
    button1 = new QPushButton(kButton1);
    label5 = new QLabel(displayed(kLabel5));
    textBox4 = new QLineEdit;

    setObjectName(QStringLiteral("MyForm"));
    setWindowTitle(kCaption);
    label1->setAlignment(Qt::AlignCenter);
    label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLineEdit* box : {textBox1, textBox2, textBox3, textBox4}) box->setAlignment(Qt::AlignHCenter);
    textBox4->setReadOnly(true);
    // Return and Enter click the button when it has the focus, as Space does
    // and as people expect of a focused button. Outside a dialog an
    // auto-default button does only that: no button becomes the default.
    button1->setAutoDefault(true);
    const std::pair<QLineEdit*, QLabel*> labelled[] = {
        {textBox1, label2}, {textBox2, label3}, {textBox3, label4}, {textBox4, label5}};
    for (const auto& [field, label] : labelled) field->setAccessibleName(fieldName(label));

    const QFontMetricsF metrics(font());
    const QStringView alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const double sx = metrics.horizontalAdvance(alphabet.toString()) / alphabet.size() / kDesignCell.width();
    const double sy = metrics.height() / kDesignCell.height();
    auto scaled = [&](QRect r) {
        return QRect(qRound(r.x() * sx), qRound(r.y() * sy), qRound(r.width() * sx), qRound(r.height() * sy));
    };

    // The design table, in the order the controls are stacked: the first row
    // lies on top where controls overlap. Labels size themselves to their text.
    const struct {
        QWidget* control;
        const char* name;
        QRect design;
    } table[] = {
        {textBox4, "textBox4", {276, 221, 206, 20}}, {label5, "label5", {11, 221, 259, 13}},
        {button1, "button1", {208, 187, 75, 23}},    {textBox3, "textBox3", {275, 149, 207, 20}},
        {textBox2, "textBox2", {275, 96, 207, 20}},  {textBox1, "textBox1", {276, 40, 207, 20}},
        {label4, "label4", {12, 143, 246, 26}},      {label3, "label3", {47, 96, 164, 13}},
        {label2, "label2", {53, 43, 158, 13}},       {label1, "label1", {152, 7, 223, 26}},
    };
    for (const auto& row : table) {
        row.control->setParent(this);
        row.control->setObjectName(QLatin1String(row.name));
        row.control->setGeometry(scaled(row.design));
        if (auto* label = qobject_cast<QLabel*>(row.control)) label->adjustSize();
    }
    for (auto it = std::rbegin(table); it != std::rend(table); ++it) it->control->raise();

    setTabOrder(textBox1, textBox2);
    setTabOrder(textBox2, textBox3);
    setTabOrder(textBox3, button1);
    setTabOrder(button1, textBox4);
    resize(scaled(QRect(QPoint(), kDesignClientSize)).size());
    textBox1->setFocus();

    connect(button1, &QPushButton::clicked, this, &MyForm::button1_Click);
}

void MyForm::button1_Click() {
    QLineEdit* const inputs[] = {textBox1, textBox2, textBox3};
    double values[3] = {};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* field = inputs[i];
        const auto result = rodtemp::text::parseNumber(field->text().toStdString(), culture_);
        if (!result.ok()) {
            if (!reportConversionError(field, result.error)) close();
            return;
        }
        values[i] = result.value;
    }
    // The physical root of the quartic, made exact; shown as the exact root
    // rounded to 15 significant digits (not the nearest double rounded again).
    const auto [q, R, Ts] = values;
    const std::optional<double> Tc = rodtemp::centerTemperatureFromRoots(q, R, Ts);
    if (!Tc) {
        showResult(kNoSolution, noSolutionExplained(rodtemp::noSolutionReason(q, R, Ts), culture_));
        return;
    }
    showResult(QString::fromStdString(rodtemp::centreText(q, R, Ts, *Tc, culture_)),
               rodtemp::fuelWouldMelt(*Tc, Ts) ? meltingExplained(culture_) : QString());
}

void MyForm::showResult(const QString& text, const QString& explanation) {
    textBox4->setText(text);
    textBox4->setToolTip(explanation);
    textBox4->setAccessibleDescription(explanation);
}

bool MyForm::reportConversionError(QLineEdit* field, rodtemp::text::NumberError error) {
    QMessageBox box(QMessageBox::Critical, windowTitle(),
                    filled(ru::fieldMessage, {{"field", field->accessibleName().toStdString()},
                                              {"reason", reason(error, culture_).toStdString()}}),
                    QMessageBox::NoButton, this);
    QPushButton* proceed = box.addButton(word(ru::proceed), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(word(ru::quit), QMessageBox::RejectRole);
    box.setDefaultButton(proceed);
    box.setEscapeButton(proceed);
    box.exec();
    if (box.clickedButton() == quit) return false;
    activateWindow();
    field->setFocus();
    field->selectAll();
    return true;
}
