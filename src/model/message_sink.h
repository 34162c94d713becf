#pragma once

#include <QString>
#include <functional>

namespace vanto {

// Reports a message to the user; pages show it through the prompter.
using MessageSink = std::function<void(const QString&)>;

} // namespace vanto
