// The cost-effectiveness batch over the whole catalog ("Reload All Catalog CEV values", nothing
// stored) against the time psql takes to run the same candidate-loading statements: the catalog,
// measure, qualifier and cost lists, the four look-up tables and every energy-impact statement the
// batch sent, with the same parameters, rows fetched and discarded. The calculation itself should
// cost little beside fetching its inputs: target ratio <= 1.5. The batch loads the next records'
// statements ahead on its extra connections, so it may beat psql sending them one at a time.
// Environment: PGHOST (socket directory), PGPORT; VANTO_BENCH_DB (default exante),
// VANTO_BENCH_RUNS (default 3), VANTO_BENCH_CONNECTIONS (the batch's extra connections, default 4;
// 0: one statement at a time on the main connection). Times are the best of the runs; the two measurements
// alternate within each run.
#include "bench_support.h"
#include "browse/catalog_list.h"
#include "browse/cost_list.h"
#include "browse/measure_list.h"
#include "costeff/cev_values.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "impacts/impact_list_export.h"
#include "ops/cev_list_inputs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace vanto;
using namespace vanto::bench;

struct Statement {
    QString sql;
    QVariantList params;
};

// The shell's inputs, noting every energy-impact statement a load sends.
class RecordingInputs : public CatalogCevInputs {
public:
    RecordingInputs(MeasureList& measures, CostList& costs, const SelectionOptions& options,
                    std::vector<Statement>& statements)
        : CatalogCevInputs(measures, costs, options), m_measures(measures), m_options(options),
          m_statements(statements) {}

    const DataSet* loadEnergyImpacts() override {
        const ImpactStatement s = energyImpactStatement(impactItemFor(m_measures.panel(), m_options).request);
        if (s.outcome == ImpactStatement::Outcome::Ready)
            m_statements.push_back({s.statement.sql(), s.statement.paramValues()});
        return CatalogCevInputs::loadEnergyImpacts();
    }
    // Asked once for each statement the batch loads ahead.
    std::optional<BatchStatement> impactStatement() override {
        std::optional<BatchStatement> s = CatalogCevInputs::impactStatement();
        if (s)
            m_statements.push_back({s->sql, s->params});
        return s;
    }

private:
    MeasureList& m_measures;
    const SelectionOptions& m_options;
    std::vector<Statement>& m_statements;
};

void connect(Connection& c) {
    setUpLocalServer(c, env("VANTO_BENCH_DB", "exante"));
    c.connectToServer();
}

struct BatchRun {
    double seconds = 0;
    int records = 0;
    std::vector<Statement> statements;
};

// The whole batch with fresh lists, as a new session runs it.
BatchRun runBatch(Connection& connection) {
    BatchRun run;
    const auto start = Clock::now();
    SelectionOptions options;
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    CatalogList catalog(services);
    MeasureList measures(services);
    CostList costs(services);
    catalog.load(800);
    RecordingInputs inputs(measures, costs, options, run.statements);
    CevServices cev;
    cev.connection = &connection;
    cev.storeResults = false;
    CevValues values(cev, inputs);
    BatchLoads batch(connection, env("VANTO_BENCH_CONNECTIONS", "4").toInt());
    const CevBatchResult result = RunCevBatch(values, catalog.dataSet(), true, {}, &batch);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.records = static_cast<int>(result.records.size());
    for (const DataSet* loaded :
         {&catalog.dataSet(), &measures.measures(), &measures.qualifiers(), &costs.dataSet(),
          &values.tables().ntg, &values.tables().gsia, &values.tables().eul, &values.tables().profiles})
        run.statements.push_back({loaded->sql(), loaded->params()});
    return run;
}

QString literal(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// The statements as a psql script: those with parameters prepared and executed with them.
QString psqlScript(const std::vector<Statement>& statements) {
    QString script;
    for (const Statement& s : statements) {
        QString sql = s.sql.trimmed();
        while (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        if (s.params.isEmpty()) {
            script += sql + QStringLiteral(";\n");
            continue;
        }
        QStringList args;
        for (const QVariant& p : s.params)
            args << literal(p);
        script += QStringLiteral("PREPARE q AS\n") + sql + QStringLiteral(";\nEXECUTE q(") + args.join(", ") +
                  QStringLiteral(");\nDEALLOCATE q;\n");
    }
    return script;
}

double psqlSeconds(const QString& scriptFile) {
    const auto start = Clock::now();
    const int code = QProcess::execute(
        QStringLiteral("psql"), {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-U", "postgres", "-d",
                                 env("VANTO_BENCH_DB", "exante"), "-o", "/dev/null", "-f", scriptFile});
    if (code != 0) {
        std::fprintf(stderr, "psql failed (%d)\n", code);
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Connection connection;
    connect(connection);
    QTemporaryDir dir;
    const QString scriptFile = dir.filePath("cev-statements.sql");
    const int runs = std::max(1, env("VANTO_BENCH_RUNS", "3").toInt());
    std::vector<double> batchTimes, psqlTimes;
    int records = 0;
    std::size_t statements = 0;
    for (int i = 0; i < runs; ++i) {
        const BatchRun batch = runBatch(connection);
        batchTimes.push_back(batch.seconds);
        records = batch.records;
        statements = batch.statements.size();
        QFile file(scriptFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        file.write(psqlScript(batch.statements).toUtf8());
        file.close();
        psqlTimes.push_back(psqlSeconds(scriptFile));
    }
    const double batch = *std::min_element(batchTimes.begin(), batchTimes.end());
    const double psql = *std::min_element(psqlTimes.begin(), psqlTimes.end());
    std::printf("catalog records: %d, candidate-loading statements: %zu (best of %d runs), %d extra "
                "connections\n",
                records, statements, runs, env("VANTO_BENCH_CONNECTIONS", "4").toInt());
    std::printf("times: psql %.3f s, CEV batch %.3f s\n", psql, batch);
    std::printf("CEV batch ratio vs psql: %.2f (target <= 1.50)\n", batch / psql);
    return 0;
}
