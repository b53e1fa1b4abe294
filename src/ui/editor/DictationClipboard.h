#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace quotarium {

// The system clipboard as dictation sees it: plain text only (HTML, images and other formats count
// as no text), emptying, and a signal for the changes other programs make. The editor's own changes
// are not reported. Tests replace it to play a desktop that refuses to empty the clipboard.
class DictationClipboard : public QObject {
    Q_OBJECT

public:
    explicit DictationClipboard(QObject* parent = nullptr);

    virtual bool hasText() const;
    virtual QString text() const;
    virtual void clear();
    virtual void setText(const QString& text);

signals:
    // Another program put something on the clipboard (or emptied it).
    void changedElsewhere();

private:
    void ownChange(const std::function<void()>& change);

    bool m_changing = false;
};

} // namespace quotarium
