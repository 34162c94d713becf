#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <vector>
#include <zlib.h>

// Reads produced workbooks back through a real spreadsheet program: LibreOffice Calc in headless
// mode converts every sheet to CSV (values as stored, formulas recalculated), with a private user
// profile so that parallel runs do not collide.
namespace vanto::test {

using SheetCells = std::vector<QStringList>; // rows of cells, row 1 first

using SheetQuotes = std::vector<std::vector<bool>>; // per cell: written in quotes

struct ConvertedWorkbook {
    QString error; // empty when converted
    QStringList sheetOrder;
    QMap<QString, SheetCells> sheets;
    // Converted with text cells quoted (convertWorkbook's quoteText): which cells are text.
    QMap<QString, SheetQuotes> quotes;

    // Whether the cell at row and column counted from 1 is a text cell; only with quoteText.
    bool isText(const QString& name, int row, int column) const {
        const SheetQuotes& q = quotes.value(name);
        if (row < 1 || row > static_cast<int>(q.size()) || column < 1 ||
            column > static_cast<int>(q[static_cast<std::size_t>(row - 1)].size()))
            return false;
        return q[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    }

    const SheetCells& sheet(const QString& name) const {
        static const SheetCells none;
        const auto found = sheets.find(name);
        return found == sheets.end() ? none : *found;
    }
    // The cell at row and column counted from 1, "" when there is none.
    QString cell(const QString& name, int row, int column) const {
        const SheetCells& s = sheet(name);
        if (row < 1 || row > static_cast<int>(s.size()))
            return {};
        return s[static_cast<std::size_t>(row - 1)].value(column - 1);
    }
};

inline QString sofficeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Why the spreadsheet checks cannot run here; empty when they can.
inline QString spreadsheetSkipReason() {
    return sofficeProgram().isEmpty()
               ? QStringLiteral("LibreOffice (soffice) is not installed; scripts/setup "
                                "installs libreoffice-calc-nogui")
               : QString();
}

// RFC 4180 as LibreOffice writes it: fields in double quotes where needed, "" for a quote inside.
inline SheetCells parseCsv(const QString& text, SheetQuotes* quotes = nullptr) {
    SheetCells rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    bool fieldQuoted = false;
    std::vector<bool> rowQuotes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            fieldQuoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            rowQuotes.push_back(fieldQuoted);
            field.clear();
            fieldQuoted = false;
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            row << field;
            rowQuotes.push_back(fieldQuoted);
            rows.push_back(row);
            if (quotes)
                quotes->push_back(rowQuotes);
            row.clear();
            rowQuotes.clear();
            field.clear();
            fieldQuoted = false;
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rowQuotes.push_back(fieldQuoted);
        rows.push_back(row);
        if (quotes)
            quotes->push_back(rowQuotes);
    }
    return rows;
}

// One member of a zip file (an .xlsx is one), through its central directory; empty when missing.
inline QByteArray zipMember(const QString& zipFile, const QString& member) {
    QFile file(zipFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    auto u16 = [&zip](qsizetype at) {
        return static_cast<quint16>(static_cast<quint8>(zip[at]) | static_cast<quint8>(zip[at + 1]) << 8);
    };
    auto u32 = [&](qsizetype at) {
        return static_cast<quint32>(u16(at) | static_cast<quint32>(u16(at + 2)) << 16);
    };
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return {};
    qsizetype entry = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        const quint16 nameLength = u16(entry + 28);
        const QByteArray name = zip.mid(entry + 46, nameLength);
        if (name == member.toUtf8()) {
            const quint16 method = u16(entry + 10);
            const quint32 packed = u32(entry + 20);
            const quint32 size = u32(entry + 24);
            const qsizetype local = u32(entry + 42);
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            if (method == 0)
                return zip.mid(data, size);
            QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return out;
        }
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return {};
}

// The sheet names in workbook order, from the workbook part.
inline QStringList workbookSheetOrder(const QString& xlsx) {
    QStringList names;
    const QString xml = QString::fromUtf8(zipMember(xlsx, QStringLiteral("xl/workbook.xml")));
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    for (auto it = sheet.globalMatch(xml); it.hasNext();)
        names << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return names;
}

// The sheet the workbook opens on: its workbook view's active tab.
inline int workbookActiveSheet(const QString& xlsx) {
    const QString xml = QString::fromUtf8(zipMember(xlsx, QStringLiteral("xl/workbook.xml")));
    static const QRegularExpression active(QStringLiteral("activeTab=\"([0-9]+)\""));
    const auto match = active.match(xml);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The sheets of a workbook in workbook order (from the file's own sheet list), each as CSV cells;
// with quoteText every text cell is written in quotes, which tells text cells from number cells.
inline ConvertedWorkbook convertWorkbook(const QString& xlsx, bool quoteText = false) {
    ConvertedWorkbook result;
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));
    // Formulas are recalculated on load, so that a lookup shows what the spreadsheet computes
    // rather than the result stored with it; dates show in the US short format whatever the
    // machine's locale.
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" "
            "oor:op=\"fuse\"><value>en-US</value></prop></item>\n"
            "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
            "oor:op=\"fuse\"><value>0</value></prop></item>\n"
            "</oor:items>\n");
        settings.close();
    }
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString input = work.filePath(QStringLiteral("book.xlsx"));
    if (!QFile::copy(xlsx, input)) {
        result.error = QStringLiteral("no workbook ") + xlsx;
        return result;
    }
    QProcess soffice;
    soffice.setProgram(sofficeProgram());
    soffice.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,%1,true,false,false,false,-1")
             .arg(quoteText ? QStringLiteral("true") : QStringLiteral("false")),
         QStringLiteral("--outdir"), out, input});
    soffice.start();
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0) {
        result.error =
            QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(soffice.readAllStandardError());
        return result;
    }
    result.sheetOrder = workbookSheetOrder(xlsx);
    const QStringList csvs = QDir(out).entryList({QStringLiteral("book-*.csv")}, QDir::Files);
    for (const QString& name : csvs) {
        QFile file(QDir(out).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString sheet = name.mid(5, name.size() - 5 - 4);
        SheetQuotes quotes;
        result.sheets.insert(sheet, parseCsv(QString::fromUtf8(file.readAll()), &quotes));
        result.quotes.insert(sheet, quotes);
    }
    if (result.sheets.isEmpty())
        result.error = QStringLiteral("soffice wrote no sheets: ") +
                       QString::fromLocal8Bit(soffice.readAllStandardOutput());
    return result;
}

// A CSV file as LibreOffice Calc opens it with formula evaluation on (as a user who allows it),
// saved as a workbook: its first sheet's XML (a formula shows as an <f> element) and its values.
struct CsvInCalc {
    QString error;
    QByteArray sheetXml;
    ConvertedWorkbook values;
};

inline CsvInCalc openCsvInCalc(const QString& csv) {
    CsvInCalc result;
    QTemporaryDir work;
    const QString input = work.filePath(QStringLiteral("book.csv"));
    QFile::copy(csv, input);
    QProcess soffice;
    soffice.setProgram(sofficeProgram());
    soffice.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath("profile")).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("--infilter=CSV:44,34,76,1,,1033,false,false,false,false,false,-1,true"),
         QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), work.path(),
         input});
    soffice.start();
    const QString xlsx = work.filePath(QStringLiteral("book.xlsx"));
    if (!soffice.waitForFinished(120000) || !QFile::exists(xlsx)) {
        result.error =
            QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(soffice.readAllStandardError());
        return result;
    }
    result.sheetXml = zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    result.values = convertWorkbook(xlsx);
    return result;
}

} // namespace vanto::test
