/*
 * Shows and reads dates in the locale's short format with the year widened to four digits, and
 * words the chosen validity period. formatShortDate and parseShortDate share shortDateFormat, so
 * text written by one can be read by the other.
 */
#include "model/selection_options.h"

#include <QLocale>

namespace vanto {

namespace {

QString localeShortFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat);
}

} // namespace

QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy"; the test keeps an existing "yyyy" from being doubled.
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    return format;
}

QString formatShortDate(const QDate& date) {
    return QLocale().toString(date, shortDateFormat());
}

QDate parseShortDate(const QString& text) {
    const QLocale locale;
    const QString trimmed = text.trimmed();
    QDate date = locale.toDate(trimmed, shortDateFormat());
    if (date.isValid())
        return date;
    date = locale.toDate(trimmed, localeShortFormat());
    // Qt reads a two-digit year as 19xx: 24 gives 1924 and becomes 2024, while 60 stays 1960.
    if (date.isValid())
        return date.year() < 1950 ? date.addYears(100) : date;
    // The last attempt; text that fits no format gives an invalid date.
    return QDate::fromString(trimmed, Qt::ISODate);
}

QString validityPeriodText(const SelectionOptions& options) {
    if (!options.validDates)
        return QStringLiteral("(not filtered by StartDate and ExpiryDate)");
    const QString start = formatShortDate(options.startDate);
    const QString end = formatShortDate(options.endDate);
    if (options.validThru)
        return QStringLiteral("valid for entire period: ") + start + " through " + end;
    return QStringLiteral("valid for some period between: ") + start + " and " + end;
}

} // namespace vanto
