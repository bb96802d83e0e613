/*
 * Reads and writes rupiah amounts as whole numbers with dots between thousands. Parse accepts a
 * plain run of digits or correctly grouped digits, and Format produces the grouped form. The edit
 * widget checks its text when focus leaves: valid text is rewritten in grouped form, and invalid
 * text gets a warning that puts the focus back. FWarning stops the focus moves caused by the
 * warning box from starting a second check.
 */
#include "AmountEdit.h"

#include "ArGuard.h"
#include "CommonUnit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

TAmountEdit::TAmountEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited fires only for the user's own typing, not for setText, so SetValue and the
    // reformat on focus-out never emit ValueEdited.
    connect(this, &QLineEdit::textEdited, this, [this] { emit ValueEdited(); });
}

double TAmountEdit::Parse(const QString& text, bool* ok, bool allowNegative)
{
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d{1,15})$"));
    // Each group after the first must have exactly three digits, so "1.250.000" matches but
    // "1.25.000" and "1250.000" do not.
    static const QRegularExpression grouped(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+)$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (ok) *ok = true;
        return 0;
    }
    QRegularExpressionMatch match = plain.match(t);
    if (!match.hasMatch()) match = grouped.match(t);
    const bool matched = match.hasMatch() && (allowNegative || match.captured(1).isEmpty()) &&
                         match.captured(2).size() <= 20;
    if (ok) *ok = matched;
    if (!matched) return 0;
    // For "1.250.000", the plain pattern fails and the grouped one captures "1.250.000"; removing
    // the dots leaves 1250000.
    const double value = match.captured(2).remove(QLatin1Char('.')).toDouble();
    return match.captured(1).isEmpty() ? value : -value;
}

QString TAmountEdit::Format(double value)
{
    // Dots between thousands whatever the workstation's locale.
    QString digits = QString::number(qAbs(value), 'f', 0);
    // Dots go in from the right every three digits: "1234567" becomes "1234.567", then
    // "1.234.567".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    // A small negative such as -0.4 rounds to "0" and gets no minus sign.
    return value < 0 && digits != QLatin1String("0") ? QString(QLatin1Char('-')) + digits : digits;
}

double TAmountEdit::Value() const
{
    return Parse(text(), nullptr, true);
}

void TAmountEdit::SetValue(double value)
{
    setText(Format(value));
}

bool TAmountEdit::IsValid() const
{
    bool ok = false;
    // Read-only fields show computed amounts that may be negative, so only they accept a leading
    // minus.
    Parse(text(), &ok, isReadOnly());
    return ok;
}

bool TAmountEdit::CheckValid()
{
    // While the warning is showing, FWarning is set, so a second call just reports the state and
    // shows no second box.
    if (IsValid() || FWarning) return IsValid();
    FWarning = true;
    setFocus();
    selectAll();
    ShowWarning((Caption.isEmpty() ? QString() : Caption + QStringLiteral(": ")) +
                QStringLiteral("\"%1\" bukan jumlah uang.\r\nKetik angka saja, dengan atau tanpa "
                               "titik ribuan, misalnya 100000 atau 100.000.")
                    .arg(text().trimmed()));
    FWarning = false;
    setFocus();
    return false;
}

void TAmountEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (FWarning || isReadOnly()) return;
    if (IsValid()) {
        // An empty text stays empty and is not turned into "0".
        if (!text().trimmed().isEmpty()) setText(Format(Value()));
        return;
    }
    // The warning waits until the focus has settled, so the message box does not fight the
    // field for it.
    QTimer::singleShot(0, this, [this] { Guarded(this, [this] { CheckValid(); }); });
}
