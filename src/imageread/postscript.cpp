#include "imageread/postscript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <new>
#include <unistd.h>

#include "common/nativepaths.h"
#include "common/systemerrors.h"
#include "common/termination.h"

namespace plakato::imageread {

namespace {

// The names Ghostscript sees inside its private folder.
const QString kSourceName = QStringLiteral("source.eps");
const QString kOutputName = QStringLiteral("output.pdf");
const QString kTemporaryName = QStringLiteral("tmp");

// How often a running conversion looks at the clock and at a request to end.
constexpr int kPollMs = 50;
// What is kept of Ghostscript's output for the error text.
constexpr qsizetype kKeptOutput = 4096;

// What Ghostscript said went wrong: its "Error: ..." line (its stack dump
// follows), else the end of what it said.
QString ghostscriptReason(const QByteArray& output) {
  const QString text = QString::fromLocal8Bit(output);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().startsWith(QLatin1String("Error: "))) return line.trimmed();
  }
  return text.trimmed().right(400);
}

// A coordinate as PostScript and Ghostscript's -d options read it: a plain
// decimal, never an exponent. Only finite numbers reach here (epsboxes.h).
QString postScriptNumber(double value) {
  QString text = QString::number(value, 'f', 6);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

QStringList ghostscriptArguments(const QString& source, const QString& target, const std::optional<EpsBox>& box) {
  QStringList arguments{
      QStringLiteral("-dSAFER"),
      QStringLiteral("--permit-file-read=") + source,
      QStringLiteral("--permit-file-write=") + target,
      QStringLiteral("-dBATCH"),
      QStringLiteral("-dNOPAUSE"),
      QStringLiteral("-dQUIET"),
  };
  if (box) {
    // The medium is the box and stays so: a PostScript file that asks for a
    // page size of its own (setpagedevice, a4, letter) keeps it.
    arguments << QStringLiteral("-dDEVICEWIDTHPOINTS=") + postScriptNumber(box->width())
              << QStringLiteral("-dDEVICEHEIGHTPOINTS=") + postScriptNumber(box->height())
              << QStringLiteral("-dFIXEDMEDIA");
  } else {
    arguments << QStringLiteral("-dEPSCrop");
  }
  arguments << QStringList{
      QStringLiteral("-sDEVICE=pdfwrite"),
      // Keep images as they are: no downsampling, no lossy re-encoding,
      // colours untouched.
      QStringLiteral("-dDownsampleColorImages=false"),
      QStringLiteral("-dDownsampleGrayImages=false"),
      QStringLiteral("-dDownsampleMonoImages=false"),
      QStringLiteral("-dAutoFilterColorImages=false"),
      QStringLiteral("-dAutoFilterGrayImages=false"),
      QStringLiteral("-dColorImageFilter=/FlateEncode"),
      QStringLiteral("-dGrayImageFilter=/FlateEncode"),
      QStringLiteral("-sColorConversionStrategy=LeaveColorUnchanged"),
      QStringLiteral("-dEmbedAllFonts=true"),
      QStringLiteral("-sOutputFile=") + target,
  };
  if (box) {
    // The page offset is part of the default matrix: initgraphics,
    // initmatrix and a new page size keep the box's corner at the page's.
    arguments << QStringLiteral("-c")
              << QStringLiteral("<< /PageOffset [%1 %2] >> setpagedevice")
                     .arg(postScriptNumber(-box->llx), postScriptNumber(-box->lly));
  }
  arguments << QStringLiteral("-f") + source;
  return arguments;
}

bool convertPostScriptToPdf(const QString& source, const QString& target, QString* error,
                            int timeoutMs) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString name = readablePath(QDir::toNativeSeparators(source));
  if (terminationRequested()) return fail(QStringLiteral("プログラムが終了するため、Ghostscriptを起動しませんでした"));
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) return fail(QStringLiteral("Ghostscript（gs）がインストールされていません"));

  // The box from the file's own comments: Ghostscript's -dEPSCrop reads
  // neither a box given at the end nor one of a file without EPSF in its
  // first line.
  EpsReading reading;
  try {
    QString reason;
    std::optional<EpsReading> read = readEpsFile(source, &reason);
    if (!read) return fail(QStringLiteral("%1 を読めません：%2").arg(name, japaneseSystemError(reason)));
    reading = std::move(*read);
  } catch (const std::bad_alloc&) {
    return fail(QStringLiteral("メモリが足りないため、%1 を変換できません").arg(name));
  }
  if (!reading.fault.isEmpty()) return fail(QStringLiteral("%1 を変換できません：%2").arg(name, reading.fault));

  // The private folder: the EPS (a link to it), the output, and an empty
  // temporary folder. Ghostscript's -dSAFER lets it use its temporary folder
  // freely, so that folder must hold nothing of anyone else's.
  QTemporaryDir sandbox(QDir(QFileInfo(target).absolutePath()).filePath(QStringLiteral("ghostscript-XXXXXX")));
  if (!sandbox.isValid()) return fail(QStringLiteral("Ghostscript用のフォルダを作れません：%1").arg(japaneseSystemError(sandbox.errorString())));
  const QDir folder(sandbox.path());
  // The link points at the source by its bytes: Ghostscript is handed the
  // link's own name, whatever the source's name is made of.
  if (!folder.mkdir(kTemporaryName) ||
      ::symlink(encodeNativePath(QFileInfo(source).absoluteFilePath()).constData(),
                encodeNativePath(folder.filePath(kSourceName)).constData()) != 0) {
    return fail(QStringLiteral("%1 にGhostscript用のフォルダを用意できません").arg(folder.path()));
  }

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("GS_OPTIONS"));  // could undo -dSAFER
  for (const char* variable : {"TMPDIR", "TEMP", "TMP"}) {
    environment.insert(QString::fromLatin1(variable), folder.filePath(kTemporaryName));
  }

  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder.path());
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(gs, ghostscriptArguments(kSourceName, kOutputName, reading.box));
  if (!process.waitForStarted()) return fail(QStringLiteral("Ghostscriptが起動しませんでした：%1").arg(process.errorString()));

  QByteArray output;  // the end of what it said, for the error text
  QElapsedTimer clock;
  clock.start();
  auto stop = [&process] {
    process.kill();
    process.waitForFinished();
  };
  while (!process.waitForFinished(kPollMs) && process.state() != QProcess::NotRunning) {
    output = (output + process.readAll()).right(kKeptOutput);
    if (terminationRequested()) {
      stop();
      return fail(QStringLiteral("プログラムが終了するため、%1 の変換中にGhostscriptを止めました").arg(name));
    }
    if (clock.elapsed() > timeoutMs) {
      stop();
      return fail(QStringLiteral("Ghostscriptが %2 の変換に %1 秒を超えました")
                      .arg(QString::number(timeoutMs / 1000.0), name));
    }
  }
  output = (output + process.readAll()).right(kKeptOutput);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString said = ghostscriptReason(output);
    // Its memory ran short: told as memory, its own words in brackets.
    if (said.contains(QLatin1String("/VMerror"))) {
      return fail(QStringLiteral("メモリが足りないため、Ghostscriptが %1 を変換できませんでした（%2）").arg(name, said));
    }
    return fail(QStringLiteral("Ghostscriptが %1 を変換できませんでした（%2）").arg(name, said));
  }
  const QString converted = folder.filePath(kOutputName);
  if (QFileInfo(converted).size() <= 0) return fail(QStringLiteral("Ghostscriptが %1 から何も作りませんでした").arg(name));
  QFile::remove(target);
  if (!QFile::rename(converted, target)) return fail(QStringLiteral("Ghostscriptが %1 から作ったPDFを残せません").arg(name));
  return true;
}

}  // namespace plakato::imageread
