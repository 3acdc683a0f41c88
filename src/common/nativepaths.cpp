/*
 * Converts a path between its raw bytes and the program's lossless text, where well-formed UTF-8
 * characters stay themselves and every other byte b becomes U+EF00 + b. decodeNativePath and
 * encodeNativePath undo each other. absoluteNativePath and canonicalNativePath build on them to
 * resolve paths by their bytes. The readable functions turn escaped bytes back into display text:
 * first as UTF-8, then as code page 932, else with U+FFFD. DescriptorPath opens a file whose path
 * holds raw bytes and names it by its descriptor, closing it on destruction.
 */
#include "common/nativepaths.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/regularfile.h"

namespace plakato {

namespace {

constexpr char16_t kEscapeBase = 0xEF00;  // byte b stands as U+EF00 + b
// Only 0x80 to 0xFF need escaping, since bytes below 0x80 are always ASCII characters, so escapes
// span U+EF80 to U+EFFF.
constexpr char16_t kEscapeFirst = 0xEF80;
constexpr char16_t kEscapeLast = 0xEFFF;

bool isEscape(char32_t c) { return c >= kEscapeFirst && c <= kEscapeLast; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at bytes[at] (RFC 3629: no
// overlong form, no surrogate, nothing past U+10FFFF) and its code point; 0
// when the byte there begins none.
int utf8Character(const QByteArray& bytes, qsizetype at, char32_t* code) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const qsizetype left = bytes.size() - at;
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) {
    *code = b0;
    return 1;
  }
  // 0xC0 and 0xC1 are left out: they could only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || !isContinuation(byte(at + 1))) return 0;
    *code = char32_t(b0 & 0x1F) << 6 | (byte(at + 1) & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !isContinuation(byte(at + 1)) || !isContinuation(byte(at + 2))) return 0;
    const unsigned char b1 = byte(at + 1);
    // E0 with a second byte below A0 would be overlong. ED above 9F would encode a surrogate.
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) return 0;
    *code = char32_t(b0 & 0x0F) << 12 | char32_t(b1 & 0x3F) << 6 | (byte(at + 2) & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !isContinuation(byte(at + 1)) || !isContinuation(byte(at + 2)) ||
        !isContinuation(byte(at + 3))) {
      return 0;
    }
    const unsigned char b1 = byte(at + 1);
    // F0 below 90 would be overlong. F4 above 8F would pass U+10FFFF.
    if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) return 0;
    *code = char32_t(b0 & 0x07) << 18 | char32_t(b1 & 0x3F) << 12 | char32_t(byte(at + 2) & 0x3F) << 6 |
            (byte(at + 3) & 0x3F);
    return 4;
  }
  return 0;
}

// Only ever given code points that are not surrogates and at most U+10FFFF.
void appendUtf8(QByteArray& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Code page 932 as the system's conversion tables have it; nothing when Qt
// has no such tables (built without ICU).
std::optional<QString> fromCodePage932(const QByteArray& bytes) {
  QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace

QString decodeNativePath(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    char32_t code = 0;
    const int length = utf8Character(bytes, at, &code);
    // An escape-range character read from UTF-8 is kept as its bytes. For example, EE BE 80
    // (U+EF80) becomes U+EFEE U+EFBE U+EF80, which encodes back to the same three bytes.
    if (length > 0 && !isEscape(code)) {
      if (code < 0x10000) {
        text += QChar(char16_t(code));
      } else {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
      }
      at += length;
      continue;
    }
    // A byte that begins no character, or one byte of a character in the
    // escape range: it stands for itself.
    const int count = length > 0 ? length : 1;
    for (int i = 0; i < count; ++i, ++at) {
      text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
    }
  }
  return text;
}

QByteArray encodeNativePath(const QString& path) {
  QByteArray bytes;
  bytes.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t c = path[i].unicode();
    if (isEscape(c)) {
      // Subtracting the base gives the byte back, 0x80 to 0xFF.
      bytes += char(c - kEscapeBase);
    } else if (QChar::isHighSurrogate(c) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
      appendUtf8(bytes, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      appendUtf8(bytes, QChar::ReplacementCharacter);
    } else {
      appendUtf8(bytes, c);
    }
  }
  return bytes;
}

bool holdsRawBytes(const QString& path) {
  for (const QChar c : path) {
    if (isEscape(c.unicode())) return true;
  }
  return false;
}

QString absoluteNativePath(const QByteArray& bytes) {
  QByteArray absolute = bytes;
  if (!bytes.startsWith('/')) {
    // The buffer doubles from 4096 bytes while getcwd() reports ERANGE, so a folder name of any
    // length is read.
    QByteArray folder(4096, Qt::Uninitialized);
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
      if (errno != ERANGE) {
        // No working folder (removed): the path stays as it was given.
        return QDir::cleanPath(decodeNativePath(bytes));
      }
      folder.resize(folder.size() * 2);
    }
    // getcwd() ends its text with a zero byte; what follows it is cut before the join.
    folder.truncate(qsizetype(std::strlen(folder.constData())));
    absolute = folder + '/' + bytes;
  }
  // cleanPath() resolves "." and ".." in the text, not through the file system: "a/../b" under
  // "/home" gives "/home/b" even if a is a link.
  return QDir::cleanPath(decodeNativePath(absolute));
}

QString canonicalNativePath(const QString& path) {
  if (path.isEmpty()) return {};
  // With a null buffer, realpath() allocates its result, which is freed once decoded.
  char* resolved = ::realpath(encodeNativePath(path).constData(), nullptr);
  if (!resolved) return {};
  const QString text = decodeNativePath(QByteArray(resolved));
  std::free(resolved);
  return text;
}

QString readableName(const QString& name) {
  if (!holdsRawBytes(name)) return name;
  const QByteArray bytes = encodeNativePath(name);
  // A UTF-8 name holding a character of the escape range.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString asUtf8 = utf8.decode(bytes);
  if (!utf8.hasError()) return asUtf8;
  // Code page 932 is tried only after UTF-8 fails. If it fails too, or is missing, fromUtf8() puts
  // U+FFFD for each bad byte.
  if (std::optional<QString> shiftJis = fromCodePage932(bytes)) return *shiftJis;
  return QString::fromUtf8(bytes);
}

QString readablePath(const QString& path) {
  if (!holdsRawBytes(path)) return path;
  // Each name is read on its own, so a path mixing UTF-8 and Shift_JIS folders reads right in each
  // part.
  QStringList names = path.split(QLatin1Char('/'));
  for (QString& name : names) name = readableName(name);
  return names.join(QLatin1Char('/'));
}

QString readableFileName(const QString& path) {
  // lastIndexOf() gives -1 when there is no slash, so mid(0) takes the whole text.
  return readableName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

DescriptorPath::DescriptorPath(const QString& path) : name_(path) {
  // Qt encodes a path without escapes correctly, so the library gets it unchanged and no
  // descriptor is opened.
  if (!holdsRawBytes(path)) return;
  struct stat status {};
  int why = 0;
  const int fd = openRegularFileDescriptor(path, &status, &why);
  // On failure the name stays the path and the descriptor stays -1, so the destructor closes
  // nothing.
  if (fd < 0) return;
  descriptor_ = fd;
#ifdef Q_OS_LINUX
  name_ = QStringLiteral("/proc/self/fd/%1").arg(fd);
#else
  name_ = QStringLiteral("/dev/fd/%1").arg(fd);
#endif
}

DescriptorPath::~DescriptorPath() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace plakato
