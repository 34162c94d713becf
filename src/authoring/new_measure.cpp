#include "authoring/new_measure.h"

#include "export/csv_format.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace vanto {

namespace {

QString upToSemicolon(const QString& text) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? text : text.left(semicolon);
}

double numberOr0(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString numberText(double value) {
    return QString::number(value, 'g', 12);
}

bool linkedOrNotUsed(const WizardTechnology& technology) {
    return technology.linked || technology.id == kTechnologyNotUsed;
}

QString flag(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

const WizardTechnology& SuggestionBaseline(const NewMeasureDefinition& definition) {
    return definition.preExisting.scaleValue != QLatin1String("0") ? definition.preExisting
                                                                   : definition.codeStandard;
}

QString SuggestedMeasureId(const NewMeasureDefinition& d) {
    return d.sector + QLatin1Char('-') + d.useCategory + QLatin1Char('-') + d.useSubCategory +
           QLatin1Char('_') + upToSemicolon(SuggestionBaseline(d).id) + QLatin1Char('_') +
           upToSemicolon(d.measure.id);
}

QString SuggestedDescription(const NewMeasureDefinition& d) {
    return upToSemicolon(SuggestionBaseline(d).description) + QStringLiteral(" ==> ") +
           upToSemicolon(d.measure.description);
}

bool SuggestionLinked(const NewMeasureDefinition& d) {
    return SuggestionBaseline(d).linked && d.measure.linked;
}

std::optional<QString> AcceptedScaleValue(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.trimmed().size() - point - 1 <= 2)
        return text;
    // Hundredths, ties to the even one: 12.345 gives 12.34.
    return QString::number(std::nearbyint(value * 100) / 100, 'f', 2);
}

QString NotANumberMessage(const QString& text) {
    return QStringLiteral("The value entered: \"") + text +
           QStringLiteral("\" is not a number.  Please re-enter.");
}

AboveBaseline AboveBaselineValue(const WizardTechnology& measure, const WizardTechnology& baseline,
                                 BaselineRole role) {
    const double m = numberOr0(measure.scaleValue);
    const double b = numberOr0(baseline.scaleValue);
    if (m == 0.0 || b == 0.0)
        return {QStringLiteral("na"), {}};
    if (baseline.basis == QLatin1String("BaseRatio"))
        return {numberText(m * (b - 1)), {}};
    if (baseline.basis != measure.basis)
        return {QStringLiteral("na"),
                role == BaselineRole::PreExisting
                    ? QStringLiteral("The scale basis for the Measure and Pre-Existing "
                                     "technologies are not compatible.")
                    : QStringLiteral("The scale basis for the Measure and Code/Standard "
                                     "technologies are not compatible.")};
    return {numberText(b - m), {}};
}

QStringList ComputeAboveBaselineValues(NewMeasureDefinition& d) {
    QStringList messages;
    const AboveBaseline pre = AboveBaselineValue(d.measure, d.preExisting, BaselineRole::PreExisting);
    const AboveBaseline code = AboveBaselineValue(d.measure, d.codeStandard, BaselineRole::CodeStandard);
    d.abovePreValue = pre.value;
    d.aboveCodeValue = code.value;
    for (const AboveBaseline& value : {pre, code})
        if (!value.message.isEmpty())
            messages << value.message;
    return messages;
}

std::vector<std::optional<QString>> NewMeasurePositions(const NewMeasureDefinition& d) {
    std::vector<std::optional<QString>> p(kLocalMeasurePositions);
    const auto set = [&p](int position, const QString& value) {
        p[static_cast<std::size_t>(position - 1)] = value;
    };
    const bool allLinked =
        d.measure.linked && linkedOrNotUsed(d.codeStandard) && linkedOrNotUsed(d.preExisting);
    set(1, d.index);
    set(2, d.measureId);
    set(3, d.description);
    set(4, d.majorVersion);
    set(5, d.source);
    set(6, d.modified);
    set(7, QStringLiteral("Proposed New Measure"));
    set(12, d.supportedApplications);
    set(13, d.energyImpactId);
    set(14, d.measureType);
    set(15, d.energyImpactType);
    set(16, d.scaleBasisType);
    set(17, d.aboveCodeValue);
    set(18, d.abovePreValue);
    set(19, QStringLiteral("FALSE"));
    set(20, d.weightGroupId);
    set(21, flag(d.energyImpactType.contains(QLatin1String("DirectIE"))));
    set(22, d.ieTable);
    set(23, flag(allLinked));
    set(24, d.sector);
    set(25, d.pa);
    set(26, d.useCategory);
    set(27, d.useSubCategory);
    set(28, d.techGroup);
    set(29, d.techType);
    set(30, d.measureCostId);
    set(31, d.standardCostId);
    set(32, d.eulId);
    set(33, d.rulId);
    set(34, d.preExisting.description);
    set(35, d.codeStandard.description);
    set(36, d.measure.description);
    set(37, d.preExisting.id);
    set(38, d.codeStandard.id);
    set(39, d.measure.id);
    set(40, d.legacyId);
    set(41, d.qualifierGroup);
    set(56, QStringLiteral("Standard"));
    set(57, QStringLiteral("1/1/2013"));
    set(58, QStringLiteral("1/1/2020"));
    set(59, QStringLiteral("Proposed"));
    set(60, QStringLiteral("Review"));
    set(61, d.comment);
    return p;
}

QString NewMeasureDataLine(const NewMeasureDefinition& definition) {
    QString line;
    for (const std::optional<QString>& value : NewMeasurePositions(definition))
        line += value ? QuoteCSVField(*value) : QStringLiteral(",");
    return line;
}

QStringList NewMeasureCommentLines(const QStringList& measureFields) {
    QString names;
    for (const QString& field : measureFields)
        names += QuoteCSVField(field);
    return {QStringLiteral("! New Measure Definition created using VANTO"), QStringLiteral("! "),
            QStringLiteral("!") + names};
}

void SaveNewMeasure(const QString& fileName, const NewMeasureDefinition& definition,
                    const QStringList& measureFields) {
    const auto failed = [&fileName](const QFileDevice& file) {
        return NewMeasureFileError{QStringLiteral("Cannot write to the file: ") + fileName +
                                   QStringLiteral(": ") + file.errorString()};
    };
    if (QFile::exists(fileName)) {
        QFile file(fileName);
        const QByteArray line = (NewMeasureDataLine(definition) + QStringLiteral("\r\n")).toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() ||
            !file.flush())
            throw failed(file);
        return;
    }
    // A new file appears complete or not at all.
    QSaveFile file(fileName);
    QStringList lines = NewMeasureCommentLines(measureFields);
    lines << NewMeasureDataLine(definition);
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw failed(file);
}

} // namespace vanto
