/*
 * Turns the command line's choice of port route into a port access object. AddWindowsPortOptions
 * must run before the parser parses and WindowsPortAccess after it, because the second looks
 * values up by the option names the first registered. The route and mapping texts pass on
 * unchecked to lpt::ParsePortRoute, and its Error text decides between null and an access.
 */
#include "windows_port_option.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <string>
#include <vector>

#include "platform_portlibrary_win32.h"
#include "portaccess_win32.h"
#include "portroute.h"

namespace {

const QString OPTION_IO = QStringLiteral("io");
const QString OPTION_PORT = QStringLiteral("port");

}  // namespace

QStringList AddWindowsPortOptions(QCommandLineParser& parser) {
    const QString library = QString::fromLatin1(lpt::LPT_PORT_LIBRARY_FILE);
    parser.addOption(QCommandLineOption(
        OPTION_IO,
        QStringLiteral("How to reach the port: driver (the driver ZEVIZAVE.SYS beside the program), inpout (the "
                       "port library %1 beside the program, with its signed driver: the way on 64-bit Windows) "
                       "or auto (the default: the driver, and the library where the driver does not open).")
            .arg(library),
        QStringLiteral("ROUTE"), QStringLiteral("auto")));
    parser.addOption(QCommandLineOption(
        OPTION_PORT,
        QStringLiteral("Serve the port selector SEL (3BC, 378 or 278, as the port box names it) from the parallel "
                       "port at BASE, in hexadecimal, such as a plug-in card's (378=0xD010; Device Manager shows it "
                       "on the port's Resources tab, as the first I/O range). Served through %1. Repeat the "
                       "option for another selector.")
            .arg(library),
        QStringLiteral("SEL=BASE")));
    return {OPTION_IO, OPTION_PORT};
}

lpt::TLptPlatform* WindowsPortAccess(const QCommandLineParser& parser, QString& error) {
    std::vector<std::string> mappings;
    // Keeps command-line order: --port 378=0xD010 --port 278=0xD020 gives two strings, and no
    // --port gives an empty list.
    for (const QString& value : parser.values(OPTION_PORT)) mappings.push_back(value.toStdString());
    // Without --io this reads the default, "auto"; if --io is repeated, the last one counts.
    const lpt::TPortRouteChoice choice = lpt::ParsePortRoute(parser.value(OPTION_IO).toStdString(), mappings);
    if (!choice.Error.empty()) {
        // Written only on failure, so callers should test the returned pointer, not this text.
        error = QString::fromStdString(choice.Error);
        return nullptr;
    }
    return &lpt::WindowsPortAccess(choice);
}
