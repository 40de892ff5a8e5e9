// Pictures of a demo game taken by running its cartridge through the libretro core on an
// OpenGL context without any display, with scripted buttons on port 1.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct ButtonHold {
    int from = 0;     // first frame held
    int to = 0;       // first frame released
    quint16 mask = 0; // libretro joypad bits
};

// The pictures at the given frames (in increasing order); an empty list when the cartridge does
// not run.
QList<QImage> takePictures(const QString& cartridge, const QList<int>& frames,
                           const QList<ButtonHold>& holds);
