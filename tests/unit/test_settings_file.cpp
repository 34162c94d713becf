/*
 * Checks how settings travel between memory and disk. IniFile turns text into sections and keys,
 * PasswordStore seals and reveals the password, and SettingsFile uses the ini format to load and
 * save a whole Settings value. Many tests save through one SettingsFile and read back through a
 * new one or a plain IniFile, so what they see comes from the disk. In save, the second argument
 * decides whether the password is kept, and the third, when true, stores default options in place
 * of the current ones. Loading is not read-only: it clears the clean-close flag in the file.
 */
#include "settings/ini_file.h"
#include "settings/password_store.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns a string. After a failed open the result is empty.
QString readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// The folder must exist already, since QFile does not create one. A failed ASSERT leaves only this
// helper; the calling test runs on.
void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The first value is the password used when the file has none. The second is the window placement
// as top, left, width and height, so top is 40 and left is 50.
SettingsDefaults testDefaults() {
    return {"public-secret", {40, 50, 1000, 700}};
}

} // namespace

TEST(IniFile, SectionAndKeyNamesMatchWithoutRegardToCase) {
    IniFile ini;
    // The section appears as both LogIn and Login. The two are merged under the first spelling,
    // and HostIndex joins the keys that came before it.
    ini.parse("[LogIn]\nUser=alice\nVANTOokay=1\n[Login]\nHostIndex=2\n[colors]\ntopmenu=5\n");
    EXPECT_EQ(ini.readString("login", "USER"), "alice");
    EXPECT_EQ(ini.readInt("LOGIN", "hostindex", 0), 2);
    EXPECT_TRUE(ini.readBool("Login", "vantookay", false));
    EXPECT_EQ(ini.readInt("Colors", "TopMenu", 0), 5);
    EXPECT_EQ(ini.sections(), QStringList({"LogIn", "colors"}));
    // Writing under another spelling replaces the value in place: the key keeps its first
    // spelling, User, and its position in the list.
    ini.writeString("LOGIN", "user", "bob");
    EXPECT_EQ(ini.keys("LogIn"), QStringList({"User", "VANTOokay", "HostIndex"}));
    EXPECT_EQ(ini.readString("LogIn", "User"), "bob");
}

TEST(IniFile, BooleansAndIntegersReadAsTheClassicFormatDoes) {
    IniFile ini;
    // A boolean is read as an integer, and whatever is not zero counts as true, so -7 is true.
    // Blanks around a value are dropped, which makes " 12 " read as 12.
    ini.parse("[S]\na=0\nb=1\nc=-7\nd=yes\ne= 12 \n; comment=1\n");
    EXPECT_FALSE(ini.readBool("S", "a", true));
    EXPECT_TRUE(ini.readBool("S", "b", false));
    EXPECT_TRUE(ini.readBool("S", "c", false));
    EXPECT_FALSE(ini.readBool("S", "d", false)) << "text that is no number gives the default";
    EXPECT_EQ(ini.readInt("S", "e", 0), 12);
    EXPECT_FALSE(ini.contains("S", "; comment"));
    EXPECT_EQ(ini.readInt("S", "missing", 42), 42);
}

// Values the program writes (folders, user names, labels from the database) read back as written,
// and a line break inside one cannot end its line and add a key of its own.
TEST(IniFile, EveryWrittenValueReadsBackAsWrittenAndStaysOnItsLine) {
    struct Case {
        QString value;
        QString line; // as it stands in the file
    };
    // Quotes are added only where the plain form would not survive: blanks at the ends, a value
    // already in quotes, or a line break. A plain Windows path keeps its single backslashes. Once
    // a line break forces escapes, backslashes are doubled too; otherwise the backslash and n in
    // the sixth value would read back as a line break.
    const Case cases[] = {
        {"/home/ann/exports", "DownLoadDir=/home/ann/exports"},
        {"C:\\Users\\ann\\new", "DownLoadDir=C:\\Users\\ann\\new"},
        {" my exports ", "DownLoadDir=\" my exports \""},
        {"\"quoted\"", "DownLoadDir=\"\"quoted\"\""},
        {"a\nUser=mallory", "DownLoadDir=\"a\\nUser=mallory\""},
        {"C:\\n\r", "DownLoadDir=\"C:\\\\n\\r\""},
        {"", "DownLoadDir="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        IniFile ini;
        ini.parse("[LogIn]\nUser=ann\n");
        ini.writeString("Options", "DownLoadDir", c.value);
        const QString text = ini.text();
        // The text is split into lines and compared with the whole line, so extra characters
        // before or after the value would be noticed.
        EXPECT_TRUE(text.split('\n').contains(c.line)) << text.toStdString();
        IniFile again;
        again.parse(text);
        EXPECT_EQ(again.readString("Options", "DownLoadDir"), c.value);
        // For the value that holds a line break and User=mallory, this and the key list below show
        // that no second key came out of it.
        EXPECT_EQ(again.readString("LogIn", "User"), "ann");
        EXPECT_EQ(again.keys("Options"), QStringList{"DownLoadDir"});
    }
}

TEST(IniFile, AValueInQuotesFromAnotherProgramReadsWithoutThem) {
    IniFile ini;
    // One surrounding pair of quotes is removed and the blanks inside it are kept. The backslash
    // before d stays as it is. The last value is one character that is both first and last, so it
    // must not be taken for an opening and a closing quote.
    ini.parse("[Options]\nDownLoadDir=\"  D:\\data \"\nStartUpTechID=\"19\"\nDefaultIOU=\"\n");
    EXPECT_EQ(ini.readString("Options", "DownLoadDir"), "  D:\\data ");
    EXPECT_EQ(ini.readString("Options", "StartUpTechID"), "19");
    EXPECT_EQ(ini.readString("Options", "DefaultIOU"), "\"") << "a lone quote is no pair";
}

// Gives each test a settings folder whose parent does not exist yet either. Tests that put a file
// there by hand have to call mkpath first.
class SettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString folder() const { return tmp.filePath("deep/VANTO_2.4"); }
};

TEST_F(SettingsFileTest, FirstStartCreatesTheFolderGivesDefaultsAndWritesTheFlagFalse) {
    SettingsFile file(folder());
    const Settings s = file.load(testDefaults());
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_FALSE(s.vantoOkay);
    EXPECT_EQ(s.lastVantoVersion, "2.1.0");
    EXPECT_EQ(s.user, "rezavavev");
    EXPECT_EQ(s.password, "public-secret");
    EXPECT_TRUE(s.openSavedWorkbooks);
    EXPECT_EQ(s.database, "exante");
    EXPECT_EQ(s.desiredUserStatus, 99);
    EXPECT_EQ(s.startUpTechID, "19");
    EXPECT_EQ(s.selection.startDate, QDate(2013, 1, 1));
    EXPECT_EQ(s.selection.endDate, QDate(2025, 12, 31));
    EXPECT_EQ(s.colors, ColorScheme::defaults());
    EXPECT_EQ(s.mainWindow, (WindowPlacement{40, 50, 1000, 700}));
    // Only one placement is passed in with the defaults, and both windows start from it.
    EXPECT_EQ(s.ceWindow, s.mainWindow);
    EXPECT_EQ(s.maxImpForEA, 50);
    EXPECT_EQ(s.maxImpForCEV, 200);
    // No save has been called, so whatever is in the file now was written by load itself.
    IniFile written(file.filePath());
    ASSERT_TRUE(written.load());
    EXPECT_EQ(written.readString("Login", "VANTOokay"), "0");
}

TEST_F(SettingsFileTest, AStartAfterACleanCloseWritesTheFlagFalseAtOnce) {
    {
        SettingsFile file(folder());
        Settings s = file.load(testDefaults());
        ASSERT_TRUE(file.save(s, true, false));
    }
    // Building a SettingsFile just for its path does not touch the flag; load does. The state
    // after the close must therefore be read through IniFile before the next load.
    IniFile closed(SettingsFile(folder()).filePath());
    ASSERT_TRUE(closed.load());
    EXPECT_EQ(closed.readString("LogIn", "VANTOokay"), "1");
    EXPECT_EQ(closed.readString("LogIn", "LastVANTOversion"), "2.4.7");

    // load returns the flag as it found it and then writes 0. Swapping the two steps would make
    // each start look like one after a crash.
    SettingsFile again(folder());
    EXPECT_TRUE(again.load(testDefaults()).vantoOkay) << "the flag read is the one of the last close";
    IniFile crashed(again.filePath());
    ASSERT_TRUE(crashed.load());
    EXPECT_EQ(crashed.readString("LogIn", "VANTOokay"), "0") << "a crash from here on leaves it false";
}

TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
    Settings s;
    s.defaultIOU = "SCE";
    s.user = "reviewer7";
    // Holds a blank and the characters that the ini format uses for comments, keys and sections.
    s.password = "p@ss word;=[x]";
    s.requireSSL = true;
    s.database = "currentbp";
    s.dbComment = "Preliminary Ex Ante Review data";
    s.dbDescription = "Current Non-Official, Preliminary Review Ex Ante data";
    s.latestDBIvisited = 3;
    s.hostIndex = 2;
    s.startUpTechID = "42";
    s.downLoadDir = "/tmp/exports dir";
    s.openSavedWorkbooks = false;
    s.batchConnections = 7;
    s.screenOption = TabMode::Custom;
    // Each flag is inverted so that a value left at its default would show up. forceFixed may
    // change the result, so the comparison after loading uses the flags as they stand after that
    // call.
    for (bool& f : s.customTabs.flags)
        f = !f;
    s.customTabs.forceFixed();
    s.enPanelImpacts = false;
    s.enPanelApplic = true;
    s.enPanelOther = true;
    s.fontSize = FontSize::Large;
    s.colors.topMenu = 0xFF123456;
    s.colors.excludeRecords = 0xFFABCDEF;
    SelectionOptions& o = s.selection;
    o.available = false;
    o.proposed = false;
    o.notAvailable = true;
    o.statusOther = true;
    o.standard = false;
    o.component = true;
    o.basis = true;
    o.measTypeOther = true;
    o.pge = false;
    o.sdg = false;
    o.srcTARN = false;
    o.validDates = true;
    o.startDate = QDate(2016, 3, 4);
    o.endDate = QDate(2019, 11, 30);
    o.validThru = true;
    o.allVintages = true;
    o.allHVAC = true;
    s.mainWindow = {11, 22, 900, 650};
    s.ceWindow = {33, 44, 500, 400};
    s.maxImpForEA = 7;
    s.maxImpForCEV = 9;

    SettingsFile file(folder());
    file.load(testDefaults());
    ASSERT_TRUE(file.save(s, true, false));
    const Settings r = SettingsFile(folder()).load(testDefaults());

    // lastVisit is not assigned above, and neither is lastVantoVersion; they must come back as
    // today's date and the program's own version.
    EXPECT_EQ(r.lastVisit, QDate::currentDate());
    EXPECT_EQ(r.defaultIOU, "SCE");
    EXPECT_EQ(r.user, "reviewer7");
    EXPECT_EQ(r.password, "p@ss word;=[x]");
    EXPECT_TRUE(r.requireSSL);
    EXPECT_EQ(r.database, "currentbp");
    EXPECT_EQ(r.dbComment, s.dbComment);
    EXPECT_EQ(r.dbDescription, s.dbDescription);
    EXPECT_EQ(r.batchConnections, 7);
    EXPECT_EQ(r.latestDBIvisited, 3);
    EXPECT_EQ(r.lastVantoVersion, "2.4.7");
    EXPECT_EQ(r.hostIndex, 2);
    EXPECT_TRUE(r.vantoOkay);
    EXPECT_EQ(r.startUpTechID, "42");
    EXPECT_EQ(r.downLoadDir, "/tmp/exports dir");
    EXPECT_FALSE(r.openSavedWorkbooks);
    EXPECT_EQ(r.screenOption, TabMode::Custom);
    EXPECT_EQ(r.customTabs.flags, s.customTabs.flags);
    EXPECT_FALSE(r.enPanelImpacts);
    EXPECT_TRUE(r.enPanelApplic);
    EXPECT_TRUE(r.enPanelOther);
    EXPECT_EQ(r.fontSize, FontSize::Large);
    EXPECT_EQ(r.colors, s.colors);
    const SelectionOptions& ro = r.selection;
    EXPECT_FALSE(ro.available);
    EXPECT_FALSE(ro.proposed);
    EXPECT_TRUE(ro.notAvailable);
    EXPECT_TRUE(ro.statusOther);
    EXPECT_FALSE(ro.standard);
    EXPECT_TRUE(ro.component);
    EXPECT_TRUE(ro.basis);
    EXPECT_TRUE(ro.measTypeOther);
    EXPECT_FALSE(ro.pge);
    // sce was left alone while pge and sdg were switched off, so it shows that the three are
    // stored separately. allPAs was not assigned either and must come back false when some of them
    // are off.
    EXPECT_TRUE(ro.sce);
    EXPECT_FALSE(ro.sdg);
    EXPECT_FALSE(ro.allPAs);
    EXPECT_FALSE(ro.srcTARN);
    EXPECT_TRUE(ro.srcNonTARN);
    EXPECT_TRUE(ro.validDates);
    EXPECT_EQ(ro.startDate, QDate(2016, 3, 4));
    EXPECT_EQ(ro.endDate, QDate(2019, 11, 30));
    EXPECT_TRUE(ro.validThru);
    EXPECT_TRUE(ro.allVintages);
    EXPECT_TRUE(ro.allHVAC);
    EXPECT_EQ(r.mainWindow, s.mainWindow);
    EXPECT_EQ(r.ceWindow, s.ceWindow);
    EXPECT_EQ(r.maxImpForEA, 7);
    EXPECT_EQ(r.maxImpForCEV, 9);
}

TEST_F(SettingsFileTest, DesiredUserStatusIsReadButNeverWritten) {
    QDir().mkpath(folder());
    // The lower-case names also check that keys typed by hand are found whatever their case.
    writeFile(SettingsFile(folder()).filePath(), "[user]\ndesireduserstatus=1\n");
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    EXPECT_EQ(s.desiredUserStatus, 1);
    // The value in memory now differs from the file. A save that wrote the key would store 3, and
    // the next load would show it.
    s.desiredUserStatus = 3;
    ASSERT_TRUE(file.save(s, false, false));
    EXPECT_EQ(SettingsFile(folder()).load(testDefaults()).desiredUserStatus, 1)
        << "the hand-set value is kept";
    // A second folder without a hand-set value covers the other half: the default of 99 held in
    // memory must not create the key.
    QTemporaryDir fresh;
    SettingsFile other(fresh.filePath("VANTO_2.4"));
    Settings d = other.load(testDefaults());
    ASSERT_TRUE(other.save(d, false, false));
    IniFile ini(other.filePath());
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.contains("User", "DesiredUserStatus"));
}

TEST_F(SettingsFileTest, ColoursAreStoredWithRedInTheLowByte) {
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    // In memory a colour is alpha, red, green, blue from the high byte down. In the file red and
    // blue change places and alpha is dropped, so 0xFF0000FF is stored as 0xFF0000.
    s.colors.topMenu = 0xFF0000FF; // pure blue
    ASSERT_TRUE(file.save(s, false, false));
    IniFile ini(file.filePath());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readInt("Colors", "TopMenu", 0), 0xFF0000);
    // 16578548 is 0xFCF7F4, which in this byte order means red 0xF4, green 0xF7 and blue 0xFC.
    EXPECT_EQ(ini.readInt("Colors", "LightBackground", 0), 16578548);
}

TEST_F(SettingsFileTest, UnparsableDatesAndMissingKeysGiveTheDefaults) {
    QDir().mkpath(folder());
    // There is no month 31, so the end date is as unreadable as the words in the other two dates.
    // ValidDates is a good key between bad ones and must still be read.
    writeFile(
        SettingsFile(folder()).filePath(),
        "[measureoptions]\nStartDate=not a date\nEndDate=31/31/2020\nValidDates=1\n[user]\nLastVisit=x\n");
    const Settings s = SettingsFile(folder()).load(testDefaults());
    EXPECT_EQ(s.selection.startDate, QDate(2013, 1, 1));
    EXPECT_EQ(s.selection.endDate, QDate(2025, 12, 31));
    EXPECT_EQ(s.lastVisit, QDate::currentDate());
    EXPECT_TRUE(s.selection.validDates);
}

TEST_F(SettingsFileTest, BatchConnectionsOutsideZeroToSixteenGiveTheDefaultFour) {
    // Values out of range are not moved to the nearest limit: 17 gives 4, not 16, and -1 gives 4,
    // not 0. Zero is a valid setting and is kept.
    const std::pair<const char*, int> cases[] = {{"", 4},   {"0", 0},  {"1", 1},   {"16", 16},
                                                 {"17", 4}, {"-1", 4}, {"many", 4}};
    QDir().mkpath(folder());
    for (const auto& [value, expected] : cases) {
        // An empty value in the table stands for a file without the key. The file is rewritten for
        // each case because the load before it has changed it.
        writeFile(SettingsFile(folder()).filePath(),
                  *value ? QStringLiteral("[Options]\nBatchConnections=%1\n").arg(QLatin1String(value))
                         : QString());
        EXPECT_EQ(SettingsFile(folder()).load(testDefaults()).batchConnections, expected) << value;
    }
}

TEST_F(SettingsFileTest, ABlankEndDateIsWrittenEmptyAndReadBackBlank) {
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    // A null date is a setting of its own here. The key has to be present and empty, because a
    // missing EndDate would load as 2025-12-31 and the blank would be lost.
    s.selection.endDate = QDate();
    ASSERT_TRUE(file.save(s, false, false));
    IniFile ini(file.filePath());
    ASSERT_TRUE(ini.load());
    EXPECT_TRUE(ini.contains("MeasureOptions", "EndDate"));
    EXPECT_EQ(ini.readString("MeasureOptions", "EndDate"), "");
    EXPECT_FALSE(SettingsFile(folder()).load(testDefaults()).selection.endDate.isValid());
}

TEST_F(SettingsFileTest, OlderSpellingsOfFontSizeAndEndDateAreReadAndReplaced) {
    QDir().mkpath(folder());
    // The date is formatted by the program's own function, so that load can parse it under
    // whatever locale the test runs.
    const QString end = formatShortDate(QDate(2018, 6, 30));
    writeFile(SettingsFile(folder()).filePath(),
              "[Options]\nDefaultFontSize=Small\n[MeasureOptions]\nExpiryDate=" + end + "\n");
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    EXPECT_EQ(s.fontSize, FontSize::Small);
    EXPECT_EQ(s.selection.endDate, QDate(2018, 6, 30));

    // Both values are changed before saving. If load still took the old keys, it would return
    // Small and 2018-06-30 at the end of the test.
    s.fontSize = FontSize::Large;
    s.selection.endDate = QDate(2019, 1, 31);
    ASSERT_TRUE(file.save(s, false, false));
    IniFile ini(file.filePath());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("ScreenOptions", "DefaultFontSize"), "Large");
    // The save must remove the old keys as well as write the new ones, or the file would hold two
    // answers for one setting.
    EXPECT_FALSE(ini.contains("Options", "DefaultFontSize"));
    EXPECT_EQ(parseShortDate(ini.readString("MeasureOptions", "EndDate")), QDate(2019, 1, 31));
    EXPECT_FALSE(ini.contains("MeasureOptions", "ExpiryDate"));
    const Settings r = SettingsFile(folder()).load(testDefaults());
    EXPECT_EQ(r.fontSize, FontSize::Large);
    EXPECT_EQ(r.selection.endDate, QDate(2019, 1, 31));
}

TEST_F(SettingsFileTest, ThePasswordNeverAppearsInClearText) {
    const QString secret = "Very$ecret-Passw0rd";
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    s.password = secret;
    ASSERT_TRUE(file.save(s, true, false));
    const QString text = readAll(file.filePath());
    EXPECT_FALSE(text.contains(secret));
    EXPECT_FALSE(text.contains("public-secret"));
    // The marker in front of the sealed text is how a stored password is told apart from clear
    // text.
    EXPECT_TRUE(text.contains("Password={sealed1}")) << qPrintable(text);
    EXPECT_EQ(SettingsFile(folder()).load(testDefaults()).password, secret);
    const QFileInfo key(QDir(folder()).filePath("vanto.key"));
    ASSERT_TRUE(key.exists());
    // The mask keeps only the group and other bits; the result must be empty, so only the owner
    // may read or write the key file.
    EXPECT_EQ(key.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SettingsFileTest, AClearTextPasswordFromAnOlderFileIsWrittenBackProtected) {
    QDir().mkpath(folder());
    // A password without the marker is taken as it stands, which lets an older file load. The next
    // save that keeps the password replaces it with the sealed form.
    writeFile(SettingsFile(folder()).filePath(), "[LogIn]\nPassword=oldClearText\n");
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    EXPECT_EQ(s.password, "oldClearText");
    ASSERT_TRUE(file.save(s, true, false));
    EXPECT_FALSE(readAll(file.filePath()).contains("oldClearText"));
    EXPECT_EQ(SettingsFile(folder()).load(testDefaults()).password, "oldClearText");
}

TEST_F(SettingsFileTest, ANotRememberedPasswordIsWrittenAsNone) {
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    s.password = "typed";
    // The second argument is false, so the typed password must not reach the file even though it
    // is still in memory.
    ASSERT_TRUE(file.save(s, false, false));
    IniFile ini(file.filePath());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("LogIn", "Password"), "none");
    s.password = "none";
    ASSERT_TRUE(file.save(s, true, false));
    // Loading again into the same object has to replace what it held, or the value from the first
    // save would be checked twice.
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("LogIn", "Password"), "none") << "\"none\" is never protected";
    EXPECT_EQ(SettingsFile(folder()).load(testDefaults()).password, "none");
}

TEST_F(SettingsFileTest, AClosingAfterShowEverythingWritesDefaultOptions) {
    SettingsFile file(folder());
    Settings s = file.load(testDefaults());
    // These values are set away from the defaults, so the checks after loading tell a reset from a
    // plain save.
    s.fontSize = FontSize::Small;
    s.screenOption = TabMode::All;
    s.selection.component = s.selection.basis = s.selection.measTypeOther = true;
    s.selection.notAvailable = s.selection.statusOther = true;
    s.selection.pge = false;
    s.selection.srcNonTARN = false;
    s.selection.allVintages = s.selection.allHVAC = true;
    s.selection.validDates = true;
    ASSERT_TRUE(file.save(s, true, true));
    const Settings r = SettingsFile(folder()).load(testDefaults());
    EXPECT_EQ(r.fontSize, FontSize::Medium);
    EXPECT_EQ(r.screenOption, TabMode::Standard);
    EXPECT_TRUE(r.selection.standard);
    EXPECT_FALSE(r.selection.component || r.selection.basis || r.selection.measTypeOther);
    EXPECT_TRUE(r.selection.available && r.selection.proposed);
    EXPECT_FALSE(r.selection.notAvailable || r.selection.statusOther);
    EXPECT_TRUE(r.selection.allPAs && r.selection.srcTARN && r.selection.srcNonTARN);
    EXPECT_FALSE(r.selection.allVintages || r.selection.allHVAC);
    EXPECT_TRUE(r.selection.validDates) << "the validity filter is not among the reset values";
}

TEST(PasswordStore, ProtectedFormsAreToldApartFromClearText) {
    QTemporaryDir tmp;
    PasswordStore store(tmp.path(), false);
    // Sealing the same text twice gives different results, so sealed values cannot be compared
    // with each other; only reveal shows whether they hold the same password.
    const QString sealed = store.protect("abc");
    EXPECT_TRUE(PasswordStore::isProtected(sealed));
    EXPECT_NE(store.protect("abc"), sealed) << "a fresh nonce every time";
    EXPECT_EQ(store.reveal(sealed), "abc");
    EXPECT_FALSE(PasswordStore::isProtected("abc"));
    // Clear text passes through reveal unchanged, and "none" passes through protect unchanged.
    // Callers can therefore use both without checking the form first.
    EXPECT_EQ(store.reveal("abc"), "abc");
    EXPECT_EQ(store.protect("none"), "none");
}

TEST(PasswordStore, AValueSealedWithAnotherKeyOrDamagedGivesNone) {
    QTemporaryDir a;
    QTemporaryDir b;
    const QString sealed = PasswordStore(a.path(), false).protect("abc");
    // Each folder has its own key, so a settings file copied without its key file loses the
    // password. The answer is then "none", not an error or garbled text.
    EXPECT_EQ(PasswordStore(b.path(), false).reveal(sealed), "none");
    QString damaged = sealed;
    const qsizetype middle = damaged.size() / 2;
    // The replacement depends on the character found, so it always differs from it: an A becomes
    // Q, and any other character becomes A.
    damaged[middle] = damaged[middle] == 'A' ? 'Q' : 'A';
    EXPECT_EQ(PasswordStore(a.path(), false).reveal(damaged), "none");
}

// Placements from the file are fitted whole onto the screen's available area (here 0,0 to 1600x1000
// below a 40-pixel panel), no smaller than the window's minimum of 640x480; with a frame, the frame
// must fit too.
TEST(WindowPlacementOnScreen, FittedWholeOntoTheAvailableAreaAndToSaneSizes) {
    const QRect available(0, 40, 1600, 960);
    const QSize minimum(640, 480);
    // An axis that runs over the far edge is pulled back by the window's size. With 800x600 the
    // greatest top is 1000 - 600 = 400 and the greatest left is 1600 - 800 = 800, as in the second
    // case. Sizes of 10 and -5 are raised to 640 and 480.
    const struct {
        const char* name;
        QMargins frame;
        WindowPlacement saved; // top, left, width, height
        WindowPlacement shown;
    } cases[] = {
        {"fits", {}, {100, 200, 800, 600}, {100, 200, 800, 600}},
        {"off to the right and below", {}, {5000, 9000, 800, 600}, {400, 800, 800, 600}},
        {"off to the left and above", {}, {-3000, -500, 800, 600}, {40, 0, 800, 600}},
        {"huge", {}, {0, 0, 2147483647, 2147483647}, {40, 0, 1600, 960}},
        {"too small", {}, {100, 100, 10, -5}, {100, 100, 640, 480}},
        {"partly off", {}, {900, 1200, 800, 600}, {400, 800, 800, 600}},
        {"framed, fits", {4, 26, 4, 4}, {100, 200, 800, 600}, {100, 200, 800, 600}},
        {"framed, huge", {4, 26, 4, 4}, {0, 0, 2147483647, 2147483647}, {66, 4, 1592, 930}},
    };
    // The placement excludes the frame. In the last case the margins leave 1600 - 4 - 4 = 1592 by
    // 960 - 26 - 4 = 930, starting at top 40 + 26 = 66 and left 4. Sizes must be limited before
    // margins are added, because 2147483647 is the largest 32-bit int and the sum would overflow.
    for (const auto& c : cases)
        EXPECT_EQ(fittedToArea(c.saved, available, c.frame, minimum), c.shown) << c.name;
}
