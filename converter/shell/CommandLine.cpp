// SPDX-License-Identifier: LicenseRef-Quantavo
#include "converter/shell/CommandLine.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ProgramInfo.h"

namespace quantavo {

namespace {

// Decides from the command line whether the program goes on to a window or ends at once, and
// explains a display that cannot be opened. ReadCommandLine returns an exit status when the run is
// over, and otherwise what to show. While a DisplayOpening exists, HoldOrEnd collects Qt's
// messages in heldMessages; a fatal one ends the process with a reason picked from them. Its
// destructor restores the earlier handler and passes the held messages on. That state is global,
// so only one DisplayOpening may exist at a time.
constexpr const char* kProgram = "quantavo";
constexpr int kExitShown = 0;
constexpr int kExitNoDisplay = 1;
constexpr int kExitBadCommandLine = 2;

constexpr const char* kHelp =
    "usage: quantavo [OPTION]...\n"
    "       quantavo --show-help [FILE]\n"
    "Shows the Quantavo converter window: a value converted between units of measure.\n"
    "\n"
    "  --show-help [FILE]  show the help file FILE (default: Quantavo's own) in the help\n"
    "                      viewer, without the converter window\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Qt's own options are passed on to Qt: -platform NAME, -display DISPLAY,\n"
    "-style STYLE, -stylesheet FILE, -qwindowgeometry WxH+X+Y, -reverse and others.\n"
    "The settings are kept in quantavo.ini in $QUANTAVO_WINDIR, else in\n"
    "${XDG_CONFIG_HOME:-$HOME/.config}/quantavo. Conversions from a shell:\n"
    "quantavo-convert.\n";

// The options QGuiApplication and QApplication take out of the command line.
constexpr const char* kQtOptionsWithValue[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "qwindowicon",
                                               "qwindowtitle",
                                               "display",
                                               "geometry",
                                               "style",
                                               "stylesheet",
                                               "session",
                                               "name",
                                               "title",
                                               "qmljsdebugger",
                                               "visual"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QList<QCommandLineOption> QtOptions() {
    QList<QCommandLineOption> options;
    for (const char* name : kQtOptionsWithValue) {
        // The value name makes the option take the next argument. Without it, "-style fusion"
        // would leave "fusion" as a positional argument, which ReadCommandLine refuses.
        options.append(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }
    for (const char* name : kQtFlags) {
        options.append(QCommandLineOption(QString::fromLatin1(name)));
    }
    return options;
}

int Refuse(const QString& reason) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, reason.toLocal8Bit().constData(),
                 platform::HelpHint(kProgram).c_str());
    return kExitBadCommandLine;
}

CommandLineRequest EndWith(int status) { return {status, false, {}}; }

// The flush brings out a write error that buffering would hide until exit; failed output ends with
// status 1.
int Show(const std::string& text) {
    return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? kExitNoDisplay : kExitShown;
}

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// A message handler is a plain function: what it needs can only be here.
QtMessageHandler earlierHandler = nullptr;
// Holds a list only during a DisplayOpening. HoldOrEnd and WhyNoDisplay use it without asking, so
// the handler must not be installed while it is empty.
std::optional<QList<HeldMessage>> heldMessages;

// What the platform plugin said first ("could not connect to display :7").
QString WhyNoDisplay() {
    QString reason = QStringLiteral("the platform plugin did not start");
    for (const HeldMessage& message : *heldMessages) {
        // The first message of a "qt.qpa" category wins; with none, the general reason above
        // stays.
        if (message.category.startsWith("qt.qpa")) {
            reason = message.text.trimmed();
            break;
        }
    }
    // The hint is added only when the reason speaks of a display and neither variable has a value;
    // with DISPLAY set to ":7" the reason stands alone.
    if (reason.contains(QStringLiteral("display")) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        reason += QStringLiteral(" (DISPLAY is not set)");
    }
    return reason;
}

// Only a platform plugin that cannot start stops QApplication's constructor with a fatal message.
void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: no display for the window: %s\n", kProgram, WhyNoDisplay().toLocal8Bit().constData());
        std::fflush(stderr);
        // _Exit runs no destructors and flushes no streams, hence the flush before it. The held
        // messages are not passed on in this case.
        std::_Exit(kExitNoDisplay);
    }
    heldMessages->append({type, QByteArray(context.category), text});
}

}  // namespace

CommandLineRequest ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCommandLineParser parser;
    // Reads "-platform" as one long option; by default Qt would take it as the short options p, l,
    // a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption showHelp(QStringLiteral("show-help"));
    parser.addOptions({help, version, showHelp});
    parser.addOptions(QtOptions());
    // parse reports an error by returning false, where process would end the program itself, so
    // the exit status is chosen here.
    if (!parser.parse(arguments)) {
        return EndWith(Refuse(parser.errorText()));
    }
    if (parser.isSet(help)) {
        return EndWith(Show(kHelp));
    }
    if (parser.isSet(version)) {
        return EndWith(Show(platform::VersionText(kProgram)));
    }
    const QStringList positional = parser.positionalArguments();
    // Also the index of the first surplus argument: "--show-help a b" allows 1, and at(1) names
    // "b".
    const qsizetype allowed = parser.isSet(showHelp) ? 1 : 0;
    if (positional.size() > allowed) {
        return EndWith(Refuse(QStringLiteral("unexpected argument '%1'").arg(positional.at(allowed))));
    }
    // No status means the program goes on; value(0) gives an empty string when no file was named.
    return {std::nullopt, parser.isSet(showHelp), positional.value(0)};
}

DisplayOpening::DisplayOpening() {
    // The list must exist before the handler is installed, as HoldOrEnd appends to it straight
    // away.
    heldMessages.emplace();
    earlierHandler = qInstallMessageHandler(HoldOrEnd);
}

DisplayOpening::~DisplayOpening() {
    // Restored before the loop: otherwise each message sent on would come back to HoldOrEnd and be
    // appended to the list being walked.
    qInstallMessageHandler(earlierHandler);
    for (const HeldMessage& message : *heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.reset();
}

}  // namespace quantavo
