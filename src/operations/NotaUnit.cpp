/*
 * Prints receipts. PrintNota reads the receipt's row through NotaStatement, binds it to the kind's
 * template, adds the company variables and runs the report in the given mode. PrintNotaSafely
 * turns errors into a warning and false, but lets EAbort through.
 */
#include "NotaUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "JejakAudit.h"
#include "TypeUnit.h"

#include <memory>

void PrintNota(int kind, const QVariant& key, NShowReport mode, bool reprint)
{
    if (key.isNull() && mode != srDesign) return;
    // In design mode a Null key becomes 0, so the statement still builds and the template opens
    // without a real receipt.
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
    // NotaFiles is indexed from kind minus one, so kinds count from 1.
    report.SetFileName(ReportDir + NotaFiles[kind - 1]);
    query->First();
    // Design mode goes on even with no rows.
    if (query->IsEmpty() && mode != srDesign) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    // Journaled before it is shown: a reprint that then fails still counts.
    const int reprintNumber = reprint && mode != srDesign ? JournalReprint(kind, used) : 0;
    QStringList names{"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "CetakUlang"};
    QVariantList values{CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp],
                        ReprintText(reprintNumber)};
    if (!LogoImage.isEmpty()) {
        names << QStringLiteral("Logo");
        values << LogoImage;
    }
    report.SetVariables(names, values);
    report.SetShowFor(mode);
    report.Execute();
}

bool PrintNotaSafely(int kind, const QVariant& key, NShowReport mode, bool reprint)
{
    try {
        PrintNota(kind, key, mode, reprint);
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
