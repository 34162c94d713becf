#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

// The supported application types of a measure: the radio group "Supported Applications" of
// the new-measure wizard and the measure field "SAT:".
struct SupportedApplication {
    QString code;
    QString caption;
    QString explanation; // two lines separated by a line holding one space
};

// Items 0-3: ErRul, ER, RobNc, ErRobNc.
const std::vector<SupportedApplication>& supportedApplications();

// The item of a code, -1 for none.
int supportedApplicationIndex(const QString& code);

// The explanation of an item; "Supported applications not specified." for -1 or any other.
QString supportedApplicationExplanation(int item);

inline const QString kChangeApplicationsPrompt =
    QStringLiteral("Changing the Supported Applications may also require additional technology and cost data "
                   "to be added to this measure definition.");

// The wizard field "Supported Applications: ": the chosen item's code, in grey while it is the
// item the measure started with, else in green (colours 0xAARRGGBB).
struct ApplicationCodeLook {
    QString code;
    unsigned color = 0;
};
inline constexpr unsigned kUnchangedCodeColor = 0xFF808080;
inline constexpr unsigned kChangedCodeColor = 0xFF008000;
ApplicationCodeLook applicationCodeLook(int chosenItem, int initialItem);

// Whether a change of the chosen item needs the confirmation prompt (OK, Cancel); Cancel
// restores the initial item.
inline bool applicationChangeNeedsPrompt(int chosenItem, int initialItem) {
    return chosenItem != initialItem;
}

} // namespace vanto
