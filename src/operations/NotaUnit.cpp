#include "NotaUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "CommonUnit.h"
#include "TypeUnit.h"

#include <memory>

QString NotaSQL(int kind, const QVariant& key)
{
    if (kind == nkSewa || kind == nkDriver)
        return QStringLiteral(
                   "select s.*, (s.jenistarif+0)ijenistarif, sh.nama AS namashift, sop.nama namasopir, "
                   "if(s.jenistarif=1,t.namatujuan,\"Tarif Tawar\")namatujuan, z.nama namazona, "
                   "jt.merk merktaksi, jt.model modeltaksi, jt.nama namataksi, k.nama namakaryawan, "
                   "ta.nopolisi, ta.notaksi, DATE_FORMAT(s.tglsewa,\"%H:%i:%s\") waktusewa, "
                   "bb.nama jenisbahanbakar, tm.nama namaterminal, terbilang(s.tarif+s.addon) terbilang, "
                   "cash"
                   " FROM sewa s  LEFT JOIN shift sh ON sh.idshift = s.idshift "
                   " LEFT JOIN sopir sop ON sop.idsopir = s.idsopir "
                   " LEFT JOIN tujuan t ON t.idtujuan = s.idtujuan "
                   " LEFT JOIN zona z ON z.idzona = t.idzona "
                   " LEFT JOIN user k ON k.iduser = s.iduser "
                   " LEFT JOIN taksi ta ON ta.idtaksi=s.idtaksi "
                   " LEFT JOIN jenistaksi jt ON jt.idjenistaksi=ta.idjenistaksi "
                   " LEFT JOIN bahanbakar bb ON jt.idbahanbakar= bb.idbahanbakar "
                   " LEFT JOIN terminal tm ON tm.idterminal=s.idterminal "
                   " where s.nosewa =") +
               QuoteSQL(key.toString());
    if (kind == nkEndShift)
        return QStringLiteral(" call sp_notaendshift(%1)").arg(key.toLongLong());
    return QString();
}

void PrintNota(int kind, const QVariant& key, NShowReport mode)
{
    if (key.isNull() && mode != srDesign) return;
    const QVariant used = key.isNull() ? QVariant(0) : key;
    const QString sql = NotaSQL(kind, used);
    if (sql.isEmpty()) {
        ShowWarning(QStringLiteral("Setting nota belum tersedia"));
        return;
    }
    // Declared first, the query outlives the report that reads it.
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(sql));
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
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + error.Message());
    } catch (const std::exception& error) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") +
                    QString::fromLocal8Bit(error.what()));
    }
    return false;
}
