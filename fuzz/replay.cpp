// Runs a fuzz target once for every input of its corpus, as libFuzzer does
// when it starts, without fuzzing: built with the normal compiler, so that
// CTest checks that every target still builds and that every input of its
// corpus still passes.
//
//   <target>_replay FOLDER_OR_FILE...
//
// Fails when an argument cannot be read or when there is no input at all; a
// failing input stops the run the way it stops the fuzzer (the target traps).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

bool replay(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  std::fprintf(stderr, "%s\n", qPrintable(path));
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(argument).isDir()) {
      const QDir folder(argument);
      for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (!replay(folder.filePath(name))) return 1;
        ++inputs;
      }
    } else {
      if (!replay(argument)) return 1;
      ++inputs;
    }
  }
  std::printf("%d inputs passed\n", inputs);
  return inputs > 0 ? 0 : 1;
}
