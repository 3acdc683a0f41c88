#include "common/memorylimits.h"

#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace plakato {

namespace {

// A limit of this process, or nullopt when it has none (or it cannot be read).
std::optional<qint64> limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  if (limit.rlim_cur >= rlim_t(std::numeric_limits<qint64>::max())) return std::nullopt;
  return qint64(limit.rlim_cur);
}

// The text of a small file of /proc; empty when it cannot be read.
QByteArray procText(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Read to its end: the files of /proc tell no size.
  return file.readAll();
}

}  // namespace

std::optional<qint64> procFieldBytes(const QByteArray& text, const char* field) {
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith(name)) continue;
    const QList<QByteArray> words = line.mid(name.size()).simplified().split(' ');
    if (words.size() != 2 || words[1] != "kB") return std::nullopt;
    bool ok = false;
    const qint64 kilobytes = words[0].toLongLong(&ok);
    if (!ok || kilobytes < 0 || kilobytes > std::numeric_limits<qint64>::max() / 1024) return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

std::optional<MemoryAllowance> memoryLeft(const MemoryFigures& figures) {
  std::optional<MemoryAllowance> least;
  const auto consider = [&least](std::optional<qint64> limit, std::optional<qint64> held, MemoryAllowance::Bound bound) {
    if (!limit) return;
    const qint64 holding = std::clamp<qint64>(held.value_or(0), 0, *limit);
    const MemoryAllowance left{*limit - holding, bound, *limit, holding};
    if (!least || left.bytes < least->bytes) least = left;
  };
  consider(figures.machineAvailable, 0, MemoryAllowance::Bound::Machine);
  consider(figures.dataLimit, figures.dataHeld, MemoryAllowance::Bound::Data);
  consider(figures.addressSpaceLimit, figures.addressSpaceHeld, MemoryAllowance::Bound::AddressSpace);
  return least;
}

MemoryFigures processMemoryFigures() {
  MemoryFigures figures;
  figures.addressSpaceLimit = limitOf(RLIMIT_AS);
  figures.dataLimit = limitOf(RLIMIT_DATA);
  const QByteArray status = procText("/proc/self/status");
  figures.addressSpaceHeld = procFieldBytes(status, "VmSize");
  figures.dataHeld = procFieldBytes(status, "VmData");
  figures.machineAvailable = procFieldBytes(procText("/proc/meminfo"), "MemAvailable");
  return figures;
}

std::optional<MemoryAllowance> processMemoryAllowance() { return memoryLeft(processMemoryFigures()); }

}  // namespace plakato
