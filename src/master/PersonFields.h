#pragma once
// Edit-panel rows the people and fleet screens share: the address memo, the drop-down
// lists of fixed values, and a read-only display filled by a search button.

#include "DataDtlForm.h"

#include <QStringList>

class QToolButton;

inline const QStringList kJenisKelamin{QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")};
inline const QStringList kGolDarah{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"),
                                   QStringLiteral("O")};

// A memo bound to field whose text is held to the column width (a memo has no maximum
// length of its own), about three lines high; Enter moves on as in the other fields.
TDBMemo* AddAddressField(TfrmDataDtl& form, const QString& caption, const QString& name,
                         const QString& field);
inline TDBMemo* AddAddressField(TfrmDataDtl& form, const QString& field)
{
    return AddAddressField(form, QStringLiteral("Alamat"), QStringLiteral("mmoAlamat"), field);
}
// A drop-down list of fixed values.
TDBComboBox* AddChoiceField(TfrmDataDtl& form, const QString& caption, const QString& name,
                            const QString& field, const QStringList& items);
// A disabled display of field with its search button (glyph 11) beside it.
QToolButton* AddSearchField(TfrmDataDtl& form, const QString& caption, const QString& editName,
                            const QString& field, const QString& buttonName, TDBEdit*& edit);
// A disabled display of a field that only a search fills, skipped by Tab.
TDBEdit* AddShownField(TfrmDataDtl& form, const QString& caption, const QString& name,
                       const QString& field);
