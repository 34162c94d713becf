/*
 * Holds the fixed list of application types and answers questions about it by position. An item
 * number is an index into that list, so the order of the entries ties together the code search,
 * the explanations and the code's colour. Numbers outside the list are accepted and stand for no
 * choice.
 */
#include "model/supported_applications.h"

namespace vanto {

namespace {

// Joins the two paragraphs with a line holding a single space between them.
QString explanation(const char* first, const char* second) {
    return QString::fromUtf8(first) + QStringLiteral("\n \n") + QString::fromUtf8(second);
}

} // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// Reordering the entries changes the item numbers callers hold.
const std::vector<SupportedApplication>& supportedApplications() {
    static const std::vector<SupportedApplication> items{
        {QStringLiteral("ErRul"), QStringLiteral("Early Retirement (RUL only)"),
         explanation(
             "An RUL-only application implies that the measure installed is equivalent to the "
             "code-required or standard replacement technology.  Savings are only applicable to the RUL "
             "period of the pre-existing technology.",
             "Only the measure technology cost is needed for the cost-effectiveness calculation.")},
        {QStringLiteral("ER"), QStringLiteral("Early Retirement"),
         explanation(
             "An Early Retirement application implies a \"dual-baseline\" or an analysis that covers the "
             "RUL period of the pre-existing technology and the (EUL - RUL) period of the measure "
             "technology.",
             "Both the measure technology and code/standard replacement technology costs are needed.")},
        {QStringLiteral("RobNc"), QStringLiteral("Replace on Burnout or New Construction"),
         explanation(
             "In a replace-on-burnout or new construction application, the full EUL period of the measure "
             "technology is applied to the above code/standard replacement energy impacts.",
             "The incremental cost of the measure technology over the code/standard replacement technology "
             "can be specified, or both the measure technology and code/standard replacement can be "
             "specified.")},
        {QStringLiteral("ErRobNc"), QStringLiteral("ER or ROB or NC"),
         explanation(
             "All applications are supported by the measure definition.  The measure may be used in both an "
             "early-retirement, a replace-on-burnout, or a new construction scenario.",
             "Both the measure technology and code/standard replacement technology costs are needed.")},
    };
    return items;
}

// The comparison is exact and case-sensitive: "RobNc" gives 2, "robnc" gives -1.
int supportedApplicationIndex(const QString& code) {
    const auto& items = supportedApplications();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code)
            return static_cast<int>(i);
    return -1;
}

// The range is checked as int before the cast, since -1 as std::size_t would become a huge index.
QString supportedApplicationExplanation(int item) {
    const auto& items = supportedApplications();
    if (item < 0 || item >= static_cast<int>(items.size()))
        return QStringLiteral("Supported applications not specified.");
    return items[static_cast<std::size_t>(item)].explanation;
}

// The colour depends only on whether the two numbers differ, not on their being valid: (2, 0)
// gives "RobNc" in green, (-1, -1) an empty code in grey.
ApplicationCodeLook applicationCodeLook(int chosenItem, int initialItem) {
    const auto& items = supportedApplications();
    const QString code = chosenItem >= 0 && chosenItem < static_cast<int>(items.size())
                             ? items[static_cast<std::size_t>(chosenItem)].code
                             : QString();
    return {code, chosenItem == initialItem ? kUnchangedCodeColor : kChangedCodeColor};
}

} // namespace vanto
