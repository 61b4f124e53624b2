#pragma once
// The calculator's only window: three labelled inputs, a solve button and a
// read-only result field under a two-line title, all texts in Russian.

#include <QWidget>

#include "text/culture.hpp"
#include "text/number_error.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

class MyForm : public QWidget {
    Q_OBJECT

public:
    // Numbers are read and shown in the culture of the process environment.
    explicit MyForm(QWidget* parent = nullptr);
    explicit MyForm(rodtemp::text::NumberCulture culture, QWidget* parent = nullptr);

private slots:
    // Reads q, R and T_s in that order (the first unreadable field ends the
    // click), computes the centre temperature and shows it in textBox4.
    void button1_Click();

private:
    void InitializeComponent();
    // Reports a field that does not read as a number, by its accessible name,
    // and lets the user go back to it or quit. Returns false when the user quits.
    bool reportConversionError(QLineEdit* field, rodtemp::text::NumberError error);

    // Shows a result, with what a person should know about it (melting, or
    // why there is no solution) as its tooltip and accessible description.
    void showResult(const QString& text, const QString& explanation);

    rodtemp::text::NumberCulture culture_;

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;
    QLineEdit* textBox1 = nullptr;
    QLineEdit* textBox2 = nullptr;
    QLineEdit* textBox3 = nullptr;
    QPushButton* button1 = nullptr;
    QLabel* label5 = nullptr;
    QLineEdit* textBox4 = nullptr;
};
