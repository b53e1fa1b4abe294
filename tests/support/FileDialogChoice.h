#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace quotarium {

// Chooses `path` in an open file dialog as a person does: types it into the file name box and accepts.
// QFileDialog::selectFile leaves that box alone once it has the focus, which it takes as soon as the
// dialog's window is active; the dialog would then have nothing to accept and stay open.
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
        dialog->reject();
        QFAIL("the file dialog has no file name box");
    }
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace quotarium
