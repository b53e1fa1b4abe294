#include "ui/editor/CitationEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

namespace quotarium {

CitationEdit::CitationEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString CitationEdit::text() const {
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

int CitationEdit::textLength() const {
    // The document counts one extra paragraph separator at its end.
    return document()->characterCount() - 1;
}

int CitationEdit::room() const {
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // A text the program put there longer than the limit is never cut, and typing cannot make it longer.
    return std::max(m_maxLength, textLength()) - (textLength() - selected);
}

QString CitationEdit::fitted(const QString& text, int room) {
    if (room <= 0)
        return {};
    if (text.size() <= room)
        return text;
    int cut = room;
    // Never keep half of a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

void CitationEdit::keyPressEvent(QKeyEvent* event) {
    // Enter never starts a new line here; the key goes on to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const QString typed = event->text();
    // Control chords are commands (copy, select all …) even where they report a printable text;
    // Ctrl+Alt is AltGr on some keyboards and does type.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool chord = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    if (!typed.isEmpty() && typed.at(0).isPrint() && !chord) {
        const QString allowed = fitted(typed, room());
        if (allowed.isEmpty()) {
            event->accept();
            return;
        }
        if (allowed.size() < typed.size()) {
            textCursor().insertText(allowed);
            ensureCursorVisible();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CitationEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const QString allowed = fitted(commit, room() + event->replacementLength());
        if (allowed.size() < commit.size()) {
            QInputMethodEvent limited(event->preeditString(), event->attributes());
            limited.setCommitString(allowed, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&limited);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CitationEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const QString allowed = fitted(text, room());
    if (allowed.size() == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData limited;
    limited.setText(allowed);
    QPlainTextEdit::insertFromMimeData(&limited);
}

} // namespace quotarium
