/*
 * Drives the real window the way a user does: text goes into the three input fields, the button is
 * clicked, and the result field, dialogs, focus and tooltips are checked. QtTest calls init before
 * a test function, or before each row of its data table, and cleanup afterwards, so tests share no
 * window. Tests that need another culture replace the window themselves before filling it. Clicks
 * go through solve, which also answers a dialog the click may open and reports what it showed.
 * Expected strings are written out in full, except in the group separator test, where the
 * program's own solver and formatter supply them.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "grouped_number_cases.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "text/culture.hpp"
#include "text/culture_number.hpp"
#include "ui/my_form.hpp"

using rodtemp::text::cultureForLocale;

namespace {
// What a dialog showed before the test answered it.
struct DialogSeen {
    // Stays false when no message box was active as the timer ran, and the other members are then
    // empty.
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
};
}  // namespace

// The private slots are the tests. A slot whose name ends in _data fills the table for its
// namesake, and init and cleanup are names QtTest reserves, so renaming any of these changes what
// runs.
class MyFormTest : public QObject {
    Q_OBJECT

private:
    // Replacing the form destroys the old controls, so pointers obtained from control must be
    // fetched again after an assignment.
    std::unique_ptr<MyForm> form;
    template <class T>
    T* control(const char* name) {
        // The search matches both the type and the object name, at any depth. A miss ends the
        // whole run through qFatal, which is why callers use the pointer without testing it.
        T* found = form->findChild<T*>(QLatin1String(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    // setText replaces the old content without simulating keystrokes and leaves the focus where it
    // was. The result field is not touched, so text from an earlier solve survives a refill.
    void fill(const QString& q, const QString& R, const QString& Ts) {
        control<QLineEdit>("textBox1")->setText(q);
        control<QLineEdit>("textBox2")->setText(R);
        control<QLineEdit>("textBox3")->setText(Ts);
    }
    // Clicks Solve. A dialog it opens is answered with `answer`; when no answer
    // is given, a dialog is a failure and is closed rather than left hanging.
    DialogSeen solve(const QString& answer = {}) {
        // Filled by reference from the timer's lambda while the click below is still in progress.
        DialogSeen seen;
        // The timer has to be queued before the click: an open dialog runs its own event loop and
        // click() does not return until it closes, so nothing placed after the click could answer
        // it.
        QTimer::singleShot(0, this, [&] {
            // Null both when nothing modal is open and when the modal widget is not a message box.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // The texts are copied before a button is pressed, because answering closes the box.
            seen = {true, box->windowTitle(), box->text(), {}};
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
                // An exact comparison of the whole caption. With the default empty answer no
                // captioned button matches, and the box is rejected below.
                if (b->text() == answer) chosen = b;
            }
            if (chosen)
                chosen->click();
            else
                box->reject();
        });
        control<QPushButton>("button1")->click();
        // This only logs the text. The failure itself comes from callers that check shown.
        if (answer.isEmpty() && seen.shown) qWarning() << "unexpected dialog:" << seen.text;
        return seen;
    }

private slots:
    // The window must be active before a test starts, since QApplication::focusWidget() is null
    // while no window of the program has the focus. If the wait fails, QtTest skips the test
    // function.
    void init() {
        form = std::make_unique<MyForm>(cultureForLocale("C"));
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // A failed QVERIFY or QCOMPARE returns from the slot early, so the window is released here
    // rather than at the end of the tests.
    void cleanup() { form.reset(); }

    // Captions are compared character for character, including line breaks and the two spaces that
    // end the title.
    void layout() {
        QCOMPARE(form->objectName(), QStringLiteral("MyForm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Расчёт температуры в центре стержня  "));
        QCOMPARE(control<QLabel>("label1")->text(),
                 QStringLiteral("Расчёт температуры в центре топливного \nстержня из оксида урана"));
        QCOMPARE(control<QLabel>("label2")->text(), QStringLiteral("Мощность источника, Вт/м^3"));
        QCOMPARE(control<QLabel>("label3")->text(), QStringLiteral("Радиус топливного стержня, м"));
        QCOMPARE(control<QLabel>("label4")->text(),
                 QStringLiteral("Заданное значение температуры поверхности \nтопливного стержня, \u0421^o"));
        QCOMPARE(control<QLabel>("label5")->text(),
                 QStringLiteral("Температураа в центре топливного стержня, \u0421^o"));
        QCOMPARE(control<QPushButton>("button1")->text(), QStringLiteral("Решить"));
        QVERIFY(control<QLineEdit>("textBox4")->isReadOnly());
        QVERIFY(!control<QLineEdit>("textBox1")->isReadOnly());
        // The mask drops the vertical part of the alignment, which a line edit also carries and
        // which would make the comparison fail.
        QCOMPARE(control<QLineEdit>("textBox2")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Every label shows its whole text.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // sizeHint is the room the text needs in the current font, so a larger font that
            // outgrew the label would fail here.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->objectName()));
        }
    }

    void geometryFollowsTheDesignTable() {
        // Proportions of the design survive the font scaling: textBox1 starts
        // at x = 276 and textBox2 one pixel left of it at 275; rows keep order.
        auto* box1 = control<QLineEdit>("textBox1");
        auto* box2 = control<QLineEdit>("textBox2");
        auto* box3 = control<QLineEdit>("textBox3");
        auto* box4 = control<QLineEdit>("textBox4");
        // Horizontal and vertical scales are measured from the live window, so the test holds for
        // any font. With textBox1 at x = 414 the scale is 1.5 and textBox2 should be 310.5 wide;
        // 310 and 311 both pass, the tolerance of one pixel absorbing rounding to whole pixels.
        const double sx = box1->x() / 276.0;
        const double sy = box3->y() / 149.0;
        QVERIFY(std::abs(box2->width() - 207 * sx) <= 1);
        QVERIFY(std::abs(box4->y() - 221 * sy) <= 1);
        QVERIFY(std::abs(form->width() - 495 * sx) <= 1);
        QVERIFY(std::abs(form->height() - 249 * sy) <= 1);
        QVERIFY(box1->y() < box2->y() && box2->y() < box3->y() && box3->y() < box4->y());
        // Resizing moves nothing.
        const QRect before = box4->geometry();
        // The rectangle holds position and size, so neither stretching nor shifting with the
        // window would pass.
        form->resize(form->width() * 2, form->height() * 2);
        QCOMPARE(box4->geometry(), before);
    }

    void focusAndStacking() {
        // No test code has set the focus yet, so this is the window's own initial choice.
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("textBox1"));
        // Tab walks the fields in design order, skipping the labels.
        for (const char* next : {"textBox2", "textBox3", "button1", "textBox4", "textBox1"}) {
            // The key goes to whichever widget has the focus now, so the steps form a chain. The
            // fifth Tab wraps from the read-only result back to the first field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
        }
        for (QLabel* label : form->findChildren<QLabel*>()) QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Topmost is last among the children: textBox4 lies over label5.
        const QObjectList children = form->children();
        // Qt keeps child widgets in stacking order and moves a raised one to the end of the list.
        // Any child object added to the form after textBox4, even an invisible one, would break
        // this check.
        QCOMPARE(children.last()->objectName(), QStringLiteral("textBox4"));
        QCOMPARE(children.first()->objectName(), QStringLiteral("label1"));
    }

    // What a screen reader announces for each control: its label on one line.
    void accessibleNames_data() {
        // QFETCH looks columns up by these names, and a row's values must follow in the same order
        // and type. Plain string literals are read as UTF-8 into QString columns.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::newRow("power") << "textBox1"
                               << "Мощность источника, Вт/м^3";
        QTest::newRow("radius") << "textBox2"
                                << "Радиус топливного стержня, м";
        // The label's text has a space and then a line break between the two lines; the name has a
        // single space there.
        QTest::newRow("label on two lines") << "textBox3"
                                            << "Заданное значение температуры поверхности топливного стержня, \u0421^o";
        QTest::newRow("read-only result, label ending in a line break")
            << "textBox4"
            << "Температураа в центре топливного стержня, \u0421^o";
        // The button has no label beside it, so its own caption is the name.
        QTest::newRow("button keeps its text") << "button1"
                                               << "Решить";
    }
    void accessibleNames() {
        QFETCH(QString, object);
        QFETCH(QString, name);
        // Asking for a QWidget lets one lookup serve line edits and the button alike. The
        // temporary Latin-1 array lives until the end of the full expression, long enough for the
        // call.
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(control<QWidget>(object.toLatin1().constData()));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void solves_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("R");
        QTest::addColumn<QString>("Ts");
        QTest::addColumn<QString>("shown");
        // q·R² = 1e8 · 0.005² = 2500. The conductivity integral F is 8946.45 at 300, and it
        // reaches 11446.45 at the expected temperature. The result carries 15 significant digits.
        QTest::newRow("typical rod, point culture") << "C"
                                                    << "1e8"
                                                    << "0.005"
                                                    << "300"
                                                    << "404.673449543778";
        QTest::newRow("typical rod, Russian") << "ru_RU"
                                              << "1e8"
                                              << "0,005"
                                              << "300"
                                              << "404,673449543778";
        // Surrounding spaces, a capital E and a leading plus are all accepted input.
        QTest::newRow("hot rod") << "C"
                                 << " 1E9 "
                                 << "0.005"
                                 << "+300"
                                 << "2275.95477149684";
        // The grouped power reads as 5e8, while the result is written without grouping.
        QTest::newRow("grouped digits") << "ru_RU"
                                        << "500 000 000"
                                        << "0,006"
                                        << "350"
                                        << "1674,25555219047";
        // The Russian culture's word for NaN converts as a number, so no dialog appears and the
        // solver's refusal is shown instead.
        QTest::newRow("NaN power") << "ru_RU"
                                   << "не число"
                                   << "0,005"
                                   << "300"
                                   << "Нет решения";
        // q·R² = 250000 would need F = 258946.45, but F peaks at about 68620 near 5005 °C, so no
        // root exists.
        QTest::newRow("rod would melt the polynomial") << "C"
                                                       << "1e10"
                                                       << "0.005"
                                                       << "300"
                                                       << "Нет решения";
        // Squaring hides the sign: 0.005² and (−0.005)² are equal, so without a check of the sign
        // this row would show 404.673449543778.
        QTest::newRow("negative radius") << "C"
                                         << "1e8"
                                         << "-0.005"
                                         << "300"
                                         << "Нет решения";
    }
    void solves() {
        QFETCH(QString, locale);
        QFETCH(QString, q);
        QFETCH(QString, R);
        QFETCH(QString, Ts);
        QFETCH(QString, shown);
        // This window is never shown. Clicking the button and reading the fields work on a hidden
        // form, and focus plays no part here.
        form = std::make_unique<MyForm>(cultureForLocale(locale.toStdString()));
        fill(q, R, Ts);
        QVERIFY(!solve().shown);
        QCOMPARE(control<QLineEdit>("textBox4")->text(), shown);
        QVERIFY(!solve().shown);  // unchanged inputs write the same text again
        QCOMPARE(control<QLineEdit>("textBox4")->text(), shown);
    }

    void conversionErrors_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("R");
        QTest::addColumn<QString>("Ts");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("fieldLabel");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty power") << ""
                                     << "0,005"
                                     << "300"
                                     << "textBox1"
                                     << "Мощность источника, Вт/м^3"
                                     << "не введено";
        // Two fields are unreadable here, the radius and the surface temperature. The radius is
        // expected in the message, which pins that the first bad field in order is the one
        // reported.
        QTest::newRow("point in a comma culture") << "1e8"
                                                  << "0.005"
                                                  << "x"
                                                  << "textBox2"
                                                  << "Радиус топливного стержня, м"
                                                  << "не является числом";
        // 1e999 is well formed but beyond the largest double, about 1.8e308, and must be reported
        // rather than become infinity.
        QTest::newRow("too large") << "1e8"
                                   << "0,005"
                                   << "1e999"
                                   << "textBox3"
                                   << "Заданное значение температуры поверхности топливного стержня, \u0421^o"
                                   << "слишком велико";
    }
    void conversionErrors() {
        QFETCH(QString, q);
        QFETCH(QString, R);
        QFETCH(QString, Ts);
        QFETCH(QString, field);
        QFETCH(QString, fieldLabel);
        QFETCH(QString, reason);
        form = std::make_unique<MyForm>(cultureForLocale("ru_RU"));
        // Shown and activated, unlike in solves, because the focus is checked after the dialog
        // closes.
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* result = control<QLineEdit>("textBox4");
        // A marker that must still be there afterwards: a failed conversion may neither clear nor
        // overwrite the earlier result.
        result->setText(QStringLiteral("прежний результат"));
        fill(q, R, Ts);

        const DialogSeen seen = solve(QStringLiteral("Продолжить"));
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, form->windowTitle());
        QVERIFY2(seen.text.contains(QStringLiteral("«") + fieldLabel + QStringLiteral("»")), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        // The list comparison covers the order and number of buttons as well as their captions.
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Продолжить"), QStringLiteral("Выход")}));
        QCOMPARE(result->text(), QStringLiteral("прежний результат"));
        QVERIFY(form->isVisible());
        auto* offending = control<QLineEdit>(field.toLatin1().constData());
        // The focus returns once the window is active again, which takes some event processing, so
        // the check is retried for a while.
        QTRY_COMPARE(QApplication::focusWidget(), offending);
        // The offending text is selected whole, so typing replaces it. In the empty row both sides
        // are empty.
        QCOMPARE(offending->selectedText(), offending->text());
    }

    // The reader's table of group separators, typed into the power field: a
    // misplaced separator is a conversion error that says so, never a number
    // 10 or 1000 times larger.
    void groupSeparators() {
        // A loop inside one slot gets no fresh window from init, so it builds one per case, and
        // the first failure ends the remaining cases.
        for (const auto& c : rodtemp::testing::kGroupedNumberCases) {
            // Names the locale and the text in failure messages. Both placeholders are filled in
            // one call, so a percent sign in the text cannot be taken for another placeholder.
            const QString trace = QStringLiteral("%1 [%2]").arg(QLatin1String(c.locale), QString::fromUtf8(c.text));
            const auto culture = cultureForLocale(c.locale);
            form = std::make_unique<MyForm>(culture);
            form->show();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            // The radius has no decimal mark, so the same text serves point and comma cultures and
            // only the power is under test.
            fill(QString::fromUtf8(c.text), QStringLiteral("5e-3"), QStringLiteral("300"));
            auto* result = control<QLineEdit>("textBox4");
            if (c.error == rodtemp::text::NumberError::None) {
                QVERIFY2(!solve().shown, qPrintable(trace));
                // The expected text starts from the table's value and passes through the program's
                // own solver, so this checks how the power was read, not the solver's accuracy.
                const auto Tc = rodtemp::centerTemperature(c.value, 5e-3, 300);
                QVERIFY2(Tc, qPrintable(trace));
                const auto digits = rodtemp::exactTemperatureDigits({c.value, 5e-3, 300}, *Tc, 15);
                QCOMPARE(result->text().toStdString(),
                         rodtemp::text::formatNumber(digits.negative, digits.digits, digits.exponent, culture));
            } else {
                const DialogSeen seen = solve(QStringLiteral("Продолжить"));
                QVERIFY2(seen.shown, qPrintable(trace));
                QVERIFY2(seen.text.contains(QStringLiteral("«Мощность источника, Вт/м^3»: разделитель групп")),
                         qPrintable(trace + seen.text));
                // The window is new in this case, so an untouched result field is empty.
                QCOMPARE(result->text(), QString());
            }
        }
    }

    // What the CLI says on standard error, the result field says in its
    // tooltip and to a screen reader; the field's text stays as it was.
    void explanations_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("R");
        QTest::addColumn<QString>("Ts");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("explanation");
        // q·R² = 37500 puts the centre at about 3373 °C, above melting but below the limit of the
        // model, so the number is shown together with the warning.
        QTest::newRow("melting") << "1,5e9"
                                 << "0,005"
                                 << "400"
                                 << "3373,1540075088"
                                 << "Топливо расплавится: UO₂ плавится при 2840 °C";
        // An empty explanation means the tooltip must be empty, not that it goes unchecked.
        QTest::newRow("solid") << "1e8"
                               << "0,005"
                               << "300"
                               << "404,673449543778"
                               << "";
        QTest::newRow("too strong a source") << "1e10"
                                             << "0,005"
                                             << "300"
                                             << "Нет решения"
                                             << "температура в центре превысила бы предел";
        // q·R² = −250000 would need F = −241053.55, while F at −273.15 °C is only about −10982.
        QTest::newRow("too strong a sink") << "-1e10"
                                           << "0,005"
                                           << "300"
                                           << "Нет решения"
                                           << "опустилась бы ниже абсолютного нуля (-273,15 °C)";
        QTest::newRow("negative radius") << "1e8"
                                         << "-0,005"
                                         << "300"
                                         << "Нет решения"
                                         << "радиус стержня не может быть отрицательным";
        // 6000 is past the peak of F near 5005 °C, so the surface itself is refused, whatever the
        // source.
        QTest::newRow("surface too hot") << "1e8"
                                         << "0,005"
                                         << "6000"
                                         << "Нет решения"
                                         << "температура поверхности выше предела";
        QTest::newRow("surface below absolute zero") << "1e8"
                                                     << "0,005"
                                                     << "-300"
                                                     << "Нет решения"
                                                     << "температура поверхности ниже абсолютного нуля";
        QTest::newRow("NaN") << "не число"
                             << "0,005"
                             << "300"
                             << "Нет решения"
                             << "не конечное число";
    }
    void explanations() {
        QFETCH(QString, q);
        QFETCH(QString, R);
        QFETCH(QString, Ts);
        QFETCH(QString, shown);
        QFETCH(QString, explanation);
        form = std::make_unique<MyForm>(cultureForLocale("ru_RU"));
        auto* result = control<QLineEdit>("textBox4");
        // Another rod is solved first, so the row's text and tooltip have to replace those of an
        // earlier result.
        fill(QStringLiteral("1e8"), QStringLiteral("0,005"), QStringLiteral("2000"));
        solve();
        fill(q, R, Ts);
        QVERIFY(!solve().shown);
        QCOMPARE(result->text(), shown);
        if (explanation.isEmpty()) {
            QCOMPARE(result->toolTip(), QString());
        } else {
            QVERIFY2(result->toolTip().contains(explanation), qPrintable(result->toolTip()));
        }
        // Holds for the empty explanation too, so a screen reader is not left with a stale one.
        QCOMPARE(result->accessibleDescription(), result->toolTip());
    }

    // Return and Enter on the focused button click it, as Space does. In a
    // field they leave the result alone: the window has no default button.
    void enterOnTheButton_data() {
        QTest::addColumn<int>("key");
        // Return is the main keyboard's key and Enter the keypad's; Qt gives them different codes,
        // so both need a row.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterOnTheButton() {
        QFETCH(int, key);
        fill(QStringLiteral("1e8"), QStringLiteral("0.005"), QStringLiteral("300"));
        auto* result = control<QLineEdit>("textBox4");
        // Filling the fields did not move the focus, so this key goes to textBox1, and an empty
        // result shows that nothing was solved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(result->text(), QString());
        auto* button = control<QPushButton>("button1");
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // QtTest delivers the key straight to the button, so the result can be read on the next
        // line without waiting.
        QTest::keyClick(button, Qt::Key(key));
        QCOMPARE(result->text(), QStringLiteral("404.673449543778"));
    }

    void quitFromTheErrorClosesTheWindow() {
        // The empty power is what brings up the error dialog.
        fill(QString(), QStringLiteral("0.005"), QStringLiteral("300"));
        QVERIFY(solve(QStringLiteral("Выход")).shown);
        // The form is read after it was closed and is freed later by cleanup, so the window must
        // not delete itself on closing.
        QVERIFY(!form->isVisible());
    }
};

// Supplies main with a QApplication and runs the slots. The moc output is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(MyFormTest)
#include "my_form_test.moc"
