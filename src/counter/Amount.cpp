#include "Amount.h"

#include <QRegularExpression>
#include <cmath>

bool ParseAmount(const QString& text, double& value)
{
    static const QRegularExpression plain(QStringLiteral("^\\d+(,\\d+)?$"));
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    if (!plain.match(t).hasMatch() && !grouped.match(t).hasMatch()) return false;
    QString normal = t;
    normal.remove(QLatin1Char('.'));
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = normal.toDouble(&ok);
    return ok;
}

QString FormatAmount(double value)
{
    // Example: -1234.5 gives 123450 cents, so whole is 1234 and cents 50. Dots make "1.234", the
    // cents make "1.234,50", and the sign gives "-1.234,50".
    const qint64 whole = qint64(std::llround(std::abs(value) * 100)) / 100;
    const int cents = int(qint64(std::llround(std::abs(value) * 100)) % 100);
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    if (cents)
        digits += QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return (value < 0 ? QStringLiteral("-") : QString()) + digits;
}
