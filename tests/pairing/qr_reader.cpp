/*
 * Saves the picture as a PNG in a temporary folder, runs zbarimg on it, and returns its raw
 * output, trimmed, as the code's text.
 */
#include "tests/pairing/qr_reader.h"

#include <QProcess>

#include "tests/support/temporary_folder.h"

QString DecodeQr(const QImage& picture) {
    const testing_support::TemporaryFolder folder;
    const QString file = QString::fromStdString(folder.File("picture.png"));
    picture.save(file);
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", file});
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
