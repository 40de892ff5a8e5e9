// Reads QR codes the way a phone's camera app would: with zbarimg, from a picture.
#pragma once

#include <QImage>
#include <QString>

// The text of the QR code in the picture; empty when zbarimg finds none.
QString DecodeQr(const QImage& picture);
