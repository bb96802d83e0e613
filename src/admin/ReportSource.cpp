#include "ReportSource.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ReportError.h"
#include "ReportTemplate.h"
#include "ReportXml.h"
#include "TypeUnit.h"

#include <QFile>
#include <QSet>

QStringList TDataSetSource::fieldNames() const
{
    return FDataSet ? FDataSet->FieldNames() : QStringList();
}

int TDataSetSource::rowCount() const
{
    return FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
}

QVariant TDataSetSource::value(int row, int field) const
{
    return FDataSet ? FDataSet->RowValue(row, field) : QVariant();
}

const QVariant* TDataSetSource::column(int field) const
{
    return FDataSet ? FDataSet->ColumnAhead(field) : nullptr;
}

TArDataSet::TColumnChooser ColumnsNamedIn(const QString& templateFile)
{
    // The file is read now, before the statement runs.
    QFile file(templateFile);
    const QByteArray xml = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QSet<QString> words;
    {
        const QString text = QString::fromUtf8(xml).toLower();
        qsizetype start = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool inWord =
                i < text.size() && (text.at(i).isLetterOrNumber() || text.at(i) == u'_');
            if (inWord && start < 0) start = i;
            if (!inWord && start >= 0) {
                words.insert(text.mid(start, i - start));
                start = -1;
            }
        }
    }
    // The columns that objects repeated per column and charts' series per column take, as
    // the layout finds them: (from, after) of each.
    QList<QPair<QString, QString>> repeats;
    try {
        const ReportTemplate report = ReportXml::fromXml(xml, templateFile);
        for (const ReportBand& band : report.Bands)
            for (const ReportObject& object : band.Objects) {
                if (object.Repeat.active())
                    repeats.append({object.Repeat.From, object.Repeat.After});
                for (const ReportChartSeries& series : object.Chart.Series)
                    if (!series.ColumnsAfter.isEmpty())
                        repeats.append({QString(), series.ColumnsAfter});
            }
    } catch (const ReportError&) {
        // The layout says what is wrong with the template; the named columns still count.
    }
    return [words, repeats](const QStringList& names) {
        std::vector<bool> chosen(size_t(names.size()), false);
        for (qsizetype i = 0; i < names.size(); ++i)
            chosen[size_t(i)] = words.contains(names.at(i).toLower());
        for (const auto& [from, after] : repeats) {
            const int first = firstRepeatedField(from, after, names);
            for (qsizetype i = qMax(0, first); first >= 0 && i < names.size(); ++i)
                chosen[size_t(i)] = true;
        }
        return chosen;
    };
}

TArStatement CompanyStatement()
{
    // A marker in the select list has no type of its own: the cast gives the driver a text
    // column long enough for any company text.
    return {QStringLiteral("select cast(? as char(65535)) as NamaPerusahaan, cast(? as char(65535)) "
                           "as AlamatPerusahaan, cast(? as char(65535)) as TelpPerusahaan, "
                           "(select nilai from setting where nama = 'logo' limit 1) as Logo"),
            {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp]}};
}

TArDataSet* RefreshCompanyDataset(TArDataSet*& query, QObject* owner)
{
    const TArStatement company = CompanyStatement();
    if (!query) {
        query = OpenReadOnlyQuery(company.SQL, company.Values);
        if (query) query->setParent(owner);
    } else {
        query->SetSQL(company.SQL);
        query->SetParams(company.Values);
        RefreshDataSet(query, 2);
    }
    return query;
}
