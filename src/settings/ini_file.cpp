/*
 * Holds an INI file in memory as ordered sections of ordered key and value pairs, with names
 * compared regardless of case. load() fills the sections through parse(), the read and write
 * methods work on that memory alone, and save() writes it all back through text(). Changes are
 * therefore lost unless save() is called. Values are stored as strings, the typed methods
 * converting on the way. Comment lines are not stored, so a load followed by a save drops them.
 */
#include "settings/ini_file.h"

#include "settings/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace vanto {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Applies to whole lines only. A semicolon inside a value belongs to it, as in
// "Server0=db1,db2;browse=standby".
bool isComment(const QString& line) {
    return line.startsWith(';') || line.startsWith('#');
}

// A value that would not read back as written (blanks at either end, a line break, or quotes
// around it) is written in double quotes, as the classic readers strip them, with backslash,
// carriage return and line feed escaped, so that it cannot end its line and start another key.
bool needsQuotes(const QString& value) {
    // A lone quote character may stay bare, because unquoted() strips quotes only from two
    // characters or more.
    return value != value.trimmed() || value.contains('\n') || value.contains('\r') ||
           (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'));
}

QString quoted(const QString& value) {
    QString escaped = value;
    // Backslashes must be doubled first. Done last, this would also double the backslash of a
    // fresh \n, which would then read back as a backslash and the letter n instead of a line feed.
    escaped.replace('\\', QStringLiteral("\\\\"));
    escaped.replace('\n', QStringLiteral("\\n"));
    escaped.replace('\r', QStringLiteral("\\r"));
    return '"' + escaped + '"';
}

// Undoes quoted(); a value without quotes at both ends is returned as it is, backslashes included.
// Unknown escapes and a backslash at the very end are copied literally.
QString unquoted(const QString& value) {
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QString text;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar next = i + 1 < inner.size() ? inner[i + 1] : QChar();
        if (inner[i] == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            text += next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : next;
            // Skips the second character of the pair, so that an escaped backslash followed by n
            // is not taken for a line feed.
            ++i;
        } else {
            text += inner[i];
        }
    }
    return text;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load() {
    // Cleared before the file is opened: after a failed load the object is empty and reads return
    // their fallbacks.
    m_sections.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    parse(in.readAll());
    return true;
}

void IniFile::parse(const QString& text) {
    m_sections.clear();
    QString current;
    bool inSection = false;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            inSection = true;
            // Creates the section even if no key follows, so an empty one survives a save. A
            // repeated heading continues the section already there.
            sectionFor(current);
            continue;
        }
        // Splits at the first "=", so a value may contain more of them. Lines without a key,
        // without "=" or ahead of the first heading are ignored; of a repeated key the last value
        // wins.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && inSection)
            writeString(current, line.left(eq).trimmed(), unquoted(line.mid(eq + 1).trimmed()));
    }
}

QString IniFile::text() const {
    QString out;
    for (const Section& s : m_sections) {
        out += '[' + s.name + "]\n";
        for (const Entry& e : s.entries)
            out += e.key + '=' + (needsQuotes(e.value) ? quoted(e.value) : e.value) + '\n';
        out += '\n';
    }
    return out;
}

bool IniFile::save() const {
    QSaveFile file(m_path);
    if (!openForSaving(file, QIODevice::Text))
        return false;
    return writeFully(file, text().toUtf8()) && commitFully(file);
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

// Finds or creates the section. The reference points into m_sections and is invalid once another
// section is added.
IniFile::Section& IniFile::sectionFor(const QString& name) {
    for (Section& s : m_sections) {
        if (sameName(s.name, name))
            return s;
    }
    m_sections.push_back({name, {}});
    return m_sections.back();
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr)
        return nullptr;
    for (const Entry& e : s->entries) {
        if (sameName(e.key, key))
            return &e;
    }
    return nullptr;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
    const Entry* e = findEntry(section, key);
    // The fallback stands in for a missing key only; a key with an empty value returns the empty
    // string.
    return e ? e->value : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const {
    const Entry* e = findEntry(section, key);
    if (e == nullptr)
        return fallback;
    bool ok = false;
    const long long n = e->value.toLongLong(&ok);
    // Only whole numbers count: "0" is false, "1" or "2" is true, and a word such as "true" gives
    // the fallback.
    return ok ? n != 0 : fallback;
}

int IniFile::readInt(const QString& section, const QString& key, int fallback) const {
    const Entry* e = findEntry(section, key);
    if (e == nullptr)
        return fallback;
    bool ok = false;
    const int n = e->value.toInt(&ok);
    // Text that is no number, or one beyond the range of int, gives the fallback.
    return ok ? n : fallback;
}

// Overwrites in place, keeping the key's position and its first spelling; new keys go to the end
// of the section.
void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section& s = sectionFor(section);
    for (Entry& e : s.entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    s.entries.push_back({key, value});
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

// Leaves the section in place even when its last key goes, and does nothing if section or key is
// unknown.
void IniFile::removeKey(const QString& section, const QString& key) {
    for (Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        std::erase_if(s.entries, [&](const Entry& e) { return sameName(e.key, key); });
    }
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries)
            names << e.key;
    }
    return names;
}

} // namespace vanto
