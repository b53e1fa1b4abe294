#include "ui/widgets/WholeCharacters.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace quotarium {

namespace {
// Accepts every text and takes out the halves of two-unit characters; the line edit applies what
// validate() leaves in the text.
class WholeCharacterValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        for (qsizetype i = 0; i < input.size();) {
            const QChar c = input.at(i);
            const bool paired =
                c.isHighSurrogate() ? i + 1 < input.size() && input.at(i + 1).isLowSurrogate() : false;
            if (paired) {
                i += 2;
            } else if (c.isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

// Up to the limit the edit's own maximum length fits what is typed or pasted. Above it, where that
// maximum is the length of the text the program put there, a change that makes the text longer than
// it was is refused, and the edit takes it back.
class TypingLimitValidator : public WholeCharacterValidator {
public:
    TypingLimitValidator(QLineEdit* edit, int limit)
        : WholeCharacterValidator(edit)
        , edit_(edit)
        , limit_(limit)
        , length_(edit->text().size()) {
        // Emitted after each change is validated: the length before the next one.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            length_ = text.size();
            if (refused_)
                settle();
        });
    }

    int limit() const { return limit_; }
    // The text the program is about to put there passes whatever its length.
    void allow(qsizetype length) { length_ = length; }

    State validate(QString& input, int& pos) const override {
        WholeCharacterValidator::validate(input, pos);
        refused_ = input.size() > limit_ && input.size() > length_;
        return refused_ ? Invalid : Acceptable;
    }

private:
    // A refused change that stands is no typing: undo and redo give back a text the edit held, and the
    // edit takes back only refused typing. Its input then counts as invalid, and until a change passes
    // the edit would take back no refused typing either; a change of nothing passes.
    void settle() {
        refused_ = false;
        const int cursor = edit_->cursorPosition();
        const int start = edit_->selectionStart();
        const int selected = edit_->selectionLength();
        edit_->deselect();
        edit_->insert(QString());
        if (selected > 0)
            edit_->setSelection(cursor == start ? start + selected : start,
                                cursor == start ? -selected : selected);
        else
            edit_->setCursorPosition(cursor);
    }

    QLineEdit* const edit_;
    const int limit_;
    qsizetype length_;
    mutable bool refused_ = false;
};
} // namespace

void KeepWholeCharacters(QLineEdit* edit) {
    edit->setValidator(new WholeCharacterValidator(edit));
}

void LimitTyping(QLineEdit* edit, int limit) {
    edit->setMaxLength(std::max(limit, int(edit->text().size())));
    edit->setValidator(new TypingLimitValidator(edit, limit));
}

void SetTextUncut(QLineEdit* edit, const QString& text) {
    // The edit owns its validator; validator() hands it out read-only.
    auto* limited = dynamic_cast<TypingLimitValidator*>(const_cast<QValidator*>(edit->validator()));
    if (limited)
        limited->allow(text.size());
    // Raised before the text goes in, and lowered to fit it only once it is there: a shorter maximum
    // cuts whatever text the edit holds.
    edit->setMaxLength(std::max({edit->maxLength(), int(text.size()), int(edit->text().size())}));
    edit->setText(text);
    if (limited)
        edit->setMaxLength(std::max(limited->limit(), int(text.size())));
}

} // namespace quotarium
