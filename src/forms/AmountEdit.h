#pragma once
// An edit for rupiah amounts: whole numbers typed with or without thousands dots
// ("100000", "100.000"), shown with dots once the field is left. Anything else is refused
// with a message that says what to type, and the field keeps the focus.

#include <QLineEdit>

class TAmountEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TAmountEdit(QWidget* parent = nullptr);

    // The caption used in the refusal ("Bayar Cash").
    QString Caption;
    // Negative amounts are shown (the change) but never typed.
    double Value() const;
    void SetValue(double value);
    // The text reads as an amount (an empty text reads as 0).
    bool IsValid() const;
    // Warns and keeps the focus when the text is not an amount; false then.
    bool CheckValid();

    // Reads "100000", "100.000", "1.250.000" (and a leading "-" when allowNegative); ok is
    // false for anything else.
    static double Parse(const QString& text, bool* ok, bool allowNegative = false);
    static QString Format(double value);

signals:
    void ValueEdited(); // the user changed the amount

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool FWarning = false;
};
