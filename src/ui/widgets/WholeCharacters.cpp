#include "ui/widgets/WholeCharacters.h"

#include <QLineEdit>
#include <QValidator>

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
} // namespace

void KeepWholeCharacters(QLineEdit* edit) {
    edit->setValidator(new WholeCharacterValidator(edit));
}

} // namespace quotarium
