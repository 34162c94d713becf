#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

// The classic sections-and-keys text file. Section and key names are matched without regard to
// case ("LogIn" and "Login" are one section), which QSettings does not do on every platform.
// Order and spelling of the first occurrence are kept when the file is written back.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file; a missing or unreadable file leaves the contents empty.
    bool load();
    // Writes the whole file at once; returns false when it could not be written.
    bool save() const;

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    bool contains(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    // Any non-zero integer reads as true; text that is not a number gives the fallback.
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    int readInt(const QString& section, const QString& key, int fallback) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInt(const QString& section, const QString& key, int value);
    void removeKey(const QString& section, const QString& key);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void parse(const QString& text);
    QString text() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString m_path;
    std::vector<Section> m_sections;
};

} // namespace vanto
