// The plain build of a fuzz target: replays the files and folders named on its command line
// through the target's LLVMFuzzerTestOneInput, so that every test run goes over the seed corpus.
// Built with libFuzzer (-DVANTO_LIBFUZZER, clang) a target gets libFuzzer's main instead.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfoList entries = QFileInfo(path).isDir()
                                          ? QDir(path).entryInfoList(QDir::Files, QDir::Name)
                                          : QFileInfoList{QFileInfo(path)};
        for (const QFileInfo& entry : entries) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(entry.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++files;
        }
    }
    std::printf("%d inputs read\n", files);
    return files > 0 ? 0 : 1;
}
