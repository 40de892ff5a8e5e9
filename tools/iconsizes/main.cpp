// iconsizes: writes the application icon at the sizes of the desktop's icon theme, scaled down
// smoothly from the large original, as <out>/<n>x<n>/apps/veltrano.png.
//   iconsizes original.png out-folder 16 32 48 ...
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: iconsizes original.png out-folder size...\n", stderr);
        return 2;
    }
    const QImage original(QString::fromLocal8Bit(argv[1]));
    if (original.isNull()) {
        std::fprintf(stderr, "iconsizes: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QImage scaled = original.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (size <= 0 || !QDir().mkpath(folder) || !scaled.save(folder + "/veltrano.png")) {
            std::fprintf(stderr, "iconsizes: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
