#pragma once

#include <QIcon>

namespace vanto {

// The program's icon at every size rendered into the resources (16 to 256 px).
QIcon programIcon();

} // namespace vanto
