#include "settings/save_file.h"

namespace vanto {

bool openForSaving(QSaveFile& file, QIODevice::OpenMode extra) {
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | extra);
}

bool writeFully(QIODevice& device, const char* data, qint64 size) {
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool writeFully(QIODevice& device, const QByteArray& bytes) {
    return writeFully(device, bytes.constData(), bytes.size());
}

bool commitFully(QSaveFile& file) {
    // Not committed, the temporary file goes with the object; the flush's error stays readable.
    return file.flush() && file.commit();
}

QString savedFileError(const QFileDevice& file) {
    return file.error() == QFileDevice::NoError ? QStringLiteral("the disk took no more data")
                                                : file.errorString();
}

} // namespace vanto
