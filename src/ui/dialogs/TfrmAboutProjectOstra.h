#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quotarium {

// The about box of Project Ostra, the family of small programs Quotarium belongs to.
class TfrmAboutProjectOstra : public QDialog {
    Q_OBJECT

public:
    using Opener = std::function<void(const QString&)>;

    explicit TfrmAboutProjectOstra(QWidget* parent = nullptr);

    // The family's web page, opened by a click on the site label.
    static QString siteAddress();

    // Opens the site; the shell's "open" by default, replaceable so tests launch no browser.
    void setSiteOpener(Opener opener) { m_openSite = std::move(opener); }

    // The family's banner, drawn rather than loaded so the program needs no image files.
    static QPixmap bannerPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setSiteColor(const QColor& color);

    Opener m_openSite;
    QLabel* imgBanner;
    QLabel* lbProjectname;
    QLabel* lbVersion;
    QLabel* lbDesc;
    QLabel* lbProjectSite;
    QPlainTextEdit* Memo1;
    QPushButton* btnOK;
};

// Shows the box modally over parent and returns when it has closed.
void ShowAboutProjectOstra(QWidget* parent);

} // namespace quotarium
