#pragma once

#include "store/Card.h"

#include <QString>
#include <functional>

namespace quotarium {

// Values handed to the card editor and read back after it closes.
struct EditorExchange {
    enum Mode { Add = 1, Modify = 2 };
    int mode = Add;
    // The card's quotation and source as the editor shows them and as the user left them.
    Card card;
    QString editFontName;
    int editFontSize = 0;
    bool continuousInput = false;
    bool saved = false;
    // Add mode starts with an empty quotation; set when a card that could not be stored is handed
    // back, so the editor shows the quotation the user typed.
    bool givenBack = false;
    // The hint shown under the quotation while the user types: the stored card the text repeats, or
    // empty. Unset, the editor shows none.
    std::function<QString(const QString& citation)> similarCards;
};

// Values handed to the one-line input dialog and read back after it closes.
struct LineInputExchange {
    QString caption;
    QString description;
    QString okCaption;
    QString cancelCaption;
    QString text;
    bool confirmed = false;
};

// Values handed to the batch source change dialog and read back after it closes.
struct SourceChangeExchange {
    QString oldSource;
    QString newSource;
    bool accepted = false;
};

} // namespace quotarium
