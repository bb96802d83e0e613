#pragma once
// The error boundary of every handler. An exception must never travel through a Qt signal
// emission, so each action, button, timer and menu handler runs its body through Guarded:
// the silent abort ends there, every other failure goes to ReportException.

#include "ArExceptions.h"

#include <QObject>
#include <type_traits>
#include <utility>

class QObject;

void ReportException(QObject* sender, const std::exception& error);

namespace guard_detail {
// Shows a failure that is not a std::exception, and anything ReportException itself throws.
void ReportUnknown(QObject* sender) noexcept;
void ReportSafely(QObject* sender, const std::exception& error) noexcept;
} // namespace guard_detail

// Runs body; returns false when it failed (after showing why) or aborted silently.
template <class F> bool Guarded(QObject* sender, F&& body) noexcept
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        guard_detail::ReportSafely(sender, e);
    } catch (...) {
        guard_detail::ReportUnknown(sender);
    }
    return false;
}

// A slot for connect(): the signal's arguments reach body when it takes them.
template <class F> auto GuardedSlot(QObject* sender, F body)
{
    // The declared return type keeps Qt from instantiating the body to deduce it.
    return [sender, body = std::move(body)](auto&&... args) mutable -> void {
        Guarded(sender, [&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                body(std::forward<decltype(args)>(args)...);
            else
                body();
        });
    };
}
