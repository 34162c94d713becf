#pragma once

#include <QString>
#include <array>

namespace vanto {

// The server-side feature switches of spt."ProgramOptions"; all off until read after a log-in.
struct ProgramOptions {
    bool addMeasure = false;
    bool screenOptionsIM = false;
    bool screenOptionsXM = false;
    bool screenOptionsImp = false;
    bool screenOptionsCom = false;
    bool screenOptionsCost = false;
    bool screenOptionsTT = false;
};

// The option names in the order they are read after a log-in.
inline constexpr std::array<const char*, 7> programOptionNames{
    "AddMeasure",       "ScreenOptionsIM",   "ScreenOptionsXM", "ScreenOptionsImp",
    "ScreenOptionsCom", "ScreenOptionsCost", "ScreenOptionsTT"};

// The flag of ProgramOptions that holds the option of this name; nullptr for an unknown name.
inline bool* programOptionFlag(ProgramOptions& options, const QString& name) {
    std::array<bool*, 7> flags{&options.addMeasure,       &options.screenOptionsIM,
                               &options.screenOptionsXM,  &options.screenOptionsImp,
                               &options.screenOptionsCom, &options.screenOptionsCost,
                               &options.screenOptionsTT};
    for (std::size_t i = 0; i < programOptionNames.size(); ++i) {
        if (name == QLatin1String(programOptionNames[i]))
            return flags[i];
    }
    return nullptr;
}

} // namespace vanto
