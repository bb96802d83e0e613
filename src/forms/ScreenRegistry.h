#pragma once
// The one table from a main-menu action to what it opens. A screen module adds its row with
// REGISTER_SCREEN next to its show routine; the main window looks actions up here and never
// includes a screen's header.

#include <QString>
#include <QStringList>
#include <functional>

using TShowRoutine = std::function<void()>;

// Returns true so that it can initialise a static; a second row for an action replaces the
// first (tests put their own routines in).
bool RegisterScreen(const QString& actionName, TShowRoutine show);
// The routine of an action; empty when no screen registered it.
TShowRoutine ScreenRoutine(const QString& actionName);
QStringList RegisteredScreens();

#define SORVANA_CONCAT_INNER(a, b) a##b
#define SORVANA_CONCAT(a, b) SORVANA_CONCAT_INNER(a, b)
// REGISTER_SCREEN("_Jabatan", ShowDataJabatan);
#define REGISTER_SCREEN(actionName, routine)                                                   \
    [[maybe_unused]] static const bool SORVANA_CONCAT(kScreenRow, __LINE__) =                  \
        RegisterScreen(QStringLiteral(actionName), routine)
