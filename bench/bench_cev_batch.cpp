// The cost-effectiveness batch over the whole catalog ("Reload All Catalog CEV values", nothing
// stored) against psql fetching the same inputs: the catalog, measure, qualifier and cost lists,
// the four look-up tables and every energy-impact statement the batch sent, each as a plain
// statement with its parameters written in as literals, rows fetched and discarded. With N extra
// connections the batch is compared with N psql processes at once (the statements dealt out in
// turn), with none (everything on the main connection) with one psql. Both log in with the
// demo's public account and its password. The statements are those of a first, untimed run;
// then paired runs alternate which goes first, and each figure is the median of the per-pair
// ratios. Target: at most 1.0 times parallel psql at 4 connections.
// Environment: PGHOST (socket directory), PGPORT; VANTO_BENCH_DB (default exante),
// VANTO_BENCH_RUNS (pairs, default 5), VANTO_BENCH_CONNECTIONS (default "4").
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
BatchRun runBatch(Connection& connection, int connections) {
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
    BatchLoads batch(connection, connections);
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

// Each statement as psql runs it: the parameters written in as literals.
QStringList psqlStatements(const std::vector<Statement>& statements) {
    QStringList script;
    for (const Statement& s : statements) {
        QString sql = s.sql.trimmed();
        while (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        for (qsizetype i = s.params.size(); i > 0; --i)
            sql.replace(QStringLiteral("$%1").arg(i), literal(s.params[i - 1]));
        script << sql + QStringLiteral(";\n");
    }
    return script;
}

struct Figure {
    int connections = 0;
    QStringList scripts;
    std::vector<double> ratios, ours, psql;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, env("VANTO_BENCH_RUNS", "5").toInt());
    std::vector<Figure> figures(1);
    for (const int n : intList(env("VANTO_BENCH_CONNECTIONS", "4")))
        if (n > 0)
            figures.push_back({n, {}, {}, {}, {}});
    Connection connection;
    int records = 0;
    std::size_t statements = 0;
    try {
        connect(connection);
        Psql psql(env("VANTO_BENCH_DB", "exante"));
        const BatchRun first = runBatch(connection, figures.back().connections);
        records = first.records;
        statements = first.statements.size();
        const QStringList all = psqlStatements(first.statements);
        for (Figure& f : figures)
            f.scripts = psql.writeScripts(dealScripts(all, std::max(1, f.connections)),
                                          QStringLiteral("cev%1").arg(f.connections));
        const QStringList discard{QStringLiteral("-At")};
        for (int i = 0; i < runs; ++i)
            for (std::size_t k = 0; k < figures.size(); ++k) {
                Figure& f = figures[k];
                double ours = 0;
                double theirs = 0;
                if ((i + k) % 2 == 0) {
                    theirs = psql.run(f.scripts, {}, discard);
                    ours = runBatch(connection, f.connections).seconds;
                } else {
                    ours = runBatch(connection, f.connections).seconds;
                    theirs = psql.run(f.scripts, {}, discard);
                }
                f.ours.push_back(ours);
                f.psql.push_back(theirs);
                f.ratios.push_back(ours / theirs);
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
    printLoad();
    std::printf("catalog records: %d, candidate-loading statements: %zu; %d pairs per figure; log-in %s with "
                "a password\n",
                records, statements, runs, qPrintable(connection.userName()));
    bool met = true;
    for (const Figure& f : figures) {
        const double ratio = median(f.ratios);
        std::printf("  %2d connections: CEV batch median %.3f s, psql median %.3f s\n", f.connections,
                    median(f.ours), median(f.psql));
        if (f.connections == 0) {
            std::printf("CEV batch vs psql serial (one connection): median time ratio %.3f\n", ratio);
            continue;
        }
        std::printf("CEV batch vs psql in parallel (%d connections): median time ratio %.3f", f.connections,
                    ratio);
        if (f.connections == 4) {
            std::printf(" (target <= 1.00) %s", ratio <= 1.0 ? "met" : "NOT MET");
            met = met && ratio <= 1.0;
        }
        std::printf("\n");
    }
    return met ? 0 : 1;
}
