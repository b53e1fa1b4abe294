/*
 * Wraps the system clipboard, reading it directly and running its own writes through ownChange(),
 * which raises m_changing so that the dataChanged handler stays silent for a notice delivered
 * during the write.
 */
#include "ui/editor/DictationClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quotarium {

DictationClipboard::DictationClipboard(QObject* parent)
    : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!m_changing)
            emit changedElsewhere();
    });
}

bool DictationClipboard::hasText() const {
    // Only the list of formats is asked for here; an image or a page of HTML is never fetched.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // No data object at all counts as no text.
    return data && data->hasText();
}

QString DictationClipboard::text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data ? data->text() : QString();
}

void DictationClipboard::clear() {
    ownChange([] { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); });
}

void DictationClipboard::setText(const QString& text) {
    ownChange([&text] { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); });
}

// The change must not call ownChange() again: the inner call would lower the flag while the outer
// change is still running.
void DictationClipboard::ownChange(const std::function<void()>& change) {
    m_changing = true;
    change();
    m_changing = false;
}

} // namespace quotarium
