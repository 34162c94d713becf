#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vanto {

// The three roles a technology takes in a new scaled measure.
enum class TechnologyRole { Measure, CodeStandard, PreExisting };

// A technology the user picked on the technologies page for the new-measure wizard: the current
// row of the technology list with the type it belongs to. "Case_Applicability" is "none" when the
// type has no such parameter.
struct TechnologyPick {
    TechnologyRole role = TechnologyRole::Measure;
    QString techId;
    QString description; // "Tech Desc"
    QString basis;       // "Scale_Basis_Type"
    QString scaleValue;  // "Scale_Basis_Value"
    QString caseApplicability = QStringLiteral("none");
    QString groupCode;
    QString groupDesc;
    QString typeCode;
    QString typeDesc;
    bool operator==(const TechnologyPick&) const = default;
};

// What the wizard asks of the technologies page: a technology shown by its group, type and name
// (GoToTechnology), and, when `pickAs` is set, that technology then picked in that role.
struct TechnologyShowRequest {
    QString groupDesc;
    QString typeDesc;
    QString techId;
    bool pick = false;
    TechnologyRole pickAs = TechnologyRole::CodeStandard;
};

// While the wizard runs, the technologies it holds are drawn blue in the technology list.
struct WizardTechnologies {
    bool running = false;
    QStringList chosen;
};

} // namespace vanto

Q_DECLARE_METATYPE(vanto::TechnologyPick)
Q_DECLARE_METATYPE(vanto::TechnologyShowRequest)
