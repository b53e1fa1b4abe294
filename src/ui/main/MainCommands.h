#pragma once

#include <QObject>

namespace quotarium {

class TfrmQuotariumMain;
class TfrmConfig;

// The commands of the main window that open its own dialogs: the two about boxes and the settings.
class MainCommands : public QObject {
    Q_OBJECT
public:
    explicit MainCommands(TfrmQuotariumMain& window);
    ~MainCommands() override;

    void showAboutBox();
    void showProductFamilyAbout();
    void showSettings();

private:
    TfrmQuotariumMain& window_;
    // Kept for the run, so the font and colour dialogs start from the last choice.
    TfrmConfig* config_ = nullptr;
};

} // namespace quotarium
