/*
 * Opens the main window's about boxes and settings dialog, calling leaveAlwaysOnTop before each.
 * The settings command also writes the settings file once its dialog returns.
 */
#include "ui/main/MainCommands.h"

#include "app/SettingsFile.h"
#include "ui/dialogs/TfrmAboutProjectOstra.h"
#include "ui/dialogs/TfrmAboutQuotariumApp.h"
#include "ui/dialogs/TfrmConfig.h"
#include "ui/main/TfrmQuotariumMain.h"

namespace quotarium {

// The window is the QObject parent and deletes this object, so window_ stays valid for the
// commands.
MainCommands::MainCommands(TfrmQuotariumMain& window)
    : QObject(&window)
    , window_(window) {
}

MainCommands::~MainCommands() = default;

void MainCommands::showAboutBox() {
    window_.windowScreen().leaveAlwaysOnTop();
    ShowAboutQuotarium(&window_);
}

void MainCommands::showProductFamilyAbout() {
    window_.windowScreen().leaveAlwaysOnTop();
    ShowAboutProjectOstra(&window_);
}

// The settings file is written after every close, saved or cancelled.
void MainCommands::showSettings() {
    window_.windowScreen().leaveAlwaysOnTop();
    // Created on the first call; later calls reuse the same dialog.
    if (!config_)
        config_ = new TfrmConfig(&window_);
    ShowSettings(*config_, window_.settings());
    const SettingsFileResult saved = SaveSettings(window_.paths().settingsFile, window_.settings());
    if (!saved.ok)
        window_.windowScreen().showPlatformError(saved.errorText);
}

} // namespace quotarium
