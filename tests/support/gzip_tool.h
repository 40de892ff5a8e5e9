// Bodies compressed by the gzip tool, as a client's own library would compress them (memory-card
// uploads to the hub).
#pragma once

#include <QByteArray>

namespace testing_support {

QByteArray GzipWithTool(const QByteArray& data);

} // namespace testing_support
