// The configuration: every variable is read into its field, and the documentation's table lists
// exactly the variables the code reads.
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "config/configuration.h"

namespace {

// Whether `name` reached the structure, for each kind of field.
bool Read(const VLTConfiguration& c, const std::string& name) {
    // The fifteen optional text fields, listed in the same order as textNames below, so one index
    // pairs each field with its variable.
    const std::optional<QString> texts[] = {c.delay, c.window, c.screen,  c.game,    c.nav,
                                            c.play,  c.shot,   c.test,    c.support, c.base,
                                            c.api,   c.idp,    c.account, c.padPage, c.relay};
    const char* textNames[] = {"DELAY",   "WINDOW", "SCREEN", "GAME", "NAV",     "PLAY",     "SHOT", "TEST",
                               "SUPPORT", "BASE",   "API",    "IDP",  "ACCOUNT", "PAD_PAGE", "RELAY"};
    for (size_t i = 0; i < std::size(texts); ++i)
        if (name == std::string("VELTRANO_") + textNames[i])
            return texts[i] == QString("value of " + QString::fromStdString(name));
    // The three flags are returned as they are: any value of their variable should set them.
    if (name == "VELTRANO_LOG") return c.log;
    if (name == "VELTRANO_NO_RELAY") return c.noRelay;
    if (name == "VELTRANO_RELAY_LOG") return c.relayLog;
    // A listed variable with no case here reads as false, so the first test reports it.
    return false;
}

} // namespace

// Each variable is set alone, so the inner loop can check that no other field picked it up.
TEST(Configuration, EveryVariableReachesItsFieldAndNothingElse) {
    for (const char* name : VLTConfiguration::Variables) {
        QProcessEnvironment environment;
        environment.insert(name, QString("value of ") + name);
        const VLTConfiguration read = VLTConfiguration::fromEnvironment(environment);
        EXPECT_TRUE(Read(read, name)) << name;
        for (const char* other : VLTConfiguration::Variables) {
            if (std::string(other) != name) {
                EXPECT_FALSE(Read(read, other)) << other << " set by " << name;
            }
        }
    }
    // An empty environment leaves these fields unset and scripted() false.
    const VLTConfiguration empty = VLTConfiguration::fromEnvironment(QProcessEnvironment());
    EXPECT_FALSE(empty.support || empty.nav || empty.log || empty.scripted());
}

TEST(Configuration, TheDocumentedTableListsExactlyTheVariablesRead) {
    QFile documentation(CONFIGURATION_DOC);
    ASSERT_TRUE(documentation.open(QIODevice::ReadOnly)) << CONFIGURATION_DOC;
    std::set<std::string> documented;
    // Matches the first cell of Markdown table rows such as "| `VELTRANO_LOG` |"; MultilineOption
    // makes ^ match at the start of every line.
    static const QRegularExpression row(R"(^\| `(VELTRANO_[A-Z_]+)` \|)",
                                        QRegularExpression::MultilineOption);
    for (auto match = row.globalMatch(QString::fromUtf8(documentation.readAll())); match.hasNext();)
        documented.insert(match.next().captured(1).toStdString());
    // Comparing sets ignores order and duplicates; a name missing from either side fails.
    const std::set<std::string> read(VLTConfiguration::Variables.begin(), VLTConfiguration::Variables.end());
    EXPECT_EQ(documented, read);
}
