#pragma once

#include "store/TableView.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace quotarium {

class CardStore;
class Screen;
class SettingsRecord;

// The main window's commands on single cards and the continuous-input cycle. Every change is one
// statement on the workingSet followed by a refresh of the lists; the selection is the card list's
// current row.
class CardCommands : public QObject {
    Q_OBJECT
public:
    // Shown when a saved card's source could not be added to the source list.
    static const QString AddSourceFailed;

    CardCommands(CardStore& store, Screen& screen, const SettingsRecord& settings, QObject* parent = nullptr);
    ~CardCommands() override;

    void addCard();
    void addWithSelectedSource();
    void modifySelected();
    void deleteSelected();
    void copySource();
    void copyCitation();
    void copyAsBlogTitle();
    void pasteAsSource();

    // The click on the continuous-input check box.
    void setContinuousInput(bool checked);
    // One tick of the continuous-input timer.
    void continuousInputTick();
    // While set, the ticks of the continuous-input timer do nothing.
    bool inputPaused() const { return inputPaused_; }
    const QTimer& timer() const { return timerContinurousInput_; }

    // Opens the editor for a new card with the given source and stores what the user saved.
    void AddThroughEditor(const QString& source);

private:
    enum class CopyWhat { Source, Citation, BlogTitle };
    void copySelected(CopyWhat what);
    // The selected card, read from the workingSet; shows the no-selection message when there is none.
    std::optional<Card> selectedCard();

    CardStore& store_;
    Screen& screen_;
    const SettingsRecord& settings_;
    bool inputPaused_ = false;
    QTimer timerContinurousInput_;
};

} // namespace quotarium
