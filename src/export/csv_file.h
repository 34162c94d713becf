#pragma once

#include <QFileDevice>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vanto {

// A file that could not be created or written; what() names the file and the system's reason.
class CsvWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An export file being written: text is built in one reused buffer and written out in large
// blocks, so an export of millions of lines holds at most one block in memory. Lines end with
// CR LF. The text is UTF-8 without a byte-order mark.
//
// Everything goes to a temporary file in the target's folder, which close() renames over the
// target once complete; until then the target stays as it was. An append starts the temporary
// file with a copy of the existing one. A target that is no regular file (a device, a pipe) cannot
// be replaced and is written directly.
class CsvOutputFile {
public:
    // Appends when append is set and the file exists; otherwise creates it, replacing any file of
    // that name. Throws CsvWriteError.
    CsvOutputFile(const QString& fileName, bool append);
    // Without close() (an export that failed) the temporary file is removed and the target left
    // untouched.
    ~CsvOutputFile();

    CsvOutputFile(const CsvOutputFile&) = delete;
    CsvOutputFile& operator=(const CsvOutputFile&) = delete;

    // True when the file was created (not appended to).
    bool created() const { return m_created; }
    QString fileName() const { return m_fileName; }

    // The line being built; endLine() completes it.
    std::string& text() { return m_buffer; }
    void endLine();
    void writeLine(std::string_view line);
    // Whole lines, each already ended; a large block goes to the file without being copied.
    void writeLines(std::string_view lines);

    // Writes out what is buffered and puts the file in place of the target. Throws CsvWriteError.
    void close();

private:
    void writeBuffer();
    void copyExisting();
    void discard();
    [[noreturn]] void fail(const QString& what, const QString& reason);

    QString m_fileName;
    std::unique_ptr<QFileDevice> m_file;
    bool m_replaces = true; // written to a temporary file that replaces the target
    std::string m_buffer;
    bool m_created = true;
};

} // namespace vanto
