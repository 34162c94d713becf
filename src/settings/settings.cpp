#include "settings/settings.h"

#include "settings/password_store.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace vanto {

namespace {

const QString secUser = QStringLiteral("User");
const QString secLogIn = QStringLiteral("LogIn");
const QString secOptions = QStringLiteral("Options");
const QString secScreen = QStringLiteral("ScreenOptions");
const QString secColors = QStringLiteral("Colors");
const QString secMeasure = QStringLiteral("MeasureOptions");
const QString secStatus = QStringLiteral("StatusOptions");
const QString secExAnte = QStringLiteral("ExAnteOptions");
const QString secImpact = QStringLiteral("ImpactOptions");
const QString secPlacement = QStringLiteral("Placement");
const QString secDeveloper = QStringLiteral("Developer");

// The nine custom-tab flags that are stored, with their keys.
struct CustomKey {
    MainTab tab;
    const char* key;
};
constexpr CustomKey customKeys[] = {
    {MainTab::Intro, "CustomIntro"},
    {MainTab::Classification, "CustomClass"},
    {MainTab::Implementations, "CustomImplement"},
    {MainTab::TechnologyCosts, "CustomCost"},
    {MainTab::Technologies, "CustomTech"},
    {MainTab::SupportTables, "CustomSupport"},
    {MainTab::InterMeasureWeights, "CustomIMWeight"},
    {MainTab::CrossMeasureWeights, "CustomXMWeight"},
    {MainTab::Comments, "CustomComment"},
};

struct ColorKey {
    unsigned ColorScheme::*field;
    const char* key;
};
constexpr ColorKey colorKeys[] = {
    {&ColorScheme::lightBackground, "LightBackground"},
    {&ColorScheme::darkBackground, "DarkBackground"},
    {&ColorScheme::topMenu, "TopMenu"},
    {&ColorScheme::topMenuBP, "TopMenuBP"},
    {&ColorScheme::applicabilityFields, "ApplicabilityFields"},
    {&ColorScheme::classificationFields, "ClassificationFields"},
    {&ColorScheme::reviewRecords, "ReviewRecords"},
    {&ColorScheme::excludeRecords, "ExcludeRecords"},
};

struct BoolKey {
    const QString* section;
    const char* key;
    bool SelectionOptions::*field;
};
const BoolKey measureTypeKeys[] = {
    {&secMeasure, "Standard", &SelectionOptions::standard},
    {&secMeasure, "Component", &SelectionOptions::component},
    {&secMeasure, "Basis", &SelectionOptions::basis},
    {&secMeasure, "Other", &SelectionOptions::measTypeOther},
    {&secMeasure, "ValidDates", &SelectionOptions::validDates},
};
const BoolKey laterOptionKeys[] = {
    {&secMeasure, "ValidThru", &SelectionOptions::validThru},
    {&secStatus, "Available", &SelectionOptions::available},
    {&secStatus, "Proposed", &SelectionOptions::proposed},
    {&secStatus, "NotAvailable", &SelectionOptions::notAvailable},
    {&secStatus, "Other", &SelectionOptions::statusOther},
    {&secExAnte, "PGE", &SelectionOptions::pge},
    {&secExAnte, "SCE", &SelectionOptions::sce},
    {&secExAnte, "SDG", &SelectionOptions::sdg},
    {&secExAnte, "SCG", &SelectionOptions::scg},
    {&secExAnte, "Other", &SelectionOptions::paOther},
    {&secExAnte, "Src_TARN", &SelectionOptions::srcTARN},
    {&secExAnte, "Src_NonTARN", &SelectionOptions::srcNonTARN},
    {&secImpact, "AllVintages", &SelectionOptions::allVintages},
    {&secImpact, "AllHVAC", &SelectionOptions::allHVAC},
};

QString userDataFolder() {
#if defined(Q_OS_WIN)
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return roaming;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QDate readDate(const IniFile& ini, const QString& section, const QString& key, const QDate& fallback) {
    const QDate date = parseShortDate(ini.readString(section, key));
    return date.isValid() ? date : fallback;
}

void writeDate(IniFile& ini, const QString& section, const QString& key, const QDate& date) {
    ini.writeString(section, key, formatShortDate(date));
}

unsigned readColor(const IniFile& ini, const QString& key, unsigned fallback) {
    const int number = ini.readInt(secColors, key, -1);
    return number < 0 ? fallback : argbFromColorNumber(number);
}

WindowPlacement readPlacement(const IniFile& ini, const QString& prefix, const WindowPlacement& fallback) {
    return {ini.readInt(secPlacement, prefix + "Top", fallback.top),
            ini.readInt(secPlacement, prefix + "Left", fallback.left),
            ini.readInt(secPlacement, prefix + "Width", fallback.width),
            ini.readInt(secPlacement, prefix + "Height", fallback.height)};
}

void writePlacement(IniFile& ini, const QString& prefix, const WindowPlacement& p) {
    ini.writeInt(secPlacement, prefix + "Top", p.top);
    ini.writeInt(secPlacement, prefix + "Left", p.left);
    ini.writeInt(secPlacement, prefix + "Width", p.width);
    ini.writeInt(secPlacement, prefix + "Height", p.height);
}

void readBools(const IniFile& ini, SelectionOptions& o, const auto& keys) {
    for (const BoolKey& k : keys)
        o.*k.field = ini.readBool(*k.section, k.key, o.*k.field);
}

void writeBools(IniFile& ini, const SelectionOptions& o, const auto& keys) {
    for (const BoolKey& k : keys)
        ini.writeBool(*k.section, k.key, o.*k.field);
}

} // namespace

int readTimeOut(const IniFile& ini, const QString& key, int fallback) {
    const int seconds = ini.readInt(secOptions, key, fallback);
    return seconds >= 1 && seconds <= maxTimeOutSeconds ? seconds : fallback;
}

int readBatchConnections(const IniFile& ini, int fallback) {
    const int connections = ini.readInt(secOptions, QStringLiteral("BatchConnections"), fallback);
    return connections >= 0 && connections <= BatchLoads::kMostConnections ? connections : fallback;
}

namespace {

FontSize readFontSize(const IniFile& ini) {
    const QString key = QStringLiteral("DefaultFontSize");
    const QString& section = ini.contains(fontSizeSection, key) ? fontSizeSection : fontSizeOldSection;
    return fontSizeFromText(ini.readString(section, key, "Medium"));
}

// A key written empty is an end date left blank: no end.
QDate readEndDate(const IniFile& ini, const QDate& fallback) {
    const QString& key = ini.contains(secMeasure, endDateKey) ? endDateKey : endDateOldKey;
    if (ini.contains(secMeasure, key) && ini.readString(secMeasure, key).trimmed().isEmpty())
        return {};
    return readDate(ini, secMeasure, key, fallback);
}

void readUserAndLogIn(const IniFile& ini, Settings& s, const SettingsDefaults& defaults,
                      PasswordStore& store) {
    s.lastVisit = readDate(ini, secUser, "LastVisit", QDate::currentDate());
    s.desiredUserStatus = ini.readInt(secUser, "DesiredUserStatus", s.desiredUserStatus);
    s.defaultIOU = ini.readString(secUser, "DefaultIOU", s.defaultIOU);
    s.user = ini.readString(secLogIn, "User", s.user);
    s.password = ini.contains(secLogIn, "Password") ? store.reveal(ini.readString(secLogIn, "Password"))
                                                    : defaults.publicPassword;
    s.requireSSL = ini.readBool(secLogIn, "RequireSSL", s.requireSSL);
    s.database = ini.readString(secLogIn, "Database", s.database);
    s.dbComment = ini.readString(secLogIn, "dbComment", s.dbComment);
    s.dbDescription = ini.readString(secLogIn, "dbDescription", s.dbDescription);
    s.latestDBIvisited = ini.readInt(secLogIn, "LatestDBIvisited", s.latestDBIvisited);
    s.lastVantoVersion = ini.readString(secLogIn, "LastVANTOversion", s.lastVantoVersion);
    s.hostIndex = ini.readInt(secLogIn, "HostIndex", s.hostIndex);
    s.vantoOkay = ini.readBool(secLogIn, "VANTOokay", s.vantoOkay);
    s.firstStart = !ini.contains(secLogIn, "VANTOokay");
}

void readScreen(const IniFile& ini, Settings& s) {
    s.startUpTechID = ini.readString(secOptions, "StartUpTechID", s.startUpTechID);
    s.downLoadDir = ini.readString(secOptions, "DownLoadDir", s.downLoadDir);
    s.statementTimeout = readTimeOut(ini, "StatementTimeout", s.statementTimeout);
    s.lockTimeout = readTimeOut(ini, "LockTimeout", s.lockTimeout);
    s.openSavedWorkbooks = ini.readBool(secOptions, "OpenSavedWorkbooks", s.openSavedWorkbooks);
    s.batchConnections = readBatchConnections(ini, s.batchConnections);
    s.screenOption = tabModeFromText(ini.readString(secScreen, "ScreenOption", "Standard"));
    for (const CustomKey& k : customKeys)
        s.customTabs[k.tab] = ini.readBool(secScreen, k.key, s.customTabs[k.tab]);
    s.enPanelImpacts = ini.readBool(secScreen, "EnPanelImpacts", s.enPanelImpacts);
    s.enPanelApplic = ini.readBool(secScreen, "EnPanelApplic", s.enPanelApplic);
    s.enPanelOther = ini.readBool(secScreen, "EnPanelOther", s.enPanelOther);
    s.fontSize = readFontSize(ini);
    for (const ColorKey& k : colorKeys)
        s.colors.*k.field = readColor(ini, k.key, s.colors.*k.field);
}

void writeUserAndLogIn(IniFile& ini, const Settings& s, bool rememberPassword, PasswordStore& store) {
    writeDate(ini, secUser, "LastVisit", QDate::currentDate());
    ini.writeString(secUser, "DefaultIOU", s.defaultIOU);
    ini.writeString(secLogIn, "User", s.user);
    ini.writeString(secLogIn, "Password",
                    rememberPassword ? store.protect(s.password) : QStringLiteral("none"));
    ini.writeBool(secLogIn, "RequireSSL", s.requireSSL);
    ini.writeString(secLogIn, "Database", s.database);
    ini.writeString(secLogIn, "dbComment", s.dbComment);
    ini.writeString(secLogIn, "dbDescription", s.dbDescription);
    ini.writeInt(secLogIn, "LatestDBIvisited", s.latestDBIvisited);
    ini.writeString(secLogIn, "LastVANTOversion", programVersion);
    ini.writeInt(secLogIn, "HostIndex", s.hostIndex);
    ini.writeBool(secLogIn, "VANTOokay", true);
}

void writeScreen(IniFile& ini, const Settings& s) {
    ini.writeString(secOptions, "StartUpTechID", s.startUpTechID);
    ini.writeString(secOptions, "DownLoadDir", s.downLoadDir);
    ini.writeInt(secOptions, "StatementTimeout", s.statementTimeout);
    ini.writeInt(secOptions, "LockTimeout", s.lockTimeout);
    ini.writeBool(secOptions, "OpenSavedWorkbooks", s.openSavedWorkbooks);
    ini.writeInt(secOptions, "BatchConnections", s.batchConnections);
    ini.writeString(secScreen, "ScreenOption", tabModeText(s.screenOption));
    for (const CustomKey& k : customKeys)
        ini.writeBool(secScreen, k.key, s.customTabs[k.tab]);
    ini.writeBool(secScreen, "EnPanelImpacts", s.enPanelImpacts);
    ini.writeBool(secScreen, "EnPanelApplic", s.enPanelApplic);
    ini.writeBool(secScreen, "EnPanelOther", s.enPanelOther);
    ini.writeString(fontSizeSection, "DefaultFontSize", fontSizeText(s.fontSize));
    ini.removeKey(fontSizeOldSection, "DefaultFontSize");
    for (const ColorKey& k : colorKeys)
        ini.writeInt(secColors, k.key, colorNumberFromArgb(s.colors.*k.field));
}

void writeSelection(IniFile& ini, const SelectionOptions& o) {
    writeBools(ini, o, measureTypeKeys);
    writeDate(ini, secMeasure, "StartDate", o.startDate);
    writeDate(ini, secMeasure, endDateKey, o.endDate);
    ini.removeKey(secMeasure, endDateOldKey);
    writeBools(ini, o, laterOptionKeys);
}

} // namespace

void readSelectionOptions(const IniFile& ini, SelectionOptions& o) {
    readBools(ini, o, measureTypeKeys);
    o.startDate = readDate(ini, secMeasure, "StartDate", o.startDate);
    o.endDate = readEndDate(ini, o.endDate);
    readBools(ini, o, laterOptionKeys);
    o.recomputeAllPAs();
}

SettingsFile::SettingsFile(QString folder) : m_folder(std::move(folder)) {}

QString SettingsFile::defaultFolder() {
    const QString overridden = qEnvironmentVariable("VANTO_SETTINGS_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QDir(userDataFolder()).filePath("VANTO_2.4");
}

QString SettingsFile::filePath() const {
    return QDir(m_folder).filePath("VANTO.ini");
}

QString SettingsFile::layoutFolder(const QString& database) const {
    return QDir(m_folder).filePath(database);
}

Settings SettingsFile::load(const SettingsDefaults& defaults) {
    QDir().mkpath(m_folder);
    m_ini.setPath(filePath());
    m_ini.load();
    PasswordStore store(m_folder, true);
    Settings s;
    readUserAndLogIn(m_ini, s, defaults, store);
    readScreen(m_ini, s);
    readSelectionOptions(m_ini, s.selection);
    s.mainWindow = readPlacement(m_ini, "", defaults.mainWindow);
    s.ceWindow = readPlacement(m_ini, "CE_", s.mainWindow);
    s.maxImpForEA = m_ini.readInt(secDeveloper, "MaxImpForEA", s.maxImpForEA);
    s.maxImpForCEV = m_ini.readInt(secDeveloper, "MaxImpForCEV", s.maxImpForCEV);
    m_ini.writeBool(secLogIn, "VANTOokay", false);
    m_ini.save();
    return s;
}

void resetToShowEverythingDefaults(Settings& s) {
    s.fontSize = FontSize::Medium;
    s.screenOption = TabMode::Standard;
    SelectionOptions& o = s.selection;
    o.standard = true;
    o.component = o.basis = o.measTypeOther = false;
    o.pge = o.sce = o.sdg = o.scg = o.paOther = true;
    o.srcTARN = o.srcNonTARN = true;
    o.available = o.proposed = true;
    o.notAvailable = o.statusOther = false;
    o.allVintages = o.allHVAC = false;
    o.recomputeAllPAs();
}

bool SettingsFile::save(const Settings& current, bool rememberPassword, bool showEverything) {
    Settings s = current;
    if (showEverything)
        resetToShowEverythingDefaults(s);
    QDir().mkpath(m_folder);
    m_ini.setPath(filePath());
    PasswordStore store(m_folder, true);
    writeUserAndLogIn(m_ini, s, rememberPassword, store);
    writeScreen(m_ini, s);
    writeSelection(m_ini, s.selection);
    writePlacement(m_ini, "", s.mainWindow);
    writePlacement(m_ini, "CE_", s.ceWindow);
    m_ini.writeInt(secDeveloper, "MaxImpForEA", s.maxImpForEA);
    m_ini.writeInt(secDeveloper, "MaxImpForCEV", s.maxImpForCEV);
    return m_ini.save();
}

WindowPlacement fittedToArea(const WindowPlacement& placement, const QRect& area, const QMargins& frame,
                             const QSize& minimum) {
    const QRect room = area.marginsRemoved(frame);
    WindowPlacement p = placement;
    p.width = std::max(std::min(p.width, room.width()), minimum.width());
    p.height = std::max(std::min(p.height, room.height()), minimum.height());
    // Left and top last, so that a window larger than the area keeps its title bar on the screen.
    p.left = std::max(std::min(p.left, room.left() + room.width() - p.width), room.left());
    p.top = std::max(std::min(p.top, room.top() + room.height() - p.height), room.top());
    return p;
}

} // namespace vanto
