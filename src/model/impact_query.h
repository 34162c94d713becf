#pragma once

#include "db/batch_loads.h"
#include "model/selection_options.h"
#include "model/statement_text.h"

#include <QString>
#include <QStringList>

namespace vanto {

// What LoadEnergyImpacts takes from the measure panel: the impact set to fetch and how to
// shape it.
struct ImpactRequest {
    QString measureID;
    QString qualifier;      // a qualifier containing "_OS" selects the "_OS" scaled variant
    QString energyImpactID; // EnergyImpactID of the rows
    QString version;        // Version of the rows (the qualifier version)
    QString measurePA;      // a PA code, or "All" / "Any"
    QString enImpCalcType;  // "Standard", "CrossMeasWtd", "Scaled", "DirectIE", "ScaledDirectIE"
    QString ieTableName;    // table of schema ie, for the interactive-effects types
    QString impScaleBasis;
    QString measScaleValue; // the measure technology's scale value as shown (the "_OS" variant)
    double preScale = 0;    // above pre-existing scale factor
    double codeScale = 0;   // above code/standard scale factor
    SelectionOptions options;
};

// The PA condition of the impact statements.
struct ImpactPAFilter {
    bool on = false;
    QString list; // "($3,'Any')" or "('Any','PGE','SDG')"
};

// A measure PA other than "All" and "Any" gives (PA, 'Any'), the PA as the next parameter of
// statement; otherwise, unless all five PA options are set, 'Any' followed by each of PGE, SCE,
// SDG, SCG that is set -- no condition when none of those four is.
ImpactPAFilter impactPAFilter(const ImpactRequest& request, StatementText& statement);

struct ImpactStatement {
    enum class Outcome {
        Ready,       // statement holds the query
        NoImpactID,  // nothing to fetch; the impact table stays closed
        UnknownType, // error holds "Energy Impact Calculation Type not recognized: " + type
    };
    Outcome outcome = Outcome::Ready;
    StatementText statement;
    QString error;
    // The "_OS" variant could not compute its totals; the statement runs with 0 for both.
    QString warning;
    QString busyMessage;
    QString resultType; // "Result Type" shown on the impacts tab
};

// The query of LoadEnergyImpacts for the request's calculation type; progressPrefix goes in
// front of the busy message of batch loads. Every statement returns impactResultColumns().
ImpactStatement energyImpactStatement(const ImpactRequest& request, const QString& progressPrefix = {});

// The message a user is shown for the statement: its error for an unknown calculation type, else
// its warning (empty when there is none).
QString noticeOf(const ImpactStatement& statement);

// What a batch loads ahead for the statement: nothing unless it is ready to run.
std::optional<BatchStatement> batchStatementOf(const ImpactStatement& statement);

// The 32 columns of every impact statement, in order.
const QStringList& impactResultColumns();

// The "_OS" variant needs the technology scale-value look-up first when the measure scale
// value is not a number.
bool usesOSVariant(const ImpactRequest& request);
bool osNeedsScaleLookup(const ImpactRequest& request);

// A scale factor as a SQL literal: fixed notation, 8 decimals, 12 significant digits, period.
QString scaleLiteral(double factor);

} // namespace vanto
