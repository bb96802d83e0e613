#pragma once
// Rupiah amounts as the counter types and reads them: dots between thousands, a comma
// before cents, whatever the workstation's locale.

#include <QString>

// Digits with or without thousands dots ("100000", "100.000") and a decimal comma; empty
// text is 0. False for anything else.
bool ParseAmount(const QString& text, double& value);
// "1.234.500", with ",50" only when there are cents.
QString FormatAmount(double value);
