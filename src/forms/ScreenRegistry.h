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

// Modal screens whose caller needs their outcome (the database settings dialog in the
// start-up connection loop): true when the screen was confirmed.
using TModalRoutine = std::function<bool()>;
bool RegisterModalScreen(const QString& actionName, TModalRoutine show);
// The modal routine of an action; empty when none is registered.
TModalRoutine ModalScreenRoutine(const QString& actionName);

#define SORVANA_CONCAT_INNER(a, b) a##b
#define SORVANA_CONCAT(a, b) SORVANA_CONCAT_INNER(a, b)
// REGISTER_SCREEN("_Jabatan", ShowDataJabatan);
#define REGISTER_SCREEN(actionName, routine)                                                   \
    [[maybe_unused]] static const bool SORVANA_CONCAT(kScreenRow, __LINE__) =                  \
        RegisterScreen(QStringLiteral(actionName), routine)
// REGISTER_MODAL_SCREEN("_SettingDB", ShowSettingDB);
#define REGISTER_MODAL_SCREEN(actionName, routine)                                             \
    [[maybe_unused]] static const bool SORVANA_CONCAT(kModalScreenRow, __LINE__) =             \
        RegisterModalScreen(QStringLiteral(actionName), routine)
