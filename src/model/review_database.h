#pragma once

#include <QLatin1String>
#include <QString>

namespace vanto {

// The review columns and comments are shown on the preliminary review database only.
inline bool showsReviewColumns(const QString& databaseName) {
    return databaseName == QLatin1String("currentbp");
}

} // namespace vanto
