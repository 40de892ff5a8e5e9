// Typing into a one-line text the screens draw themselves (the search, a report's comment): what
// a key's text does to it, as in any text field with the caret at its end.
#pragma once

#include <QString>

// Applies `typed` to `text`: DEL (127) or backspace (8) removes the last character as the reader
// sees it (a whole emoji or accented letter), control characters and the function keys' private
// codes (U+F700 to U+F8FF) are ignored, anything else is appended while `text` is shorter than
// `limit` (counted in UTF-16 units, as QString counts). True when the text changed.
bool VLTTypeInto(QString& text, const QString& typed, qsizetype limit);
