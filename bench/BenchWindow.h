#pragma once

#include "store/SqliteDb.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace quotarium {
class DataGrid;
}

// The real main window, with the card editor answered at once by the texts below (the time a user
// spends typing is not the program's), and every question answered Yes.
class BenchWindow : public quotarium::TfrmQuotariumMain {
public:
    explicit BenchWindow(const QString& folder);
    ~BenchWindow() override;

    QString editorCitation;
    // What the text import dialog hands over, as if the user had loaded a file and started the import.
    QStringList importLines;
    QString importSource;
    QStringList messages;

    quotarium::DataGrid* cardList() const;
    quotarium::DataGrid* sourceList() const;
    // Triggers a menu item of the window by its name.
    void trigger(const char* action);
    void setSearchText(const QString& text);
};

// Notices the paints of one list. A paint counts once the command has returned and `ready` holds.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* list, std::function<bool()> ready = {});

    // The time from the start of `command` to the end of the first paint of the list that follows it,
    // in milliseconds; negative when no such paint came within ten seconds.
    double timeToPaint(const std::function<void()>& command);
    // Waits for the first counted paint; false after ten seconds.
    bool wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* viewport_;
    std::function<bool()> ready_;
    bool armed_ = true;
    bool seen_ = false;
};

// Lets the window handle what is pending (earlier paints), so that a measurement starts clean.
void SettleEvents();

// The card list shows rows and its current row is the last one.
bool LastCardShown(const quotarium::DataGrid* list);

// Raw SQLite work, on a plain connection without the program's functions: the keys of a statement
// (optionally with one text bound), and the time it takes in milliseconds.
double RawKeysMs(quotarium::SqliteConnection& db, const char* sql, const QString& text = QString(),
                 qint64* rows = nullptr);
