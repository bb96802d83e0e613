#pragma once
// The document and maintenance reminders: the taxis whose papers expire within the months
// the program settings name (or have expired), and the taxis whose latest odometer reading
// has reached their oil-change mark, listed in a small always-on-top window.

#include "BaseForm.h"

#include <QPointer>

class TArDBGrid;
class TArDataSet;

class TfrmReminder : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmReminder(QObject* owner = nullptr, QWidget* parent = nullptr);

    TArDBGrid* dbgPengingat = nullptr;
    TArDataSet* tblPengingat = nullptr; // in memory: one row per taxi

    // Empties the table and fills it with the taxis due: documents within months months,
    // then oil changes (skipped when the server has no cekfisik table). Returns the number
    // of rows.
    int Fill(int months);
};

// The window of the last check while it is open.
extern QPointer<TfrmReminder> frmReminder;

// The taxis due, for the reminder interval of the program settings. Shows the window (at
// the right edge of the screen below the main window's ribbon) when at least one taxi is
// listed; an open window is refilled, and closed when nothing is due any more.
void CheckReminders();

// The statements of the check, for a reminder interval of months months.
QString ReminderDocumentSQL(int months);
QString ReminderOilSQL();
// Whether the current database has the table of physical checks (odometer readings).
bool HasCekFisik();
