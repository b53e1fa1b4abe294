/*
 * Lists the deleted quotations in a modal window where they can be searched, restored, or removed
 * for good. The window holds no copy of the trash: each action goes to TrashCommands, and when
 * that reports success, reload() reads the list again. A row carries its card's idx as hidden data
 * in column 0, which selectedKeys() collects for the commands.
 */
#include "ui/dialogs/TfrmTrash.h"

#include "commands/TrashCommands.h"
#include "ui/widgets/MessageBoxes.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quotarium {

namespace {
// Numbers only, in local time: the window is Korean whatever the system's language, whose month
// names and AM/PM would not be, and the newest-first order reads at a glance.
const QString DeletedAtFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// A quotation's line breaks show as spaces in its one-line row.
QString oneLine(QString text) {
    // The pair goes first: "a\r\nb" becomes "a b", whereas replacing the single characters first
    // would leave two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}
} // namespace

TfrmTrash::TfrmTrash(TrashCommands& trash, QWidget* parent)
    : QDialog(parent)
    , trash_(trash) {
    setObjectName(QStringLiteral("frmTrash"));
    setWindowTitle(TrashCommands::Caption);
    resize(720, 440);

    // The widgets are created without a parent; the dialog becomes their owner when the layouts
    // below are attached to it.
    edSearch = new QLineEdit;
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("검색"));
    edSearch->setClearButtonEnabled(true);

    lvTrash = new QTreeWidget;
    lvTrash->setObjectName(QStringLiteral("lvTrash"));
    lvTrash->setHeaderLabels({QStringLiteral("번호"), QStringLiteral("인용구"), QStringLiteral("출처"),
                              QStringLiteral("삭제한 때")});
    lvTrash->setRootIsDecorated(false);
    // Lets the view measure one row instead of each; this holds because oneLine keeps every row to
    // a single line.
    lvTrash->setUniformRowHeights(true);
    lvTrash->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvTrash->setColumnWidth(0, 60);
    lvTrash->setColumnWidth(1, 330);
    lvTrash->setColumnWidth(2, 140);

    lbCount = new QLabel;
    lbCount->setObjectName(QStringLiteral("lbCount"));
    ShowAsPlainText(lbCount);

    btnRestore = new QPushButton(QStringLiteral("선택한 인용구 복원"));
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnDeleteForGood = new QPushButton(QStringLiteral("완전히 삭제"));
    btnDeleteForGood->setObjectName(QStringLiteral("btnDeleteForGood"));
    btnEmptyTrash = new QPushButton(QStringLiteral("휴지통 비우기"));
    btnEmptyTrash->setObjectName(QStringLiteral("btnEmptyTrash"));
    btnClose = new QPushButton(QStringLiteral("닫기"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnDeleteForGood);
    buttons->addStretch(1);
    buttons->addWidget(btnEmptyTrash);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edSearch);
    layout->addWidget(lvTrash, 1);
    layout->addWidget(lbCount);
    layout->addLayout(buttons);

    // Each keystroke runs the search again and rebuilds the rows, which drops the selection.
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmTrash::reload);
    // When the command returns false, the rows and the selection stay as they are; the next two
    // buttons follow the same pattern.
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (trash_.restore(selectedKeys()))
            reload();
    });
    connect(btnDeleteForGood, &QPushButton::clicked, this, [this] {
        if (trash_.deleteForGood(selectedKeys()))
            reload();
    });
    connect(btnEmptyTrash, &QPushButton::clicked, this, [this] {
        // Passes no keys, so neither the search text nor the selection narrows it.
        if (trash_.emptyTrash())
            reload();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvTrash, &QTreeWidget::itemSelectionChanged, this, [this] {
        const bool any = !lvTrash->selectedItems().isEmpty();
        btnRestore->setEnabled(any);
        btnDeleteForGood->setEnabled(any);
    });
    // The first fill, which also sets the count and the buttons' starting state; it needs all the
    // widgets above.
    reload();
}

void TfrmTrash::reload() {
    lvTrash->clear();
    // The rows are gathered first and added in one step; from then on the tree owns them, and
    // clear() deletes them at the next reload.
    QList<QTreeWidgetItem*> items;
    for (const CardHistory::TrashedCard& trashed : trash_.list(edSearch->text())) {
        auto* item = new QTreeWidgetItem(
            {QString::number(trashed.card.idx), oneLine(trashed.card.citation), oneLine(trashed.card.source),
             QDateTime::fromSecsSinceEpoch(trashed.deletedAt).toString(DeletedAtFormat)});
        item->setData(0, Qt::UserRole, trashed.card.idx);
        // The tooltip keeps the line breaks that the row itself replaces with spaces.
        item->setToolTip(1, trashed.card.citation);
        items.append(item);
    }
    lvTrash->addTopLevelItems(items);
    // Counts the whole trash, not the matches: with 12 cards and 3 found, the label reads 12 and
    // adds that 3 are shown.
    const qint64 total = trash_.count();
    QString text = QStringLiteral("휴지통의 인용구 %1개").arg(total);
    if (items.size() < total)
        text += QStringLiteral(" (%1개 보임)").arg(items.size());
    lbCount->setText(text);
    // New rows start unselected, so both buttons start disabled until the selection handler
    // enables them. Emptying depends on the total and stays possible when a search finds nothing.
    btnRestore->setEnabled(false);
    btnDeleteForGood->setEnabled(false);
    btnEmptyTrash->setEnabled(total > 0);
}

// Walks the rows from top to bottom, so the keys come in the order shown; with nothing selected
// the list is empty.
QList<qint64> TfrmTrash::selectedKeys() const {
    QList<qint64> keys;
    for (int row = 0; row < lvTrash->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvTrash->topLevelItem(row);
        if (item->isSelected())
            keys << item->data(0, Qt::UserRole).toLongLong();
    }
    return keys;
}

void ShowTrash(QWidget* parent, TrashCommands& trash) {
    // Built anew for each call, so no search text or selection carries over.
    TfrmTrash dialog(trash, parent);
    dialog.exec();
}

} // namespace quotarium
