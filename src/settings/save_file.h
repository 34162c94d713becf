#pragma once

#include <QSaveFile>
#include <QString>

// Files written whole through a temporary name. A disk that fills up cuts a write short, and
// QSaveFile::commit() renames the temporary file even when flushing its last buffer failed; these
// keep the cut file from replacing anything and give the system's reason.
namespace vanto {

// Opens the file for writing without Qt's buffer: a buffered flush that the disk cuts short
// reports "Unknown error", an unbuffered write the system's reason.
bool openForSaving(QSaveFile& file, QIODevice::OpenMode extra = {});

// Writes all `size` bytes, going on after a short write so that the write that fails sets the
// device's error. False on failure (savedFileError tells why).
bool writeFully(QIODevice& device, const char* data, qint64 size);
bool writeFully(QIODevice& device, const QByteArray& bytes);

// Flushes the buffer, then commits. False, with nothing renamed, when either fails; the file is
// then left uncommitted (and discarded with the object).
bool commitFully(QSaveFile& file);

// The reason of the last failure of writeFully or commitFully: the system's, never "Unknown error".
QString savedFileError(const QFileDevice& file);

} // namespace vanto
