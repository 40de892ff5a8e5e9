/*
 * Escapes text and wraps pages in the hub's one fixed template, whose inline stylesheet means a
 * page needs no other file to look right.
 */
#include "server/html.h"

namespace hub {

QString escapeHtml(const QString& text) {
    // toHtmlEscaped handles <, >, & and the double quote. The apostrophe is added so that text
    // cannot close a single-quoted attribute either.
    QString escaped = text.toHtmlEscaped();
    return escaped.replace('\'', "&#39;");
}

QString htmlPage(const QString& title, const QString& body) {
    // %1 appears twice and both take the escaped title. The body fills %2 unchanged, so callers
    // must escape its parts themselves, as gamePage and catalogPage do.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1</title><style>"
               "body{margin:0;background:#120b24;color:#f2ecff;font:16px/1.5 system-ui,sans-serif}"
               "main{max-width:880px;margin:0 auto;padding:32px 24px}"
               "h1{margin:0 0 4px;font-size:2em}.by{color:#b9a8e6;margin:0 0 20px}"
               ".facts{color:#ffb35c;font-size:.9em;letter-spacing:.04em;text-transform:uppercase}"
               "img{max-width:100%;border-radius:8px;image-rendering:pixelated;background:#000}"
               ".shots{display:grid;grid-template-columns:repeat(auto-fill,minmax(260px,1fr));gap:12px}"
               "h2{margin-top:28px;font-size:1.2em;color:#ffb35c}p{white-space:pre-line}"
               "input,button{font:inherit;padding:8px 12px;border-radius:6px;border:0}"
               "button{background:#ffb35c;color:#120b24;font-weight:600}"
               "a{color:inherit;text-decoration:none}a h2{margin:8px 0 0}"
               "</style></head><body><main><h1>%1</h1>%2</main></body></html>\n")
        .arg(escapeHtml(title), body);
}

} // namespace hub
