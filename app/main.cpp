// The game program: the window, the loading of all data, the title and the
// main loop until the window closes.
#include "app/main_window.h"
#include "app/start/start_window.h"
#include "game/core/cave_start.h"
#include "platform/process/software_gl.h"
#include "platform/signals/signal_bridge.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

int main(int argc, char** argv) {
    qx7k::prepareForSoftwareGl();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kavrix! 3D");
    // Everything lives beside the program: Data/, Levels/, Stats/, the configuration.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // From here on a logout, a shutdown or Ctrl+C ends the program through its
    // normal close, which saves the files and puts the screen mode back.
    qx7k::SignalBridge stopSignals;
    qx7k::TForm1 window;
    QObject::connect(&stopSignals, &qx7k::SignalBridge::requested, &window, &qx7k::TForm1::closeFromOutside);
    // A message box or a dialog open then runs a loop of its own: every loop ends.
    QObject::connect(&window, &qx7k::TForm1::stoppedFromOutside, &app,
                     [] { QCoreApplication::exit(EXIT_SUCCESS); });
    // A start that is refused or cannot load ends with EXIT_FAILURE, also where
    // a stop dismissed its message; any other stop before the title ends it as
    // a close at that point does, with EXIT_SUCCESS.
    if (!window.FormCreate())
        return EXIT_FAILURE;
    if (window.stopRequested()) {
        window.closeStart();
        return EXIT_SUCCESS;
    }
    window.showConfigured();
    if (!window.glReady()) {
        window.host().error("Can't Create A GL Rendering Context.", "Error");
        return EXIT_FAILURE;
    }
    qx7k::TFormStart start(window.game());
    QObject::connect(&stopSignals, &qx7k::SignalBridge::requested, &start,
                     &qx7k::TFormStart::closeFromOutside);
    start.showLoading();
    window.host().gauge = [&start] { start.advanceGauge(); };
    const bool loaded = window.LoadGameData(&start);
    window.host().gauge = nullptr;
    if (!loaded)
        return EXIT_FAILURE;
    if (window.stopRequested() || !start.chooseProfile()) {
        window.closeStart();
        return EXIT_SUCCESS;
    }
    window.TimeryStart();
    return QApplication::exec();
}
