#pragma once

#include <QPlainTextEdit>

namespace quotarium {

// The quotation box: a plain multi-line edit that limits what the user types or pastes, takes no
// line breaks from the Enter key, and leaves text put there by the program uncut.
class CitationEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CitationEdit(QWidget* parent = nullptr);

    // Upper bound, in UTF-16 code units, for text entered by the user (keys, input method, paste,
    // drop). Content set by the program may be longer; the user can then only delete, or replace a
    // selection by no more than it held.
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int maxLength() const { return m_maxLength; }

    // The content with line breaks as "\n" and every other character as typed (no-break spaces
    // included, which toPlainText() would turn into plain spaces).
    QString text() const;
    int textLength() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many code units the user may still add when the selection is replaced.
    int room() const;
    static QString fitted(const QString& text, int room);

    int m_maxLength = 2048;
};

} // namespace quotarium
