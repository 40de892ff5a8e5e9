/*
 * Pipes bytes through the gzip program (level 6, to standard output, no name or time stamp) and
 * returns what it writes.
 */
#include "tests/support/gzip_tool.h"

#include <QProcess>

namespace testing_support {

QByteArray GzipWithTool(const QByteArray& data) {
    QProcess tool;
    tool.start("gzip", {"-6", "-c", "-n"});
    tool.write(data);
    tool.closeWriteChannel();
    tool.waitForFinished();
    return tool.readAllStandardOutput();
}

} // namespace testing_support
