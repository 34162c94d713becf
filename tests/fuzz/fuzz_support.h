// What the fuzz targets share: a failed property aborts (libFuzzer keeps the input), and the input
// is cut into pieces at a separator byte so that one input gives many values.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void require(bool holds, const char* target, const std::string& what) {
    if (!holds) {
        std::fprintf(stderr, "%s: %s\n", target, what.c_str());
        std::abort();
    }
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next byte, 0 past the end.
    std::uint8_t byte() { return atEnd() ? 0 : static_cast<std::uint8_t>(m_bytes[m_pos++]); }
    // The text up to the next separator byte 0x1F (or the end), as UTF-8.
    QString piece() {
        const qsizetype end = m_bytes.indexOf('\x1f', m_pos);
        const qsizetype stop = end < 0 ? m_bytes.size() : end;
        const QString text = QString::fromUtf8(m_bytes.mid(m_pos, stop - m_pos));
        m_pos = end < 0 ? m_bytes.size() : end + 1;
        return text;
    }
    QString rest() {
        const QString text = QString::fromUtf8(m_bytes.mid(m_pos));
        m_pos = m_bytes.size();
        return text;
    }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// The user's locale, chosen by the input: the formats of dates and numbers differ between them.
inline void useLocale(std::uint8_t choice) {
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::English, QLocale::UnitedKingdom),
                                      QLocale(QLocale::French, QLocale::France)};
    QLocale::setDefault(locales[choice % std::size(locales)]);
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace fuzz
