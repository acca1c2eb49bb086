/*
 * Turns the values of a repeatable command-line option into a port access object. Without the
 * option the system's own access is handed out; otherwise the values are parsed against the
 * kernel's list of parallel ports, and a platform is built over the resulting map.
 */
#include "linux_port_option.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "linux_sys.h"
#include "platform_linux.h"
#include "portmap.h"

namespace {

const QString OPTION_PORT = QStringLiteral("port");

}  // namespace

QStringList AddLinuxPortOption(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        OPTION_PORT,
        QStringLiteral("Serve the port selector SEL (3BC, 378 or 278, as the port box names it) from another "
                       "parallel port the kernel knows, such as a plug-in card: by its device node "
                       "(378=/dev/parport1) or by its base address in hexadecimal, as lspci shows it "
                       "(378=0xd010 or 378=d010; looked up in /proc/sys/dev/parport). Repeat the option for "
                       "another selector. Without it the ports at the legacy bases 0x3BC, 0x378 and 0x278 "
                       "are used."),
        QStringLiteral("SEL=DEVICE|BASE")));
    return {OPTION_PORT};
}

lpt::TLptPlatform* LinuxPortAccess(const QCommandLineParser& parser, QString& error) {
    if (parser.values(OPTION_PORT).isEmpty()) return &lpt::NativePlatform();
    return LinuxPortAccessOver(lpt::RealLinuxSys(), parser, error);
}

lpt::TLptPlatform* LinuxPortAccessOver(lpt::TLinuxSys& kernel, const QCommandLineParser& parser, QString& error) {
    std::vector<std::string> texts;
    for (const QString& value : parser.values(OPTION_PORT)) texts.push_back(value.toStdString());
    const lpt::TPortMapResult result = lpt::ParsePortMap(texts, lpt::KnownParallelPorts(kernel));
    // `error` is written only here and is not cleared on success, so the null result is what tells
    // failure.
    if (!result.Error.empty()) {
        error = QString::fromStdString(result.Error);
        return nullptr;
    }
    // Lives to the end of the process, past the window whose connection
    // closes its device on it.
    static std::unique_ptr<lpt::TLinuxPlatform> mapped;
    // A further successful call destroys the platform that an earlier one returned, so no pointer
    // from an earlier call may still be in use by then. A refused mapping returns before this line
    // and leaves the earlier platform alone.
    mapped = std::make_unique<lpt::TLinuxPlatform>(kernel, result.Map);
    return mapped.get();
}
