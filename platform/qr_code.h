// QR codes for addresses a phone's camera reads: level M error correction, the text's UTF-8
// bytes in 8-bit mode.
#pragma once

#include <QImage>
#include <QString>

// A white square of side × side pixels holding the code with sharp modules, inset by 6 % of the
// side on every edge as its quiet zone. A null image when the text cannot be encoded.
QImage VLTQrCode(const QString& text, int side);
