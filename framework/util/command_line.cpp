#include "framework/util/command_line.h"

#include <getopt.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr int UsageError = 2;
constexpr int NotWritten = 1;
constexpr const char* Usage = "[--help] [--version] [--screen=qt|terminal] [Qt options]";

constexpr int Help = 'h', Version = 'v', Screen = 's', QtOwn = 'q';
constexpr int ProgramOwn = 0x100;  // + the option's place among the program's own

// Our options, then Qt's own, taken by the windows' start-up. Every option is read as a long one
// (single dash or double, as Qt writes its own), so -h and -v are listed by those names too.
constexpr option Options[] = {
    {"help", no_argument, nullptr, Help},
    {"h", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {"v", no_argument, nullptr, Version},
    {"screen", required_argument, nullptr, Screen},
    {"platform", required_argument, nullptr, QtOwn},
    {"platformpluginpath", required_argument, nullptr, QtOwn},
    {"platformtheme", required_argument, nullptr, QtOwn},
    {"plugin", required_argument, nullptr, QtOwn},
    {"display", required_argument, nullptr, QtOwn},
    {"geometry", required_argument, nullptr, QtOwn},
    {"qwindowgeometry", required_argument, nullptr, QtOwn},
    {"qwindowicon", required_argument, nullptr, QtOwn},
    {"qwindowtitle", required_argument, nullptr, QtOwn},
    {"style", required_argument, nullptr, QtOwn},
    {"stylesheet", required_argument, nullptr, QtOwn},
    {"session", required_argument, nullptr, QtOwn},
    {"reverse", no_argument, nullptr, QtOwn},
    {"widgetcount", no_argument, nullptr, QtOwn},
    {"nograb", no_argument, nullptr, QtOwn},
    {"dograb", no_argument, nullptr, QtOwn},
    {"sync", no_argument, nullptr, QtOwn},
    {nullptr, 0, nullptr, 0},
};

constexpr const char* OptionsText =
    "Options:\n"
    "  -h, --help              Show this help and exit.\n"
    "  -v, --version           Show the version and exit.\n"
    "  --screen=qt|terminal    Show the windows on the desktop (qt) or in the terminal (terminal).\n"
    "                          By default: the desktop when a display opens, else the terminal.\n"
    "  -platform NAME          Qt's own option: the platform plugin.\n"
    "  -display NAME           Qt's own option: the X display.\n";

// The option's name as typed: without its dashes and any "=value".
std::string TypedName(const char* argument) {
    const char* name = argument + std::strspn(argument, "-");
    return std::string(name, std::strcspn(name, "="));
}

// The framework's options and the program's own, as getopt reads them.
std::vector<option> AllOptions(std::span<const ProgramOption> own) {
    std::vector<option> all(std::begin(Options), std::end(Options) - 1);
    for (std::size_t n = 0; n < own.size(); ++n)
        all.push_back({own[n].name, required_argument, nullptr, ProgramOwn + static_cast<int>(n)});
    all.push_back({nullptr, 0, nullptr, 0});
    return all;
}

// The option named exactly so, or null: abbreviations are refused, as Qt refuses them.
const option* Named(const std::vector<option>& all, const std::string& name) {
    for (const option* o = all.data(); o->name; ++o) {
        if (name == o->name) return o;
    }
    return nullptr;
}

int Refuse(const std::string& program, const std::string& why) {
    std::fprintf(stderr, "%s: %s (usage: %s %s)\n", program.c_str(), why.c_str(), program.c_str(), Usage);
    return UsageError;
}

// 0 once what was printed on stdout is written; else, after saying so on stderr, the failure's code.
int Written(const std::string& program) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output (%s)\n", program.c_str(), std::strerror(error));
    return NotWritten;
}

}  // namespace

int ReadCommandLine(int argc, char** argv, const char* summary, const char* version,
                    std::span<const ProgramOption> own) {
    // No arguments, as a launcher starts the program: nothing to read, and the C library's option
    // reader, which nothing else at start calls, stays out of the process's resident pages.
    if (argc <= 1) return -1;
    const std::vector<option> all = AllOptions(own);
    std::string program = argc > 0 && argv[0] ? argv[0] : "brindleworth";
    program = program.substr(program.find_last_of('/') + 1);
    bool help = false, showVersion = false;
    opterr = 0;  // the messages are ours
    for (;;) {
        const int at = optind;
        const int c = getopt_long_only(argc, argv, "+:", all.data(), nullptr);
        if (c == -1) break;
        const std::string typed = "'" + std::string(argv[at], std::strcspn(argv[at], "=")) + "'";
        const option* named = Named(all, TypedName(argv[at]));
        if (!named) return Refuse(program, "unknown option " + typed);
        if (c == ':') return Refuse(program, "option " + typed + " needs a value");
        if (c == '?') return Refuse(program, "option " + typed + " takes no value");
        if (c == Screen && std::strcmp(optarg, "qt") != 0 && std::strcmp(optarg, "terminal") != 0) {
            return Refuse(program, "unknown screen '" + std::string(optarg) + "'");
        }
        if (c >= ProgramOwn) *own[static_cast<std::size_t>(c - ProgramOwn)].value = optarg;
        help = help || c == Help;
        showVersion = showVersion || c == Version;
    }
    if (optind < argc) return Refuse(program, "unexpected argument '" + std::string(argv[optind]) + "'");
    optind = 1;  // the argument vector goes on to the screen's start-up as it was
    if (help) {
        std::printf("usage: %s %s\n%s\n\n%s", program.c_str(), Usage, summary, OptionsText);
        for (const ProgramOption& option : own) {
            const std::string typed = std::string("--") + option.name + "=" + option.valueName;
            std::printf("  %-22s  %s\n", typed.c_str(), option.help);
        }
        return Written(program);
    }
    if (showVersion) {
        std::printf("%s %s\n", program.c_str(), version);
        return Written(program);
    }
    return -1;
}

}  // namespace fw
