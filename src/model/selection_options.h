#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace vanto {

// The data-selection options: which statuses, measure types, administrators, sources and validity
// period the catalog, measure, cost and impact queries fetch. One set for the whole program.
struct SelectionOptions {
    // Status (StatusOptions)
    bool available = true;
    bool proposed = true;
    bool notAvailable = false;
    bool statusOther = false;

    // Measure types (MeasureOptions)
    bool standard = true;
    bool component = false;
    bool basis = false;
    bool measTypeOther = false;

    // Program administrators (ExAnteOptions); "Oth" for Other
    bool pge = true;
    bool sce = true;
    bool sdg = true;
    bool scg = true;
    bool paOther = true;
    bool allPAs = true; // derived: all five administrators on; see recomputeAllPAs()

    // Sources (ExAnteOptions): Version beginning "TARN" / "ExAnte"
    bool srcTARN = true;
    bool srcNonTARN = true;

    // Validity period (MeasureOptions)
    bool validDates = false;
    QDate startDate{2013, 1, 1};
    QDate endDate{2025, 12, 31};
    bool validThru = false;

    // Impacts (ImpactOptions)
    bool allVintages = false;
    bool allHVAC = false;

    // Not stored: makes the next closing write default options.
    bool showEverything = false;

    void recomputeAllPAs() { allPAs = pge && sce && sdg && scg && paOther; }
};

// The user's short date format, always with a four-digit year so that a date read back is the one
// that was written (a two-digit year would turn 2025 into 1925).
QString shortDateFormat(const QLocale& locale = QLocale());
QString formatShortDate(const QDate& date);
// Reads the short date format, also with a two-digit year, and ISO 8601; invalid when neither fits.
QDate parseShortDate(const QString& text);

// The validity-period text shown with the catalog.
QString validityPeriodText(const SelectionOptions& options);

} // namespace vanto
