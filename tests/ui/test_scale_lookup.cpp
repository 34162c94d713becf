// The scale-value look-up against the demo technologies.
#include "db/connection.h"
#include "model/scale_lookup.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

char* toString(const TechScaleBasis& b) {
    return QTest::toString("(" + b.basis + ", " + b.value + ")");
}

} // namespace

namespace QTest {
template <> char* toString(const TechScaleBasis& b) {
    return ::toString(b);
}
} // namespace QTest

class ScaleLookupTest : public QObject {
    Q_OBJECT

    Connection db;

    void connectDemo() { test::connectAsPublic(db); }

    // Each technology with its scale basis type and value and its type's EUL code, read here
    // without the program's statements.
    struct Expected {
        QString name;
        TechScaleBasis basis;
        QString eulCode;
    };
    std::vector<Expected> expected() {
        std::vector<Expected> rows;
        db.stream("SELECT t.\"Name\", "
                  "max(p.\"ParamVal\") FILTER (WHERE d.\"Code\" = 'Scale_Basis_Type'), "
                  "max(p.\"ParamVal\") FILTER (WHERE d.\"Code\" = 'Scale_Basis_Value'), tt.\"defEULCode\" "
                  "FROM tech.\"Technology\" t JOIN tech.\"TechType\" tt ON tt.\"Index\" = t.\"TypeID\" "
                  "LEFT JOIN tech.\"TechID2Param\" p ON p.\"TechID\" = t.\"Index\" "
                  "LEFT JOIN tech.\"ParamDefn\" d ON d.\"ID\" = p.\"ParamID\" GROUP BY 1, 4 ORDER BY 1",
                  {}, [&rows](const ResultRow& r) {
                      rows.push_back({r.text(0), {r.text(1), r.text(2)}, r.text(3)});
                      return true;
                  });
        return rows;
    }

    double scaleValue(const char* tech) { return GetTechScaleBasis(db, tech).value.toDouble(); }

    // A measure of LED case lighting: 8 ft open case against a 4 ft one (code) and a T12 (pre-existing).
    static TechScaleLookupInput input(const QString& enImpType, const QString& basis) {
        TechScaleLookupInput in;
        in.techBased = true;
        in.measTechId = "CaseLED-8ft-Open";
        in.baseTechId = "CaseT12-5ft";
        in.stdTechId = "CaseLED-4ft-Open";
        in.enImpType = enImpType;
        in.scaleBasis = basis;
        in.preTechIdField = in.baseTechId;
        in.stdTechIdField = in.stdTechId;
        return in;
    }

    static const TechScaleBasis& na() {
        static const TechScaleBasis value{"na", "na"};
        return value;
    }

private Q_SLOTS:
    void init() {
        connectDemo();
        if (db.queryValue("SELECT count(*) FROM tech.\"Technology\"").toLongLong() == 0)
            QSKIP("no demo technologies");
    }

    void scaleBasisOfEveryTechnologyMatchesItsParameters() {
        const auto rows = expected();
        QVERIFY(!rows.empty());
        int withValues = 0;
        for (const Expected& row : rows) {
            QCOMPARE(GetTechScaleBasis(db, row.name), row.basis);
            withValues += row.basis.value.isEmpty() ? 0 : 1;
        }
        QVERIFY(withValues > 10);
    }

    void techTypeFieldOfEveryTechnologyMatchesItsType() {
        for (const Expected& row : expected())
            QCOMPARE(GetTechTypeField(db, row.name, "defEULCode"), row.eulCode);
    }

    void unknownTechnologyGivesEmptyTexts() {
        QCOMPARE(GetTechScaleBasis(db, "no such technology"), TechScaleBasis{});
        QCOMPARE(GetTechTypeField(db, "no such technology", "defEULCode"), QString());
        // A name is a parameter, never part of the statement.
        QCOMPARE(GetTechTypeField(db, "x' OR '1'='1", "defEULCode"), QString());
    }

    void databaseErrorsGiveUnknown() {
        QCOMPARE(GetTechTypeField(db, "CaseLED-5ft-Door", "NoSuchColumn"), kUnknownTechValue);
        // The connection is still usable after the failed statement.
        QCOMPARE(GetTechTypeField(db, "CaseLED-5ft-Door", "defEULCode"), QString("Refg-CaseLtg"));
        db.disconnectFromServer();
        QCOMPARE(GetTechScaleBasis(db, "CaseLED-5ft-Door"),
                 (TechScaleBasis{kUnknownTechValue, kUnknownTechValue}));
        QCOMPARE(GetTechTypeField(db, "CaseLED-5ft-Door", "defEULCode"), kUnknownTechValue);
    }

    void lookUpDoesNothingUnlessTechnologyBased() {
        TechScaleLookupInput in = input("Scale", "Delta");
        in.techBased = false;
        QVERIFY(!btnLookUpTechValsClick(db, in).has_value());
    }

    void impactTypeWithoutScaleFillsOnlyTheEulCodes() {
        const auto lookup = btnLookUpTechValsClick(db, input("Deemed", "BaseRatio"));
        QVERIFY(lookup.has_value());
        QCOMPARE(lookup->msrEulCode, GetTechTypeField(db, "CaseLED-8ft-Open", "defEULCode"));
        QCOMPARE(lookup->preRulCode, GetTechTypeField(db, "CaseT12-5ft", "defEULCode"));
        QVERIFY(!lookup->msrEulCode.isEmpty());
        QCOMPARE(lookup->measure, na());
        QCOMPARE(lookup->preExisting, na());
        QCOMPARE(lookup->codeStd, na());
        QCOMPARE(lookup->factors.codeStd, 0.0);
        QCOMPARE(lookup->factors.preExisting, 0.0);
        QCOMPARE(lookup->codeStdText, QString("0.00"));
    }

    void factorsFollowTheScaleBasis() {
        const double m = scaleValue("CaseLED-8ft-Open");
        const double code = scaleValue("CaseLED-4ft-Open");
        const double pre = scaleValue("CaseT12-5ft");
        QVERIFY(m != code);
        const struct {
            const char* basis;
            double codeStd;
            double preExisting;
        } cases[] = {
            {"BaseRatio", m * (code - 1), m * (pre - 1)},
            {"Delta", code - m, pre - m},
            {"Other", -1, -1},
        };
        for (const auto& c : cases) {
            const auto lookup = btnLookUpTechValsClick(db, input("Scale-Tech", c.basis));
            QVERIFY(lookup.has_value());
            QCOMPARE(lookup->measure, GetTechScaleBasis(db, "CaseLED-8ft-Open"));
            QCOMPARE(lookup->codeStd, GetTechScaleBasis(db, "CaseLED-4ft-Open"));
            QCOMPARE(lookup->factors.codeStd, c.codeStd);
            QCOMPARE(lookup->factors.preExisting, c.preExisting);
            QCOMPARE(lookup->codeStdText, scaleFactorText(c.codeStd));
        }
    }

    void notApplicableBaselineShowsNaAndGivesZero() {
        TechScaleLookupInput in = input("Scale", "Delta");
        in.preTechIdField = "na";
        const auto lookup = btnLookUpTechValsClick(db, in);
        QVERIFY(lookup.has_value());
        QCOMPARE(lookup->preExisting, na());
        QCOMPARE(lookup->factors.preExisting, 0.0);
        QCOMPARE(lookup->preText, QString("0.00"));
        QVERIFY(lookup->factors.codeStd != 0);
    }

    void unknownValuesGiveZeroFactors() {
        const TechScaleLookupInput in = input("Scale", "BaseRatio");
        db.disconnectFromServer();
        const auto lookup = btnLookUpTechValsClick(db, in);
        QVERIFY(lookup.has_value());
        QCOMPARE(lookup->msrEulCode, kUnknownTechValue);
        QCOMPARE(lookup->codeStd, (TechScaleBasis{kUnknownTechValue, kUnknownTechValue}));
        QCOMPARE(lookup->factors.codeStd, 0.0);
        QCOMPARE(lookup->factors.preExisting, 0.0);
    }
};

QTEST_MAIN(ScaleLookupTest)
#include "test_scale_lookup.moc"
