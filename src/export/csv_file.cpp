/*
 * Gathers export text in memory and passes it on in blocks, either to a temporary file that later
 * replaces the target or straight to a target that cannot be replaced. The constructor settles
 * which of the two applies, and the later steps follow that choice. Output is complete only after
 * close(); each failure goes through fail(), which cancels the replacement before it throws.
 */
#include "export/csv_file.h"

#include "settings/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vanto {

namespace {

// Large enough that writes are few, small enough that memory stays flat.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

} // namespace

CsvOutputFile::CsvOutputFile(const QString& fileName, bool append) : m_fileName(fileName) {
    const QFileInfo target(fileName);
    m_created = !(append && target.exists());
    m_replaces = !target.exists() || target.isFile();
    if (m_replaces)
        m_file = std::make_unique<QSaveFile>(fileName);
    else
        m_file = std::make_unique<QFile>(fileName);
    // A replacement file starts empty even for an append, because QSaveFile does not accept Append
    // and copyExisting() supplies the old contents. Unbuffered, since m_buffer already collects
    // the writes.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                                     (m_replaces || m_created ? QIODevice::Truncate : QIODevice::Append);
    if (!m_file->open(mode))
        fail(m_created ? QStringLiteral("Cannot create the file ")
                       : QStringLiteral("Cannot append to the file "),
             m_file->errorString());
    if (!m_created && m_replaces)
        copyExisting();
    // endLine() checks the size only after a line is complete, so the buffer can pass one block;
    // the extra quarter takes that overrun without reallocating.
    m_buffer.reserve(kBlockSize + kBlockSize / 4);
}

CsvOutputFile::~CsvOutputFile() {
    discard();
}

void CsvOutputFile::discard() {
    // After a successful close() the file is no longer open, so the destructor's call leaves the
    // finished export alone.
    if (m_replaces && m_file && m_file->isOpen())
        static_cast<QSaveFile&>(*m_file).cancelWriting();
}

void CsvOutputFile::copyExisting() {
    QFile existing(m_fileName);
    if (!existing.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot append to the file "), existing.errorString());
    std::string block(kBlockSize, '\0');
    for (;;) {
        const qint64 got = existing.read(block.data(), static_cast<qint64>(block.size()));
        if (got < 0)
            fail(QStringLiteral("Cannot append to the file "), existing.errorString());
        if (got == 0)
            return;
        if (!writeFully(*m_file, block.data(), got))
            fail(QStringLiteral("Cannot append to the file "), savedFileError(*m_file));
    }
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

void CsvOutputFile::writeLines(std::string_view lines) {
    // With 900,000 bytes buffered, 200,000 more make 1,100,000, which is not below the block size
    // of 1,048,576, so both go to the file now.
    if (m_buffer.size() + lines.size() < kBlockSize) {
        m_buffer.append(lines);
        return;
    }
    // Earlier text must reach the file first, or the lines would change order.
    writeBuffer();
    const auto size = static_cast<qint64>(lines.size());
    if (m_file->write(lines.data(), size) != size)
        fail(QStringLiteral("Cannot write to the file "), m_file->errorString());
}

void CsvOutputFile::close() {
    // A repeated close() does nothing.
    if (!m_file->isOpen())
        return;
    writeBuffer();
    // commit() closes the temporary file and renames it over the target.
    if (m_replaces ? !commitFully(static_cast<QSaveFile&>(*m_file)) : !m_file->flush())
        fail(QStringLiteral("Cannot write to the file "), savedFileError(*m_file));
    if (!m_replaces)
        m_file->close();
}

void CsvOutputFile::writeBuffer() {
    const auto size = static_cast<qint64>(m_buffer.size());
    if (!writeFully(*m_file, m_buffer.data(), size)) {
        // Emptied before fail() throws, so a later write does not begin with the same bytes again.
        m_buffer.clear();
        fail(QStringLiteral("Cannot write to the file "), savedFileError(*m_file));
    }
    m_buffer.clear();
}

// The target keeps its previous contents; the message says so.
void CsvOutputFile::fail(const QString& what, const QString& reason) {
    // Needed here as well as in the destructor, because a caller may catch the error and keep the
    // object; a commit() after cancelWriting() drops the temporary file.
    discard();
    throw CsvWriteError((what + m_fileName + QStringLiteral(": ") + reason +
                         QStringLiteral(" (not written; any previous file is unchanged)"))
                            .toStdString());
}

} // namespace vanto
