#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

void ReadCommandLine(int argc, char** argv) {
  // A core application only: --help and --version need no display.
  QCoreApplication app(argc, argv);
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
  AcceptQtOptions(parser);
  parser.process(app);
  if (!parser.positionalArguments().isEmpty()) {
    // Worded like the parser's own complaint about an unknown option.
    std::fprintf(stderr, "Unexpected argument '%s'.\n", qPrintable(parser.positionalArguments().constFirst()));
    std::exit(1);
  }
}

}  // namespace vinelark
