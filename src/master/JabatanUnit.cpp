#include "JabatanUnit.h"

#include "ArDBControls.h"
#include "ArDataSet.h"
#include "PickerUnit.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kMenuJabatan = 4;
}

QPointer<TfrmDataJabatan> frmDataJabatan;

TfrmDataJabatan::TfrmDataJabatan(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataJabatan");
    setWindowTitle(QStringLiteral("Data Jabatan"));
    SetListSQL(QStringLiteral("select * from jabatan"));
    qryDaftar->SetUpdateTable(QStringLiteral("jabatan"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama Jabatan")}});

    auto* layout = new QFormLayout(pnlDtl);
    layout->setContentsMargins(0, 0, 0, 0);
    lblNama = new QLabel(QStringLiteral("Nama Jabatan"), pnlDtl);
    lblNama->setObjectName("lblNama");
    edtNama = new TDBEdit(pnlDtl);
    edtNama->setObjectName("edtNama");
    edtNama->SetDataSet(qryDaftar);
    edtNama->SetDataField(QStringLiteral("nama"));
    lblNama->setBuddy(edtNama);
    layout->addRow(lblNama, edtNama);
    setTabOrder(edtNama, btnPost);
    setTabOrder(btnPost, btnCancel);

    QAction* action = FindMenuAction(QStringLiteral("Jabatan"));
    if (action)
        SetTitleFromAction(action);
    else // no menu action (yet): a picture that says the same
        SetTitle(pnlTitle, windowTitle(), QIcon::fromTheme(QStringLiteral("system-users")));
    SetRights(kMenuJabatan);
    SetReport(ReportDir + QStringLiteral("DataJabatan.fr3"), QStringLiteral("Jabatan"));
    SwitchEditState();
}

QWidget* TfrmDataJabatan::FirstEdit() const
{
    return edtNama;
}

void TfrmDataJabatan::dsDaftarStateChange()
{
    TfrmDataDtl::dsDaftarStateChange();
    if (Editing() && isVisible() && edtNama->isEnabled() && edtNama->isVisible())
        edtNama->setFocus();
}

void TfrmDataJabatan::qryDaftarBeforePost()
{
    TfrmDataDtl::qryDaftarBeforePost();
    CheckRequired(edtNama, QStringLiteral("Nama Jabatan"), edtNama->text().trimmed().isEmpty());
}

void ShowDataJabatan()
{
    ShowDataScreen<TfrmDataJabatan>(kMenuJabatan, frmDataJabatan);
}

bool PilihJabatan(const QString& keyword, TDataJabatan& data)
{
    data = TDataJabatan();
    return PickData<TfrmDataJabatan>(kMenuJabatan, keyword, [&data](TfrmDataJabatan& form) {
        data.IdJabatan = form.qryDaftar->FieldByName(QStringLiteral("idjabatan"))->Value();
        data.Nama = form.qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
    });
}
