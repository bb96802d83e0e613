#include "MasterScreens.h"

#include "JabatanUnit.h"

namespace {
template <class TData>
std::function<QVariant(const QString&)> PickKeyOf(bool (*pick)(const QString&, TData&),
                                                 QVariant TData::*key)
{
    return [pick, key](const QString& keyword) {
        TData data;
        pick(keyword, data);
        return data.*key;
    };
}
} // namespace

const QList<TMasterScreen>& MasterScreens()
{
    static const QList<TMasterScreen> screens = {
        {"jabatan", "TfrmDataJabatan", mnJabatan, "_Jabatan", ShowDataJabatan,
         PickKeyOf(PilihJabatan, &TDataJabatan::IdJabatan),
         {"INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Manager'), (2, 'Kasir')"},
         "kasir", 2, "Nama Jabatan harus diisi"},
    };
    return screens;
}
