// Program entry: the application and its one window.
//
// Without arguments the window runs over the system's port access. With
// --simulate it runs over a simulated machine whose only parallel port is at
// 0x378, with a plant behind it that closes the loop.
#include <QApplication>
#include <QStringList>
#include <memory>

#include "plant.h"
#include "simulator.h"
#include "unit1.h"

namespace {

constexpr std::uint8_t SIMULATED_TARGET = 150;

}  // namespace

int main(int argc, char** argv) {
    // The panel library is static: its resources are linked in only when
    // named.
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);

    // Declared before the window, so that they outlive it: the window's
    // connection closes its device on them when the window goes.
    std::unique_ptr<lpt::TLptSimulator> simulator;
    std::unique_ptr<lpt::TLptPlant> plant;
    std::unique_ptr<TForm1> form;
    if (app.arguments().contains(QStringLiteral("--simulate"))) {
        simulator = std::make_unique<lpt::TLptSimulator>();
        simulator->SetPortPresent(lpt::LPT_BASE_3BC, false);
        simulator->SetPortPresent(lpt::LPT_BASE_278, false);
        plant = std::make_unique<lpt::TLptPlant>(*simulator, lpt::LPT_BASE_378, SIMULATED_TARGET);
        form = std::make_unique<TForm1>(*simulator);
    } else {
        form = std::make_unique<TForm1>();
    }
    form->show();
    return app.exec();
}
