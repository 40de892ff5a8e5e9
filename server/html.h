// Small helpers for the HTML pages the hub writes itself.
#pragma once

#include <QString>

namespace hub {

// Text made safe for an HTML element or a quoted attribute.
QString escapeHtml(const QString& text);
// A whole page in the hub's look: `title` goes into <title> and <h1> (escaped), `body` as it is.
QString htmlPage(const QString& title, const QString& body);

} // namespace hub
