// Fuzz target of the settings file reader and of the grid layout files: files the user's folder
// holds, from earlier versions or edited by hand. What is read is written back and read again
// unchanged, and a value the program writes reads back as written.
#include "fuzz_support.h"
#include "settings/grid_layout.h"
#include "settings/ini_file.h"

#include <QTemporaryDir>

namespace {

using namespace vanto;
using fuzz::require;

constexpr const char* kTarget = "settings file";

void requireSameContents(const IniFile& a, const IniFile& b, const QString& text) {
    require(a.sections().size() == b.sections().size(), kTarget,
            "sections differ after a rewrite: " + fuzz::utf8(text));
    for (const QString& section : a.sections()) {
        require(a.keys(section) == b.keys(section), kTarget,
                "keys differ after a rewrite in [" + fuzz::utf8(section) + "]: " + fuzz::utf8(text));
        for (const QString& key : a.keys(section))
            require(a.readString(section, key) == b.readString(section, key), kTarget,
                    "a value differs after a rewrite: " + fuzz::utf8(key));
    }
}

void settingsFile(fuzz::Input& input) {
    // A value as the program writes it (user names, folders, database labels) into a file read
    // from outside.
    const QString value = input.piece();
    const QString text = input.rest();
    IniFile file;
    file.parse(text);
    IniFile again;
    again.parse(file.text());
    requireSameContents(file, again, text);

    file.writeString(QStringLiteral("Options"), QStringLiteral("DownLoadDir"), value);
    IniFile written;
    written.parse(file.text());
    require(written.readString(QStringLiteral("Options"), QStringLiteral("DownLoadDir")) == value, kTarget,
            "a written value reads back as another: \"" + fuzz::utf8(value) + "\" as \"" +
                fuzz::utf8(written.readString(QStringLiteral("Options"), QStringLiteral("DownLoadDir"))) +
                "\"");
    requireSameContents(file, written, text);
}

// A layout file is read, saved and read again to the same columns.
void layoutFile(fuzz::Input& input) {
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dbg_Costs.dat"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "layout file",
                "cannot write the file");
        file.write(input.rest().toUtf8());
    }
    const std::optional<GridLayout> loaded = loadLayoutFile(path);
    if (!loaded)
        return;
    require(saveLayoutFile(path, *loaded), "layout file", "cannot save a layout");
    const std::optional<GridLayout> again = loadLayoutFile(path);
    require(again.has_value(), "layout file", "a saved layout does not load");
    require(*again == *loaded, "layout file", "a saved layout loads as another");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    if (input.byte() % 4 == 3)
        layoutFile(input);
    else
        settingsFile(input);
    return 0;
}
