#include "ReportTestData.h"

#include "ReportLayout.h"
#include "ReportXml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace reporttest {

QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 1, 18), QTime(14, 30, 5));
}

ReportMemorySource hires(int rows, int drivers)
{
    static const char* const names[] = {
        "Agus Salim",    "Bambang Sutrisno", "Cahyo Wibowo",   "Dedi Kurniawan", "Eko Prasetyo",
        "Fajar Nugroho", "Gunawan Hadi",     "Hendra Saputra", "Imam Syafii",    "Joko Susilo"};
    static const char* const destinations[] = {
        "Surabaya & Sidoarjo", "Juanda - Gubeng", "Malang Kota", "Tretes", "Gresik",
        "Pasuruan (Bangil)"};
    ReportMemorySource source({"nosewa", "tglsewa", "namasopir", "nosopir", "notaksi", "nopolisi",
                               "namatujuan", "tarif", "addon", "literbbm"});
    source.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int driver = int((qint64(i) * drivers) / qMax(1, rows));
        const QString name =
            drivers <= 10 ? QString::fromLatin1(names[driver])
                          : QStringLiteral("Sopir %1").arg(driver + 1, 4, 10, QLatin1Char('0'));
        const QDateTime when =
            QDateTime(QDate(2026, 1, 1 + (i % 28)), QTime(6 + (i % 15), (i * 7) % 60));
        const double tarif = 75000 + (i % 9) * 12500;
        const QVariant addon = i % 5 == 3 ? QVariant() : QVariant(double((i % 4) * 5000));
        source.addRow({QStringLiteral("KDL/2601%1/%2-%3")
                           .arg(1 + (i % 28), 2, 10, QLatin1Char('0'))
                           .arg(100 + driver)
                           .arg(i + 1, 3, 10, QLatin1Char('0')),
                       when, name, QStringLiteral("S%1").arg(driver + 1, 3, 10, QLatin1Char('0')),
                       QString::number(100 + driver), QStringLiteral("L %1 UT").arg(1000 + driver),
                       QString::fromLatin1(destinations[i % 6]), tarif, addon,
                       qlonglong(5 + i % 3)});
    }
    return source;
}

ReportMemorySource receiptRow()
{
    ReportMemorySource source(
        {"nosewa",    "tglsewa",       "waktusewa",      "notaksi",      "nopolisi",  "namataksi",
         "namasopir", "namatujuan",    "namazona",       "tarif",        "addon",     "cash",
         "transfer",  "terbilang",     "namakaryawan",   "namaterminal", "namashift", "ijenistarif",
         "literbbm",  "hargaperliter", "jenisbahanbakar"});
    source.addRow({QStringLiteral("KDL/260118/107-012"),
                   QDateTime(QDate(2026, 1, 18), QTime(9, 41, 7)),
                   QStringLiteral("09:41:07"),
                   QStringLiteral("107"),
                   QStringLiteral("L 1844 UT"),
                   QStringLiteral("Avanza"),
                   QStringLiteral("Hendra Saputra"),
                   QStringLiteral("Surabaya Barat (Citraland, Lontar, Benowo dan sekitarnya)"),
                   QStringLiteral("Zona 3"),
                   185000.0,
                   15000.0,
                   150000.0,
                   50000.0,
                   QStringLiteral("dua ratus ribu"),
                   QStringLiteral("Sri Wahyuni"),
                   QStringLiteral("T1A"),
                   QStringLiteral("Pagi"),
                   qlonglong(1),
                   qlonglong(6),
                   6800.0,
                   QStringLiteral("Pertalite")});
    return source;
}

QByteArray logoJpeg()
{
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 80, 160));
    painter.drawRect(10, 10, 220, 100);
    painter.setBrush(QColor(250, 200, 0));
    painter.drawEllipse(QPoint(120, 60), 40, 40);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

ReportMemorySource company()
{
    ReportMemorySource source({"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Logo"});
    source.addRow({QStringLiteral("PT Sorvana Taksi Bandara"),
                   QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"), QStringLiteral("031-8668000"),
                   logoJpeg()});
    return source;
}

void setStandardVariables(ReportData& data)
{
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("PT Sorvana Taksi Bandara"));
    data.setVariable(QStringLiteral("AlamatPerusahaan"),
                     QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"));
    data.setVariable(QStringLiteral("TelpPerusahaan"), QStringLiteral("031-8668000"));
    data.setVariable(QStringLiteral("Judul"), QStringLiteral("Laporan Rekap Per Sopir"));
    data.setVariable(QStringLiteral("Tgl1"), QDate(2026, 1, 1));
    data.setVariable(QStringLiteral("Tgl2"), QDate(2026, 1, 31));
    data.setVariable(QStringLiteral("Tanggal1"), QDate(2026, 1, 1));
    data.setVariable(QStringLiteral("Tanggal2"), QDate(2026, 1, 31));
    data.setVariable(QStringLiteral("NamaUser"), QStringLiteral("Administrator"));
}

QString templatePath(const QString& name)
{
    return QStringLiteral(SORVANA_SOURCE_DIR "/report/") + name;
}

ReportTemplate sampleTemplate(const QString& name)
{
    return ReportXml::load(templatePath(name));
}

QString compareGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(SORVANA_SOURCE_DIR "/tests/report/golden/") + name;
    if (qEnvironmentVariableIntValue("SORVANA_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(actual.toUtf8());
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("golden file %1 missing").arg(path);
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(expected.size(), got.size()); ++i) {
        if (expected.value(i) != got.value(i))
            return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3")
                .arg(i + 1)
                .arg(expected.value(i), got.value(i));
    }
    return QString();
}

QString scratchDir()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/sorvana-report-") +
                        QCoreApplication::applicationName() + QLatin1Char('-') +
                        QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    return dir;
}

ReportDocument layDriverReport(const ReportMemorySource& rows, const ReportMemorySource& company)
{
    ReportData data;
    data.setMain(&rows, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &company);
    setStandardVariables(data);
    // The layout keeps references to the template and the data: both must outlive it.
    const ReportTemplate report = sampleTemplate(QStringLiteral("LapRekapPerSopir.fr3"));
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    return layout.run();
}

} // namespace reporttest
