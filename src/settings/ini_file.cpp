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

bool isComment(const QString& line) {
    return line.startsWith(';') || line.startsWith('#');
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load() {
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
            sectionFor(current);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && inSection)
            writeString(current, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

QString IniFile::text() const {
    QString out;
    for (const Section& s : m_sections) {
        out += '[' + s.name + "]\n";
        for (const Entry& e : s.entries)
            out += e.key + '=' + e.value + '\n';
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
    return e ? e->value : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const {
    const Entry* e = findEntry(section, key);
    if (e == nullptr)
        return fallback;
    bool ok = false;
    const long long n = e->value.toLongLong(&ok);
    return ok ? n != 0 : fallback;
}

int IniFile::readInt(const QString& section, const QString& key, int fallback) const {
    const Entry* e = findEntry(section, key);
    if (e == nullptr)
        return fallback;
    bool ok = false;
    const int n = e->value.toInt(&ok);
    return ok ? n : fallback;
}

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
