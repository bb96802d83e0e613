/*
 * Turns an exception that ended a handler into one warning: EAbort is dropped, and the text comes
 * from DBErrorText, else the Exception message or what(), with a generic text when blank. The
 * guard helpers swallow anything reporting itself throws.
 */
#include "ArGuard.h"

#include "ArDBModule.h"

void ReportException(QObject* sender, const std::exception& error)
{
    Q_UNUSED(sender);
    if (dynamic_cast<const EAbort*>(&error)) return;
    QString text = DBErrorText(error);
    if (text.isEmpty()) {
        if (const auto* e = dynamic_cast<const Exception*>(&error))
            text = e->Message();
        else
            text = QString::fromLocal8Bit(error.what());
    }
    if (text.trimmed().isEmpty()) text = QStringLiteral("Terjadi kesalahan");
    MessageService()->Warning(text);
}

namespace guard_detail {
void ReportSafely(QObject* sender, const std::exception& error) noexcept
{
    try {
        ReportException(sender, error);
    } catch (...) {
        // Nothing more can be shown; the handler has ended either way.
    }
}

void ReportUnknown(QObject* sender) noexcept
{
    ReportSafely(sender, Exception(QStringLiteral("Terjadi kesalahan yang tidak dikenal")));
}
} // namespace guard_detail
