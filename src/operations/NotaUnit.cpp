#include "NotaUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TypeUnit.h"

#include <memory>

void PrintNota(int kind, const QVariant& key, NShowReport mode)
{
    if (key.isNull() && mode != srDesign) return;
    const QVariant used = key.isNull() ? QVariant(0) : key;
    const TArStatement statement = NotaStatement(kind, used);
    if (statement.IsEmpty()) {
        ShowWarning(QStringLiteral("Setting nota belum tersedia"));
        return;
    }
    // Declared first, the query outlives the report that reads it.
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(statement.SQL, statement.Values));
    if (!query) return;
    TArReport report;
    report.SetAlias(QStringLiteral("Nota"));
    report.SetDataset(query.get());
    report.SetFileName(ReportDir + NotaFiles[kind - 1]);
    QStringList names{"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan"};
    QVariantList values{CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp]};
    if (!LogoImage.isEmpty()) {
        names << QStringLiteral("Logo");
        values << LogoImage;
    }
    report.SetVariables(names, values);
    report.SetShowFor(mode);
    query->First();
    if (!query->IsEmpty() || mode == srDesign)
        report.Execute();
    else
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
}

bool PrintNotaSafely(int kind, const QVariant& key, NShowReport mode)
{
    try {
        PrintNota(kind, key, mode);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& error) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") +
                    error.Message());
    } catch (const std::exception& error) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") +
                    QString::fromLocal8Bit(error.what()));
    }
    return false;
}
