#include "export/csv_file.h"

namespace vanto {

namespace {

// Large enough that writes are few, small enough that memory stays flat.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

} // namespace

CsvOutputFile::CsvOutputFile(const QString& fileName, bool append) : m_file(fileName) {
    m_created = !(append && m_file.exists());
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Unbuffered | (m_created ? QIODevice::Truncate : QIODevice::Append);
    if (!m_file.open(mode))
        fail(m_created ? QStringLiteral("Cannot create the file ")
                       : QStringLiteral("Cannot append to the file "));
    m_buffer.reserve(kBlockSize + kBlockSize / 4);
}

CsvOutputFile::~CsvOutputFile() {
    if (!m_file.isOpen())
        return;
    m_file.write(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
    m_file.close();
}

void CsvOutputFile::endLine() {
    m_buffer += "\r\n";
    if (m_buffer.size() >= kBlockSize)
        writeBuffer();
}

void CsvOutputFile::writeLine(std::string_view line) {
    m_buffer.append(line);
    endLine();
}

void CsvOutputFile::close() {
    if (!m_file.isOpen())
        return;
    writeBuffer();
    m_file.close();
}

void CsvOutputFile::writeBuffer() {
    const auto size = static_cast<qint64>(m_buffer.size());
    if (size > 0 && m_file.write(m_buffer.data(), size) != size) {
        m_buffer.clear();
        fail(QStringLiteral("Cannot write to the file "));
    }
    m_buffer.clear();
}

void CsvOutputFile::fail(const QString& what) {
    const QString reason = m_file.errorString();
    m_file.close();
    throw CsvWriteError((what + m_file.fileName() + QStringLiteral(": ") + reason).toStdString());
}

} // namespace vanto
