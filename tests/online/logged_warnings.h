// The warning lines the program under test wrote (qWarning), gathered by the test program's main.
#pragma once

#include <QStringList>

QStringList& LoggedWarnings();
