/*
 * Checks the command line with Qt's parser and settles whether the program runs. The arguments are
 * copied into a list, parsed against the program's three options and a table of Qt's own, then
 * judged in order: errors, a leftover screen choice, help, version. The first that applies decides
 * the exit code; if none does, -1 lets the start go on.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace app {
namespace {

constexpr int UsageError = 2;

// Qt's own options, taken by the windows' start-up; those marked take a value.
struct QtOption {
    const char* name;
    // Without this, "-display :1" would leave ":1" as a positional argument, which is refused.
    bool value;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"display", true},         {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"style", true},
    {"stylesheet", true},      {"session", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

}  // namespace

int ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    // Copies the arguments, so argv itself still holds Qt's options afterwards.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Keeps the part after the last slash: "/usr/bin/fee" gives "fee".
    const QString name = arguments.isEmpty() ? QStringLiteral(BRW_PROGRAM) : arguments.first().section('/', -1);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A fee calculator: pick a method, type a quantity, read the fee."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // as Qt writes its own
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    // Taken out of the arguments before (app/screen_choice.h) when it names a screen: here only to
    // be listed, and refused with any other value.
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral(
                                        "Show the windows on the desktop (qt) or in the terminal (terminal). "
                                        "By default: the desktop when a display opens, else the terminal."),
                                    QStringLiteral("qt|terminal"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(screen);
    // Declared so that parse does not reject them as unknown; their values are not read here.
    for (const QtOption& q : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(q.name), QStringLiteral("Qt's own option."));
        if (q.value) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        // An empty errorText means the options themselves parsed, so a positional argument is the
        // cause and first() has one to return.
        QString why = parser.errorText().isEmpty()
                          ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())
                          : parser.errorText();
        std::fprintf(stderr, "%s: %s (usage: %s [--help] [--version] [--screen=qt|terminal])\n", qPrintable(name),
                     qPrintable(why), qPrintable(name));
        return UsageError;
    }
    if (parser.isSet(screen)) {
        std::fprintf(stderr, "%s: unknown screen '%s' (usage: %s [--screen=qt|terminal])\n", qPrintable(name),
                     qPrintable(parser.value(screen)), qPrintable(name));
        return UsageError;
    }
    // Comes after the error checks, so a bad option beside --help still returns 2; with --version
    // as well, only the help is printed.
    if (parser.isSet(help)) {
        // With no application object, Qt writes this placeholder where the program's name belongs.
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), name)), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(name), BRW_VERSION);
        return 0;
    }
    return -1;
}

}  // namespace app

// The module's entry, which the program loads when it has arguments to read.
extern "C" int brw_ReadCommandLine(int argc, char** argv);
// C linkage keeps the symbol's name unmangled, so it can be looked up by that string at run time.
extern "C" int brw_ReadCommandLine(int argc, char** argv) { return app::ReadCommandLine(argc, argv); }
