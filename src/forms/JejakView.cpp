/*
 * Renders audit journal rows. The detail table parses the before and after JSON texts and lists
 * the union of their member names in sorted order, formatting each side's value. The after value
 * is bolded when both sides have the member and the values differ. The history widget loads a
 * hire's events into a query it owns and lists time, user and kind. On each change of the current
 * row it passes that row's before and after texts to the detail table.
 */
#include "JejakView.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "JejakAudit.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QJsonObject ObjectOf(const QString& json)
{
    if (json.trimmed().isEmpty()) return QJsonObject();
    // Text that is not valid JSON, or not an object, gives an empty object and so no rows.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QString Display(const QJsonValue& value, bool present)
{
    // An absent member shows blank, which keeps it apart from a stored Null shown as (kosong).
    if (!present) return QString();
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("(kosong)");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // The amounts have four decimals: 150000.0000 reads 150000, 0.5000 reads 0.5.
        QString text = QString::number(value.toDouble(), 'f', 4);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        return text;
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Objects are shown as compact JSON text.
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
}

QTableWidgetItem* Item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without the editable flag cells can be selected but not edited; the tooltip shows text that
    // the column cuts off.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}
} // namespace

TJejakDetail::TJejakDetail(QWidget* parent) : QTableWidget(parent)
{
    setObjectName("grdNilai");
    setColumnCount(3);
    setHorizontalHeaderLabels(
        {QStringLiteral("Kolom"), QStringLiteral("Sebelum"), QStringLiteral("Sesudah")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(true);
}

void TJejakDetail::ShowValues(const QString& sebelum, const QString& sesudah)
{
    const QJsonObject before = ObjectOf(sebelum);
    const QJsonObject after = ObjectOf(sesudah);
    // Every member of either side, in name order.
    QStringList members;
    for (const QString& key : before.keys())
        members << key;
    for (const QString& key : after.keys())
        if (!members.contains(key)) members << key;
    // The sort is case-sensitive, so upper-case names come before lower-case ones.
    members.sort();
    setRowCount(int(members.size()));
    QFont bold = font();
    bold.setBold(true);
    for (int row = 0; row < members.size(); ++row) {
        const QString& member = members[row];
        const QString left = Display(before.value(member), before.contains(member));
        const QString right = Display(after.value(member), after.contains(member));
        setItem(row, 0, Item(member));
        setItem(row, 1, Item(left));
        setItem(row, 2, Item(right));
        // Only a member present on both sides with unequal values is bolded; a member that was
        // added or removed is not.
        if (before.contains(member) && after.contains(member) &&
            before.value(member) != after.value(member))
            item(row, 2)->setFont(bold);
    }
    resizeRowsToContents();
}

QString TJejakDetail::DisplayValue(const QString& json, const QString& member)
{
    const QJsonObject object = ObjectOf(json);
    return Display(object.value(member), object.contains(member));
}

// ---------------------------------------------------------------- history

TJejakRiwayat::TJejakRiwayat(QWidget* parent) : QWidget(parent)
{
    setObjectName("pnlRiwayat");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    lblJudul = new QLabel(QStringLiteral("Riwayat perubahan"), this);
    lblJudul->setObjectName("lblRiwayat");
    QFont bold = lblJudul->font();
    bold.setBold(true);
    lblJudul->setFont(bold);
    layout->addWidget(lblJudul);
    grdRiwayat = new QTableWidget(this);
    grdRiwayat->setObjectName("grdRiwayat");
    grdRiwayat->setColumnCount(3);
    grdRiwayat->setHorizontalHeaderLabels(
        {QStringLiteral("Waktu"), QStringLiteral("Pengguna"), QStringLiteral("Jenis")});
    grdRiwayat->verticalHeader()->hide();
    grdRiwayat->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdRiwayat->horizontalHeader()->setStretchLastSection(true);
    grdRiwayat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRiwayat->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRiwayat->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grdRiwayat, 1);
    grdNilai = new TJejakDetail(this);
    layout->addWidget(grdNilai, 1);
    connect(grdRiwayat, &QTableWidget::currentCellChanged, this,
            GuardedSlot(this, [this] { ShowCurrent(); }));
}

TJejakRiwayat::~TJejakRiwayat() = default;

void TJejakRiwayat::LoadSewa(const QString& noSewa)
{
    // The previous query is deleted before a new one is opened. setParent makes this widget its
    // owner, so the last one is freed with the widget.
    delete FEvents;
    const TArStatement statement = JejakSewaStatement(noSewa);
    // When no query comes back, FEvents is null and the history has no rows.
    FEvents = OpenReadOnlyQuery(statement.SQL, statement.Values);
    if (FEvents) FEvents->setParent(this);
    const int count = EventCount();
    grdRiwayat->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        // Reads a named column of this row from the loaded query.
        auto value = [&](const char* field) {
            return FEvents->RowValue(row, FEvents->FieldByName(QLatin1String(field))->Index());
        };
        grdRiwayat->setItem(
            row, 0,
            Item(value("waktu").toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"))));
        grdRiwayat->setItem(row, 1, Item(value("pengguna").toString()));
        grdRiwayat->setItem(row, 2, Item(value("jenis").toString()));
    }
    lblJudul->setText(count == 0 ? QStringLiteral("Riwayat perubahan: belum pernah diubah")
                                 : QStringLiteral("Riwayat perubahan (%1)").arg(count));
    // Choosing the last row moves the current cell, and the currentCellChanged connection shows
    // its values. With no events the detail table is emptied directly.
    if (count > 0)
        grdRiwayat->setCurrentCell(count - 1, 0);
    else
        grdNilai->ShowValues(QString(), QString());
}

int TJejakRiwayat::EventCount() const
{
    return FEvents ? FEvents->RecordCount() : 0;
}

void TJejakRiwayat::ShowCurrent()
{
    const int row = grdRiwayat->currentRow();
    // No query, no current row (-1) or a row past the end empties the detail table.
    if (!FEvents || row < 0 || row >= FEvents->RecordCount()) {
        grdNilai->ShowValues(QString(), QString());
        return;
    }
    grdNilai->ShowValues(
        FEvents->RowValue(row, FEvents->FieldByName(QStringLiteral("sebelum"))->Index()).toString(),
        FEvents->RowValue(row, FEvents->FieldByName(QStringLiteral("sesudah"))->Index())
            .toString());
}
