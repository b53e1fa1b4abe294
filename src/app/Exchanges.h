#pragma once

#include <QString>

namespace quotarium {

// Values handed to the card editor and read back after it closes.
// In add mode `citation` is empty, except when a card that could not be stored is given back.
struct EditorExchange {
    enum Mode { Add = 1, Modify = 2 };
    int mode = Add;
    QString source;
    QString citation;
    QString editFontName;
    int editFontSize = 0;
    bool continuousInput = false;
    bool saved = false;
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
