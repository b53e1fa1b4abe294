#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace quotarium {

// The program's about box: name, version, a line of description and the version history.
class TfrmAboutQuotariumApp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAboutQuotariumApp(QWidget* parent = nullptr);

    // The program's picture, drawn rather than loaded so the program needs no image files.
    static QPixmap programPicture(int size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* imgLogo;
    QLabel* lbTitle;
    QLabel* lbVersion;
    QLabel* lbDesc;
    QListWidget* ListBoxVersion;
    QPushButton* btnConfirm;
};

// Shows the box modally over parent and returns when it has closed.
void ShowAboutQuotarium(QWidget* parent);

} // namespace quotarium
