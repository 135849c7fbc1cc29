// Konfig: the settings program that writes "QX7K.kfg" for the game.
#include "konfig/konfig_texts.h"
#include "konfig/konfig_window.h"
#include "platform/display/xrandr_display_modes.h"
#include "platform/instance/run_folder_lock.h"
#include "platform/keys/key_state.h"
#include "platform/keys/qt/key_event_filter.h"
#include "platform/keys/qt/x_keyboard_reader.h"
#include "platform/signals/signal_bridge.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(qx7k::konfig_text::kProgramTitle));
    // Every path is relative to the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // A logout, a shutdown or Ctrl+C: from here on the program ends through its
    // own close, which gives the folder back.
    qx7k::SignalBridge stopSignals;
    qx7k::RunFolderLock lock(std::filesystem::current_path());
    {
        // The message that another program holds the folder goes as if answered.
        const QMetaObject::Connection refusedStop = QObject::connect(
            &stopSignals, &qx7k::SignalBridge::requested, &app, [] { QCoreApplication::exit(EXIT_FAILURE); });
        const bool claimed = qx7k::claimRunFolder(lock, [](const std::string& text) {
            QMessageBox::critical(nullptr, "Error", QString::fromUtf8(text));
        });
        QObject::disconnect(refusedStop);
        if (!claimed)
            return EXIT_FAILURE;
    }

    qx7k::KeyStateTable keys;
    // A key is down while the keyboard has it down, as a poll of it reads:
    // a release withheld from the window that the key popup blocks must not
    // leave the key held for every later capture.
    keys.setKeyboardReader(qx7k::x11KeyboardReader());
    qx7k::KeyEventFilter filter(keys);
    filter.install();
    qx7k::XrandrDisplayModeProvider modes;

    qx7k::TForm1 window(modes, keys, QDir::currentPath());
    // A message box open at the stop (a failed save) runs a loop of its own: every loop ends.
    QObject::connect(&stopSignals, &qx7k::SignalBridge::requested, &window, [&window] {
        window.closeFromOutside();
        QCoreApplication::exit(EXIT_SUCCESS);
    });
    window.show();
    return app.exec();
}
