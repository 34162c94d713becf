#pragma once

#include "db/batch_loads.h"
#include "model/selection_options.h"
#include "settings/ini_file.h"
#include "settings/screen_layout.h"

#include <QDate>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

namespace vanto {

inline const QString programVersion = QStringLiteral(VANTO_VERSION);

struct WindowPlacement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The placement (of the client area) shrunk to the screen's available area and moved onto it, so
// that the whole window, its frame included, can be seen: a placement saved on a larger screen
// opens on this one, never under the task bar. The minimum size wins over an area that is smaller.
WindowPlacement fittedToArea(const WindowPlacement& placement, const QRect& area, const QMargins& frame,
                             const QSize& minimum);

// The per-user state of VANTO.ini, one field per key.
struct Settings {
    // User
    QDate lastVisit = QDate::currentDate();
    int desiredUserStatus = 99; // read only: set by hand in the file, never written
    QString defaultIOU = QStringLiteral("All");

    // LogIn; the password is held in clear text in memory only ("none": not remembered).
    QString user = QStringLiteral("rezavavev");
    QString password;
    bool requireSSL = false;
    QString database = QStringLiteral("exante");
    QString dbComment = QStringLiteral("Current Ex Ante Data");
    QString dbDescription = QStringLiteral("ORKA Ex Ante Data (TARN and Non-TARN)");
    int latestDBIvisited = 1;
    QString lastVantoVersion = QStringLiteral("2.1.0");
    int hostIndex = 0;
    bool vantoOkay = false;
    bool firstStart = false; // the file held no clean-shutdown flag: no earlier run to speak of

    // Options
    QString startUpTechID = QStringLiteral("19");
    QString downLoadDir;
    // How long a statement may run and wait for a lock on the server, in seconds.
    int statementTimeout = 60;
    int lockTimeout = 10;
    // A saved workbook is opened with the desktop's program for it (where a desktop runs).
    bool openSavedWorkbooks = true;
    // Extra connections the batches over the measure list load ahead on; 0: none.
    int batchConnections = BatchLoads::kDefaultConnections;

    // ScreenOptions
    TabMode screenOption = TabMode::Standard;
    CustomTabs customTabs;
    bool enPanelImpacts = true;
    bool enPanelApplic = false;
    bool enPanelOther = false;
    FontSize fontSize = FontSize::Medium;

    ColorScheme colors = ColorScheme::defaults();
    SelectionOptions selection;

    WindowPlacement mainWindow;
    WindowPlacement ceWindow;

    // Developer
    int maxImpForEA = 50;
    int maxImpForCEV = 200;
};

// What the settings fall back to that is not fixed in the program.
struct SettingsDefaults {
    QString publicPassword;     // from the deployment settings
    WindowPlacement mainWindow; // the main window's designed placement
};

// Reads and writes VANTO.ini in the settings folder.
class SettingsFile {
public:
    explicit SettingsFile(QString folder);

    // VANTO_SETTINGS_DIR when set, else the per-user application-data folder and "VANTO_2.4".
    static QString defaultFolder();

    const QString& folder() const { return m_folder; }
    QString filePath() const;
    // The folder of the saved grid layouts of one database.
    QString layoutFolder(const QString& database) const;

    // Creates the folder, reads every key in the order of the file's table, then writes
    // VANTOokay=0 at once so that a run that never closes leaves it false.
    Settings load(const SettingsDefaults& defaults);
    // Writes every key at closing; the password only when remembered, VANTOokay=1 and this version.
    bool save(const Settings& settings, bool rememberPassword, bool showEverything);

private:
    QString m_folder;
    IniFile m_ini;
};

// The data-selection options of the settings file over those given: the program and vanto-cli
// read them alike.
void readSelectionOptions(const IniFile& ini, SelectionOptions& options);

// The key spellings used for the two settings older versions read and wrote under different names.
inline const QString fontSizeSection = QStringLiteral("ScreenOptions");
inline const QString fontSizeOldSection = QStringLiteral("Options");
inline const QString endDateKey = QStringLiteral("EndDate");
inline const QString endDateOldKey = QStringLiteral("ExpiryDate");

// A time-out of the Options section ("StatementTimeout", "LockTimeout") in seconds; a value that is
// missing or outside 1 .. maxTimeOutSeconds gives fallback.
inline constexpr int maxTimeOutSeconds = 3600;
int readTimeOut(const IniFile& ini, const QString& key, int fallback);
// "BatchConnections" of the Options section; a value outside 0 .. BatchLoads::kMostConnections
// gives fallback.
int readBatchConnections(const IniFile& ini, int fallback);

// The options that a closing after "Show Everything" writes instead of the current ones.
void resetToShowEverythingDefaults(Settings& settings);

} // namespace vanto
