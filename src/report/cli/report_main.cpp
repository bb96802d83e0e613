// sorvana-report: lays a template out over data read from CSV files and exports the result
// (PDF, XLSX, CSV, ODT, PNG, JPEG by the output's extension). Needs no Qt Widgets and no
// display: without one it runs on the offscreen platform. Useful to check a template on
// sample data without a database, and for printing reports from scripts.
//
//   sorvana-report TEMPLATE OUTPUT [--data FILE.csv] [--alias NAME]
//                  [--dataset NAME=FILE.csv]... [--var NAME=VALUE]... [--now DATETIME]
//
// CSV files: comma separated, RFC 4180 quoting, UTF-8, the first line names the columns.
// Cells are typed: empty is Null, whole numbers and decimals with "." are numbers (a
// number with a leading zero such as a telephone stays text), yyyy-mm-dd is a date,
// yyyy-mm-dd hh:mm[:ss] a date-time, anything else text. Variables are typed the same way.

#include "ReportData.h"
#include "ReportDataSource.h"
#include "ReportError.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportXml.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <list>

namespace {

// Turns a CSV cell or option value into the QVariant type the layout will see. The checks run in
// order and the first match wins; anything that fails them all stays a QString. For example "42"
// becomes a qlonglong, "-3.5" a double and "" a null QVariant, while "007" and "1e3" stay text.
QVariant typedValue(const QString& text)
{
    // An optional minus sign and at most eighteen digits, so every match fits in a qlonglong. A
    // leading zero is allowed only as "0" itself, which keeps codes such as telephone numbers as
    // text.
    static const QRegularExpression integer(QStringLiteral("^-?(0|[1-9][0-9]{0,17})$"));
    // Needs digits on both sides of the dot, so ".5" and "5." stay text.
    static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9][0-9]*)\\.[0-9]+$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2})?$"));
    if (text.isEmpty()) return QVariant();
    if (integer.match(text).hasMatch()) return text.toLongLong();
    if (decimal.match(text).hasMatch()) return text.toDouble();
    // The pattern only checks the shape. A well-formed but impossible value such as month 13 fails
    // isValid and stays text, since the date-time pattern cannot match it either.
    if (date.match(text).hasMatch()) {
        const QDate value = QDate::fromString(text, Qt::ISODate);
        if (value.isValid()) return value;
    }
    if (dateTime.match(text).hasMatch()) {
        QString iso = text;
        // Index 10 is the separator between date and time in both accepted forms; forcing 'T' lets
        // the ISO parser read the space form too.
        iso[10] = QLatin1Char('T');
        const QDateTime value = QDateTime::fromString(iso, Qt::ISODate);
        if (value.isValid()) return value;
    }
    return text;
}

// Splits CSV text into records of fields (quoted fields may hold commas, quotes and line
// breaks).
QList<QStringList> parseCsv(const QString& text, const QString& fileName)
{
    // Walks the text once as a small state machine. quoted is true inside a quoted field;
    // wasQuoted marks that the current field has already had its quoted part, so a later quote in
    // it is kept as an ordinary character.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    const auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                // A lone quote closes the quoted part; characters up to the next comma or line end
                // are still appended to the same field.
                quoted = false;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one line end, and a lone CR or LF also ends the record. A blank line
            // therefore yields a record with one empty field, which loadCsv skips.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            records << record;
            record.clear();
        } else {
            field += c;
        }
    }
    if (quoted) throw ReportError(QStringLiteral("%1: tanda kutip tidak ditutup").arg(fileName));
    // The last record need not end with a line break; a trailing line break leaves both field and
    // record empty, so no extra record is added.
    if (!field.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    return records;
}

void loadCsv(const QString& fileName, ReportMemorySource& source)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("File %1 tidak dapat dibuka: %2").arg(fileName, file.errorString()));
    // The whole file is decoded as UTF-8, and a leading byte order mark is dropped so it does not
    // become part of the first column name.
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QList<QStringList> records = parseCsv(text, fileName);
    if (records.isEmpty())
        throw ReportError(QStringLiteral("%1: baris nama kolom tidak ada").arg(fileName));
    // The first record names the columns; every later record must have exactly as many cells.
    const QStringList fields = records.first();
    source.setFields(fields);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& cells = records.at(r);
        // This also skips such a line in a one-column file, so an empty value there can never
        // become a row.
        if (cells.size() == 1 && cells.first().isEmpty()) continue; // blank line
        // The reported number is r + 1, the record's 1-based position counting the header; it
        // equals the file line only when no quoted field spans lines.
        if (cells.size() != fields.size())
            throw ReportError(QStringLiteral("%1 baris %2: %3 kolom, seharusnya %4")
                                  .arg(fileName)
                                  .arg(r + 1)
                                  .arg(cells.size())
                                  .arg(fields.size()));
        QVariantList row;
        row.reserve(cells.size());
        for (const QString& cell : cells)
            row << typedValue(cell);
        source.addRow(row);
    }
}

// NAME=VALUE; the name may not be empty.
bool splitAssignment(const QString& text, QString* name, QString* value)
{
    // Splits at the first '=', so the value may itself contain '='. at <= 0 rejects text without
    // '=' and text that starts with one. The name is trimmed and the value kept as typed, so "A =
    // b" gives name "A" and value " b".
    const qsizetype at = text.indexOf(QLatin1Char('='));
    if (at <= 0) return false;
    *name = text.left(at).trimmed();
    *value = text.mid(at + 1);
    return !name->isEmpty();
}

} // namespace

int main(int argc, char* argv[])
{
    // A command-line tool must not need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform variable is set, because the platform is chosen when the
    // application object is built.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("sorvana-report"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Menyusun template laporan dengan data dari file CSV dan mengekspornya "
                       "(PDF, XLSX, CSV, ODT, PNG, JPEG menurut ekstensi file keluaran)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("template"), QStringLiteral("file template"));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("file keluaran"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("dataset utama (CSV)"), QStringLiteral("file"));
    const QCommandLineOption aliasOption(QStringLiteral("alias"),
                                         QStringLiteral("nama dataset utama (bawaan: Data)"),
                                         QStringLiteral("nama"), QStringLiteral("Data"));
    const QCommandLineOption datasetOption(QStringLiteral("dataset"),
                                           QStringLiteral("dataset tambahan, NAMA=file.csv"),
                                           QStringLiteral("nama=file"));
    const QCommandLineOption variableOption(QStringLiteral("var"),
                                            QStringLiteral("variabel, NAMA=NILAI"),
                                            QStringLiteral("nama=nilai"));
    const QCommandLineOption nowOption(QStringLiteral("now"),
                                       QStringLiteral("nilai DATE/TIME/NOW, yyyy-mm-dd hh:mm:ss"),
                                       QStringLiteral("waktu"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"),
                                       QStringLiteral("resolusi gambar PNG/JPEG (bawaan 150)"),
                                       QStringLiteral("dpi"), QStringLiteral("150"));
    parser.addOptions(
        {dataOption, aliasOption, datasetOption, variableOption, nowOption, dpiOption});
    // process answers --help and stops the program on unknown options, before any file is read.
    parser.process(app);

    QTextStream err(stderr);
    const QStringList positional = parser.positionalArguments();
    // Wrong usage exits with code 2; any ReportError raised later exits with 1.
    if (positional.size() != 2) {
        err << "Pemakaian: sorvana-report TEMPLATE KELUARAN [opsi]; --help untuk penjelasan\n";
        return 2;
    }
    try {
        const QString templateFile = positional.at(0);
        const QString output = positional.at(1);
        const QString suffix = QFileInfo(output).suffix().toLower();
        // The output kind comes from the extension, compared in lower case, and is checked before
        // the template is loaded.
        static const QStringList kinds{"pdf", "xlsx", "csv", "odt", "png", "jpg", "jpeg"};
        if (!kinds.contains(suffix))
            throw ReportError(
                QStringLiteral("Jenis file %1 tidak dikenal (pdf, xlsx, csv, odt, png, jpg)")
                    .arg(output));
        bool dpiOk = false;
        // Parsed for every output kind, so a bad --dpi fails even when no images are written.
        const double dpi = parser.value(dpiOption).toDouble(&dpiOk);
        if (!dpiOk || dpi < 10 || dpi > 1200)
            throw ReportError(
                QStringLiteral("--dpi %1: antara 10 dan 1200").arg(parser.value(dpiOption)));
        const ReportTemplate report = ReportXml::load(templateFile);

        ReportData data;
        // Declared in the try block so it outlives layout.run; data is only given its address.
        ReportMemorySource main;
        // Without --data there is no main dataset, and --alias has no effect.
        if (parser.isSet(dataOption)) {
            loadCsv(parser.value(dataOption), main);
            data.setMain(&main, parser.value(aliasOption));
        }
        std::list<ReportMemorySource> extras; // stable addresses for the data
        for (const QString& entry : parser.values(datasetOption)) {
            QString name;
            QString file;
            if (!splitAssignment(entry, &name, &file))
                throw ReportError(QStringLiteral("--dataset %1: tulis NAMA=file.csv").arg(entry));
            extras.emplace_back();
            loadCsv(file, extras.back());
            // Each dataset is loaded before it is registered, so a failing CSV stops the run with
            // that file's message.
            data.addDataset(name, &extras.back());
        }
        for (const QString& entry : parser.values(variableOption)) {
            QString name;
            QString value;
            if (!splitAssignment(entry, &name, &value))
                throw ReportError(QStringLiteral("--var %1: tulis NAMA=NILAI").arg(entry));
            // Variables are typed like CSV cells: --var N=5 gives a number, --var N=05 gives text.
            data.setVariable(name, typedValue(value));
        }

        ReportLayout layout(report, data);
        layout.setBaseDir(QFileInfo(templateFile).absolutePath());
        if (parser.isSet(nowOption)) {
            const QVariant now = typedValue(parser.value(nowOption));
            // Only a date or a date-time is accepted; a date alone is turned into a date-time by
            // the QVariant conversion.
            if (now.typeId() != QMetaType::QDateTime && now.typeId() != QMetaType::QDate)
                throw ReportError(QStringLiteral("--now %1: tulis yyyy-mm-dd hh:mm:ss")
                                      .arg(parser.value(nowOption)));
            layout.setNow(now.toDateTime());
        }
        const ReportDocument document = layout.run();

        // The other exporters write just the named file. The image exporters return the list of
        // files they wrote, and that list is what gets reported.
        QStringList written{output};
        if (suffix == QLatin1String("png"))
            written = ReportExport::images(document, output, "PNG", dpi);
        else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            written = ReportExport::images(document, output, "JPEG", dpi);
        else
            ReportExport::byExtension(document, output);
        QTextStream out(stdout);
        // On success, stdout gets the page count and the files written.
        out << document.Pages.size() << " halaman: " << written.join(QLatin1String(", ")) << '\n';
        return 0;
    } catch (const ReportError& error) {
        err << error.message() << '\n';
        return 1;
    }
}
