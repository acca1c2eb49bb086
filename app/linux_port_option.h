// The Linux program's --port option: serving a port selector of the window
// from a parallel port at any base (a plug-in card), through the Linux
// backend's port map.
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace lpt {
class TLinuxSys;
class TLptPlatform;
}  // namespace lpt

// Adds the repeatable option "--port SEL=DEVICE|BASE" to the parser;
// returns its name.
QStringList AddLinuxPortOption(QCommandLineParser& parser);

// The Linux port access for the parsed options: the system's own without the
// option, otherwise a backend over the kernel serving the mapping, kept to
// the end of the process. The mapping is checked against the kernel's list of
// parallel ports before any port is opened; null with the reason in `error`
// when it is malformed or names a selector, device or base that does not
// exist, a selector twice or one port for two selectors.
lpt::TLptPlatform* LinuxPortAccess(const QCommandLineParser& parser, QString& error);

// The same over the given kernel, with or without the option: a backend
// serving the mapping (an empty one without the option), kept to the end of
// the process.
lpt::TLptPlatform* LinuxPortAccessOver(lpt::TLinuxSys& kernel, const QCommandLineParser& parser, QString& error);
