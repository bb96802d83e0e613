#include "ReminderUnit.h"

#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataFormat.h"
#include "ArDataSet.h"
#include "ScreenHost.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

QPointer<TfrmReminder> frmReminder;

namespace {

// A document is due when its expiry date minus the interval lies before now: it expires
// within the interval or has expired already. A Null date never counts.
QString DueCondition(const QString& column, int months)
{
    return QStringLiteral("(SUBDATE(%1, interval %2 month) < now())").arg(column).arg(months);
}

const QStringList& DocumentColumns()
{
    static const QStringList columns = {"tglstnk",    "tglkir",        "tgltera",
                                        "tglorganda", "tglijintrayek", "tglkp"};
    return columns;
}

// The empty table's shape: the taxi columns with their types, plus the current kilometres.
const QString kTableSQL = QStringLiteral(
    "select idtaksi, notaksi, nopolisi, false gantioli, kmgantioli, kmgantioli kmjalan,"
    " tglstnk, tglkir, tglijintrayek, tgltera, tglorganda, tglkp, statuskelola"
    " from taksi where 1=0");

// Finds the taxi's row or appends one with its number and plate; leaves it in edit state.
void EditRowOf(TArDataSet* table, TArDataSet* source)
{
    const QVariant id = source->FieldByName(QStringLiteral("idtaksi"))->Value();
    if (table->Locate(QStringLiteral("idtaksi"), id)) {
        table->Edit();
        return;
    }
    table->Append();
    for (const char* name : {"idtaksi", "notaksi", "nopolisi"})
        table->FieldByName(QLatin1String(name))
            ->SetValue(source->FieldByName(QLatin1String(name))->Value());
}

} // namespace

QString ReminderDocumentSQL(int months)
{
    QStringList picks, conditions;
    for (const QString& column : DocumentColumns()) {
        picks << QStringLiteral("       , if(%1,%2,null) %2 ")
                     .arg(DueCondition(column, months).mid(1).chopped(1), column);
        conditions << DueCondition(column, months);
    }
    return QStringLiteral(" select idtaksi, notaksi, nopolisi, (now()) sekarang ") +
           picks.join(QString()) + QStringLiteral("       , statuskelola  from taksi  where (") +
           conditions.join(QStringLiteral(" or ")) + QStringLiteral(") and statuskelola=\"1\" ");
}

QString ReminderOilSQL()
{
    return QStringLiteral(
        " select t.idtaksi, t.notaksi, t.nopolisi, t.kmgantioli, a.kmspeedo2 "
        " from taksi t "
        " left join cekfisik a on a.idtaksi=t.idtaksi and a.tanggal = (select max(tanggal) "
        "from cekfisik where idtaksi=t.idtaksi) "
        " where (a.kmspeedo2 >= t.kmgantioli) and (t.kmgantioli > 0) "
        " and statuskelola=\"1\" ");
}

bool HasCekFisik()
{
    if (!ArDB()) return false;
    return ArDB()
               ->GetValue(QStringLiteral("select count(*) from information_schema.tables "
                                         "where table_schema=database() and table_name='cekfisik'"),
                          vcInteger)
               .toInt() > 0;
}

TfrmReminder::TfrmReminder(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setObjectName("frmReminder");
    setWindowTitle(QStringLiteral("Pengingat"));
    // A small window that stays above the program while the office works on.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

    tblPengingat = new TArDataSet(this);
    tblPengingat->setObjectName("tblPengingat");
    if (ArDB()) tblPengingat->SetConnection(ArDB()->FDBCon);
    tblPengingat->SetSQL(kTableSQL);

    dbgPengingat = new TArDBGrid(Client());
    dbgPengingat->setObjectName("dbgPengingat");
    dbgPengingat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPengingat->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Widths that fill the window's 872 pixels beside the row indicator.
    dbgPengingat->SetColumns({{"notaksi", "Taksi", 72},
                              {"nopolisi", "No Polisi", 92},
                              {"kmgantioli", "Ganti Oli", 78},
                              {"kmjalan", "KM Sekarang", 96},
                              {"tglstnk", "STNK", 86},
                              {"tglkir", "KIR", 86},
                              {"tglijintrayek", "Ijin Trayek", 86},
                              {"tgltera", "Tera", 86},
                              {"tglorganda", "Organda", 86},
                              {"tglkp", "KP", 80}});
    dbgPengingat->SetDataSet(tblPengingat);
    ClientLayout()->addWidget(dbgPengingat, 1);

    SetTitleFromAction(QStringLiteral("_Reminder"));
    resize(872, 323 + pnlTitle->maximumHeight());
}

int TfrmReminder::Fill(int months)
{
    tblPengingat->Close();
    tblPengingat->Open();
    SetFieldFormats(tblPengingat);
    dbgPengingat->ApplyColumns();

    std::unique_ptr<TArDataSet> query(OpenQuery(ReminderDocumentSQL(months)));
    for (query->First(); !query->Eof(); query->Next()) {
        EditRowOf(tblPengingat, query.get());
        for (const QString& column : DocumentColumns() + QStringList{"statuskelola"})
            tblPengingat->FieldByName(column)->SetValue(query->FieldByName(column)->Value());
        tblPengingat->Post();
    }

    // The odometer readings come from another program; without their table there is
    // nothing to compare the oil-change marks with.
    if (HasCekFisik()) {
        query.reset(OpenQuery(ReminderOilSQL()));
        for (query->First(); !query->Eof(); query->Next()) {
            EditRowOf(tblPengingat, query.get());
            tblPengingat->FieldByName(QStringLiteral("kmgantioli"))
                ->SetValue(query->FieldByName(QStringLiteral("kmgantioli"))->Value());
            tblPengingat->FieldByName(QStringLiteral("kmjalan"))
                ->SetValue(query->FieldByName(QStringLiteral("kmspeedo2"))->Value());
            tblPengingat->Post();
        }
    }
    tblPengingat->First();
    return tblPengingat->RecordCount();
}

void CheckReminders()
{
    if (!ArDB()) return;
    const bool created = !frmReminder;
    if (created) frmReminder = new TfrmReminder(qApp);
    QPointer<TfrmReminder> form = frmReminder;
    int rows = 0;
    try {
        rows = form->Fill(Reminder[rmIngatkan]);
    } catch (...) {
        // A window made for this check is not shown when the check fails.
        if (created && form) delete form.data();
        throw;
    }
    if (rows == 0) {
        // Nothing due: no window (an open one has nothing left to remind of).
        if (created)
            delete form.data();
        else if (form)
            form->Close();
        return;
    }

    // At the right edge of the main window's display, just below its ribbon.
    int top = 44;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (IScreenHost* host = ScreenHost())
        if (QWidget* main = host->HostWindow()) {
            if (QWidget* ribbon = main->findChild<QWidget*>(QStringLiteral("pagerMenu")))
                top += ribbon->height();
            if (main->screen()) screen = main->screen();
        }
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), form->size());
    // Placed once shown, when the window's frame is known. A screen narrower than the
    // window keeps its left part in view.
    form->show();
    form->move(qMax(area.left(), area.right() + 1 - form->frameGeometry().width()),
               area.top() + top);
    form->raise();
}

REGISTER_SCREEN("_Reminder", CheckReminders);
