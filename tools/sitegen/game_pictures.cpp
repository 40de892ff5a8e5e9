/*
 * Runs a cartridge in the test frontend, feeding scripted button holds to the first port frame by
 * frame, and turns the frontend's picture at each requested frame into a QImage.
 */
#include "tools/sitegen/game_pictures.h"

#include "tests/libretro/test_frontend.h"

namespace {

QImage toImage(const testing_support::Picture& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const auto color = picture.At(x, y);
            image.setPixel(x, y, qRgb(color.R, color.G, color.B));
        }
    return image;
}

} // namespace

QList<QImage> takePictures(const QString& cartridge, const QList<int>& frames,
                           const QList<ButtonHold>& holds) {
    testing_support::TestFrontend frontend;
    if (!frontend.Start(cartridge.toUtf8().constData())) return {};
    QList<QImage> pictures;
    int frame = 0;
    // Frames count from 0 over the whole run, and each wanted frame only advances the emulation up
    // to it. A frame that is not above the previous one is therefore taken without running any
    // further.
    for (int wanted : frames) {
        while (frame < wanted) {
            quint16 buttons = 0;
            for (const ButtonHold& hold : holds)
                if (frame >= hold.from && frame < hold.to) buttons |= hold.mask;
            frontend.Buttons[0] = buttons;
            frontend.RunFrames(1);
            ++frame;
        }
        pictures.append(toImage(frontend.Pixels()));
    }
    frontend.Stop();
    return pictures;
}
