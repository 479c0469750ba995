#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;

// The arithmetic of the numeric editor's pop-up calculator: the keys 0-9 and "." enter a number,
// + - * / chain operations left to right, "=" works out the result, "C" clears all, "E" the entry,
// "~" changes the sign and "\b" drops the last typed digit.
class moxCalculator final {
public:
    void Press(QChar key);
    double Value() const;
    // The number shown: the entry being typed, else the last result.
    QString Display() const;
    void SetValue(double value);

private:
    void Apply();

    QString m_entry;
    double m_accumulator = 0;
    QChar m_operator;
    bool m_hasAccumulator = false;
    bool m_error = false;
};

// The calculator dropped down from a numeric editor; its OK button (or Enter) hands the value back.
class moxCalculatorPopup final : public QFrame {
    Q_OBJECT
public:
    explicit moxCalculatorPopup(QWidget* parent = nullptr);

    void SetValue(double value);
    double Value() const { return m_calculator.Value(); }
    // The accept button: called with the value; the popup stays open until the receiver closes it.
    std::function<void(double value)> OnAccept;

    void Press(QChar key);
    void Accept();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    moxCalculator m_calculator;
    QLabel* m_display = nullptr;
};
