#include "common/memorylimits.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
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

// The text of a small file of /proc or of the cgroup file system; empty
// when it cannot be read.
QByteArray systemFileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Read to its end: such files tell no size. They are a few lines long;
  // more than a page of text is none of theirs.
  return file.read(64 * 1024);
}

// A whole number of bytes as a cgroup file writes it (one line); nothing
// when the text is no such number.
std::optional<qint64> byteCount(const QByteArray& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

// The value of the line "<key> <number>" of a memory.stat text.
std::optional<qint64> statValue(const QByteArray& text, const QByteArray& key) {
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() == 2 && words[0] == key) return byteCount(words[1]);
  }
  return std::nullopt;
}

// v1 writes "no limit" as the largest count of pages it keeps, in bytes:
// 9223372036854771712 on machines of 4 KB pages.
constexpr qint64 kNoLimitV1 = qint64(1) << 62;

struct GroupFiles {
  const char* limit;
  const char* held;
  const char* inactiveFiles;  // the key of memory.stat
};
constexpr GroupFiles kVersion2{"memory.max", "memory.current", "inactive_file"};
constexpr GroupFiles kVersion1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// The limit of the group in folder and what it holds of it; nothing when it
// sets no limit or its files cannot be read.
std::optional<MemoryAllowance> groupLeft(const QString& folder, const GroupFiles& files) {
  const QByteArray limitText = systemFileText(folder + u'/' + QLatin1String(files.limit)).trimmed();
  if (limitText.isEmpty() || limitText == "max") return std::nullopt;
  const std::optional<qint64> limit = byteCount(limitText);
  if (!limit || *limit >= kNoLimitV1) return std::nullopt;
  std::optional<qint64> held = byteCount(systemFileText(folder + u'/' + QLatin1String(files.held)));
  if (!held) return std::nullopt;
  // The files it read that are taken back first are room still.
  const std::optional<qint64> inactive =
      statValue(systemFileText(folder + QStringLiteral("/memory.stat")), files.inactiveFiles);
  if (inactive) *held -= std::min(*inactive, *held);
  *held = std::min(*held, *limit);
  return MemoryAllowance{*limit - *held, MemoryAllowance::Bound::ControlGroup, *limit, *held};
}

// The folders of a group's path, each "a/b" without "." or "..": a path
// never reaches above the root it is read under.
QStringList pathFolders(const QString& path) {
  QStringList folders;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!folders.isEmpty()) folders.removeLast();
      continue;
    }
    folders << part;
  }
  return folders;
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
  consider(figures.controlGroup.limit, figures.controlGroup.held, MemoryAllowance::Bound::ControlGroup);
  consider(figures.dataLimit, figures.dataHeld, MemoryAllowance::Bound::Data);
  consider(figures.addressSpaceLimit, figures.addressSpaceHeld, MemoryAllowance::Bound::AddressSpace);
  return least;
}

HeldLimit controlGroupLimit(const MemoryFigureRoots& roots) {
  // /proc/self/cgroup: "<hierarchy>:<controllers>:<path>" a line; v2's
  // one hierarchy is "0::<path>".
  std::optional<QString> version2, version1;
  const QByteArray groups = systemFileText(roots.proc + QStringLiteral("/self/cgroup"));
  for (const QByteArray& line : groups.split('\n')) {
    const qsizetype first = line.indexOf(':');
    const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
    if (second < 0) continue;
    const QByteArray controllers = line.mid(first + 1, second - first - 1);
    const QString path = QString::fromUtf8(line.mid(second + 1));
    if (line.left(first) == "0" && controllers.isEmpty()) {
      version2 = path;
    } else if (controllers.split(',').contains("memory")) {
      version1 = path;
    }
  }
  QString root = roots.controlGroups;
  const GroupFiles* files = &kVersion2;
  QStringList folders;
  if (version1) {
    root += QStringLiteral("/memory");
    files = &kVersion1;
    folders = pathFolders(*version1);
  } else if (version2) {
    folders = pathFolders(*version2);
  } else {
    return {};
  }
  std::optional<MemoryAllowance> least;
  // The process's own group first, then each one above it, the root last.
  for (;;) {
    const QString folder = folders.isEmpty() ? root : root + u'/' + folders.join(u'/');
    const std::optional<MemoryAllowance> left = groupLeft(folder, *files);
    if (left && (!least || left->bytes < least->bytes)) least = left;
    if (folders.isEmpty()) break;
    folders.removeLast();
  }
  if (!least) return {};
  return HeldLimit{least->limit, least->held};
}

MemoryFigures processMemoryFigures(const MemoryFigureRoots& roots) {
  MemoryFigures figures;
  figures.addressSpaceLimit = limitOf(RLIMIT_AS);
  figures.dataLimit = limitOf(RLIMIT_DATA);
  const QByteArray status = systemFileText(roots.proc + QStringLiteral("/self/status"));
  figures.addressSpaceHeld = procFieldBytes(status, "VmSize");
  figures.dataHeld = procFieldBytes(status, "VmData");
  figures.machineAvailable = procFieldBytes(systemFileText(roots.proc + QStringLiteral("/meminfo")), "MemAvailable");
  figures.controlGroup = controlGroupLimit(roots);
  return figures;
}

std::optional<MemoryAllowance> processMemoryAllowance() { return memoryLeft(processMemoryFigures()); }

}  // namespace plakato
