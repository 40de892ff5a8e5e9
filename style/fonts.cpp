/*
 * Registers a fixed list of system font files with Qt, looking up each one under the generic data
 * folders in the order Qt returns them.
 */
#include "style/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>

namespace VLTFonts {

namespace {

// Relative to a system font folder (…/share/fonts).
constexpr const char* FontFiles[] = {
    "opentype/inter/Inter-Regular.otf",
    "opentype/inter/Inter-Medium.otf",
    "opentype/inter/Inter-Bold.otf",
    "truetype/noto/NotoSansSymbols-Regular.ttf",
    "truetype/noto/NotoSansSymbols2-Regular.ttf",
    "truetype/noto/NotoColorEmoji.ttf",
    "truetype/dejavu/DejaVuSansMono.ttf",
    "truetype/dejavu/DejaVuSansMono-Bold.ttf",
};

} // namespace

void registerAll() {
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const char* file : FontFiles) {
        for (const QString& folder : folders) {
            const QString path = folder + "/fonts/" + file;
            // The first folder whose copy registers wins, so each file is added at most once; a
            // copy that exists but fails to load lets the next folder try.
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) break;
        }
    }
}

} // namespace VLTFonts
