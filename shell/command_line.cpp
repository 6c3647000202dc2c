#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// The launcher changes folder before it starts the program and says where
// the user was.
QString FromStartFolder(const QString& file) {
  if (file.isEmpty() || QDir::isAbsolutePath(file)) return file;
  const QString start = qEnvironmentVariable("VINELARK_START_DIR");
  return QDir(start.isEmpty() ? QDir::currentPath() : start).absoluteFilePath(file);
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
  parser.addOption(play);
  parser.addOption(trace);
  AcceptQtOptions(parser);
  parser.process(app);
  if (!parser.positionalArguments().isEmpty()) {
    // Worded like the parser's own complaint about an unknown option.
    std::fprintf(stderr, "Unexpected argument '%s'.\n", qPrintable(parser.positionalArguments().constFirst()));
    std::exit(1);
  }
  return {FromStartFolder(parser.value(play)), FromStartFolder(parser.value(trace))};
}

}  // namespace vinelark
