// The Windows program's port options: how it reaches the port (--io: its
// own driver, the port library, or the driver and the library behind it)
// and which port serves a selector (--port SEL=BASE, any base such as a
// plug-in card's, served through the port library).
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace lpt {
class TLptPlatform;
}  // namespace lpt

// Adds "--io ROUTE" and the repeatable "--port SEL=BASE"; returns their
// names.
QStringList AddWindowsPortOptions(QCommandLineParser& parser);

// The port access for the parsed options, kept to the end of the process;
// null with the reason in `error` when a route or a mapping is wrong, or
// when the driver route is asked to serve a port it cannot reach.
lpt::TLptPlatform* WindowsPortAccess(const QCommandLineParser& parser, QString& error);
