#pragma once

#include <QFile>
#include <QString>
#include <stdexcept>
#include <string>

namespace vanto {

// A file that could not be created or written; what() names the file and the system's reason.
class CsvWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An export file being written: text is built in one reused buffer and written out in large
// blocks, so an export of millions of lines holds at most one block in memory. Lines end with
// CR LF. The text is UTF-8 without a byte-order mark.
class CsvOutputFile {
public:
    // Appends when append is set and the file exists; otherwise creates it, replacing any file of
    // that name. Throws CsvWriteError.
    CsvOutputFile(const QString& fileName, bool append);
    // Closes without reporting; call close() to learn of a failed last write.
    ~CsvOutputFile();

    CsvOutputFile(const CsvOutputFile&) = delete;
    CsvOutputFile& operator=(const CsvOutputFile&) = delete;

    // True when the file was created (not appended to).
    bool created() const { return m_created; }
    QString fileName() const { return m_file.fileName(); }

    // The line being built; endLine() completes it.
    std::string& text() { return m_buffer; }
    void endLine();
    void writeLine(std::string_view line);

    // Writes out what is buffered and closes the file. Throws CsvWriteError.
    void close();

private:
    void writeBuffer();
    [[noreturn]] void fail(const QString& what);

    QFile m_file;
    std::string m_buffer;
    bool m_created = true;
};

} // namespace vanto
