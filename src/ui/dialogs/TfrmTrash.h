#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace quotarium {

class TrashCommands;

// "휴지통": the deleted and emptied cards, newest first, with a search box; the selected cards can be put
// back among the cards with their own numbers or deleted for good, and the whole trash emptied. Every
// button runs a trash command; the list is read again after each.
class TfrmTrash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrash(TrashCommands& trash, QWidget* parent = nullptr);

    // Reads the list again with the search box's text.
    void reload();
    // The keys of the selected rows, in list order.
    QList<qint64> selectedKeys() const;

private:
    TrashCommands& trash_;
    QLineEdit* edSearch;
    QTreeWidget* lvTrash;
    QLabel* lbCount;
    QPushButton* btnRestore;
    QPushButton* btnDeleteForGood;
    QPushButton* btnEmptyTrash;
    QPushButton* btnClose;
};

// Shows the trash dialog modally over parent and returns when it has closed.
void ShowTrash(QWidget* parent, TrashCommands& trash);

} // namespace quotarium
