#pragma once

#include <QString>

namespace quotarium {

// Values the main window hands to the card image dialog, filled just before the dialog is shown.
// Nothing is handed back: the user's changes in the dialog never reach the settings.
struct CardImageExchange {
    QString text; // citation + " (" + source + ")"
    // The card's two texts apart, for the share sizes that set the source on a line of its own.
    QString citation;
    QString source;
    int width = 0;
    QString fontName;
    int fontSize = 0;
    quint32 fontColor = 0; // Windows colour values, 0x00BBGGRR
    quint32 backColor = 0;
    int frame = 0;
    bool indent = false;
    int fontQuality = 0;
};

} // namespace quotarium
