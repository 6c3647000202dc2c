#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shown_name.h"
#include "version.h"

namespace vinelark {

namespace {

// Qt's own window options, taken later by QApplication; they pass here
// untouched so "-platform offscreen" and the like still work.
void AcceptQtOptions(QCommandLineParser& parser) {
  for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                           "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session"}) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : {"reverse", "widgetcount"}) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// The folder the user started in: the launcher's VINELARK_START_DIR (it
// changes folder before it starts the program, and leaves the value empty
// when it could not tell), else the current folder. Empty when it is gone
// or was never told whole: a relative name then has nothing to go by.
QString StartFolder() {
  if (qEnvironmentVariableIsSet("VINELARK_START_DIR")) {
    const QString start = QFile::decodeName(qgetenv("VINELARK_START_DIR"));
    return QDir::isAbsolutePath(start) && QFileInfo(start).isDir() ? start : QString();
  }
  std::vector<char> here(4096);
  while (::getcwd(here.data(), here.size()) == nullptr) {
    if (errno != ERANGE) return {};  // a folder deleted since: nothing to go by
    here.resize(here.size() * 2);
  }
  return QFile::decodeName(here.data());
}

[[noreturn]] void Refuse(const QString& text) {
  std::fprintf(stderr, "vinelark: %s\n", qPrintable(text));
  std::exit(1);
}

QString FromStartFolder(const QString& file) {
  if (file.isEmpty() || QDir::isAbsolutePath(file)) return file;
  const QString start = StartFolder();
  if (start.isEmpty()) {
    Refuse(QStringLiteral("cannot tell where %1 is: the folder the program was started in is gone; "
                          "give the file's whole path")
               .arg(QuotedName(file)));
  }
  return QDir(start).absoluteFilePath(file);
}

// The same file, also through links.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  // The usage line names the command, not the path the launcher started.
  std::vector<char*> args(argv, argv + argc);
  char command[] = "vinelark";
  if (!args.empty()) args[0] = command;
  args.push_back(nullptr);
  int count = argc;
  // A core application only: --help and --version need no display.
  QCoreApplication app(count, args.data());
  QCoreApplication::setApplicationName(QStringLiteral("vinelark"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

  // Each option also has its entry under OPTIONS in packaging/vinelark.6.in.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("A tabletop LCD climbing game: a man climbs five girder rows towards a woman held by a "
                     "monkey that throws rolling rubbers down at him."));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption play(QStringLiteral("play"),
                                QStringLiteral("Plays the recorded game in FILE back in the window."),
                                QStringLiteral("FILE"));
  const QCommandLineOption trace(
      QStringLiteral("trace"),
      QStringLiteral("Writes to FILE, as it happens, the trace of what the window shows, sounds and stores, "
                     "in the format of vinelark-replay."),
      QStringLiteral("FILE"));
  const QCommandLineOption continueLast(
      QStringLiteral("continue"),
      QStringLiteral("Brings back, paused, the game kept at the last exit (\"Keep my game at exit\")."));
  parser.addOption(play);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A recorded game to play back, as --play FILE."),
                               QStringLiteral("[FILE]"));
  parser.addOption(trace);
  parser.addOption(continueLast);
  AcceptQtOptions(parser);
  parser.process(app);
  // A file alone plays back as --play FILE: a file manager opens a
  // recorded game so.
  QStringList files = parser.positionalArguments();
  if (parser.isSet(play)) files.prepend(parser.value(play));
  if (files.size() > 1) {
    // Worded like the parser's own complaint about an unknown option.
    std::fprintf(stderr, "Unexpected argument %s.\n", qPrintable(QuotedName(files.at(1))));
    std::exit(1);
  }
  const CommandLine line{FromStartFolder(files.value(0)), FromStartFolder(parser.value(trace)),
                         parser.isSet(continueLast)};
  // The trace would empty the recorded game before it is read.
  if (!line.playFile.isEmpty() && !line.traceFile.isEmpty() && SameFile(line.playFile, line.traceFile)) {
    Refuse(QStringLiteral("the trace cannot go to %1: it is the game to play back").arg(QuotedName(line.traceFile)));
  }
  return line;
}

}  // namespace vinelark
