/*
 * Applies each code point of typed text to a line whose caret is at its end: backspace or DEL
 * deletes the last grapheme, control and private function-key codes are dropped, and anything else
 * is appended if it fits the UTF-16 limit.
 */
#include "screens/text_entry.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

bool VLTTypeInto(QString& text, const QString& typed, qsizetype limit) {
    const QString before = text;
    for (const char32_t c : typed.toUcs4()) {
        if (c == 127 || c == 8) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.toEnd();
            // On an empty text toPreviousBoundary gives -1, so the max keeps the truncation at 0.
            text.truncate(std::max<qsizetype>(0, graphemes.toPreviousBoundary()));
        } else if (c > 31 && !(c >= 0xF700 && c <= 0xF8FF)) {
            const QString character = QString::fromUcs4(&c, 1);
            if (text.size() + character.size() <= limit) text.append(character);
        }
    }
    return text != before;
}
