/*
 * A test fixture that starts a hub for this process, points the configuration's support folder and
 * account file at a temporary folder, and resets the clock offset before and after each test. Its
 * helpers sign up and sign in, fetch an access token, and filter the hub's request log by exact
 * path.
 */
#include "tests/online/online_fixture.h"

#include <QFile>

#include "online/account.h"
#include "online/online_settings.h"
#include "tests/support/configure.h"

OnlineTest::OnlineTest(const QStringList& hubArguments) : hub(QString(), hubArguments) {
    hub.useInThisProcess();
    Configure([&](VLTConfiguration& c) {
        c.support = QString::fromStdString(folder.File("support"));
        c.account = QString::fromStdString(folder.File("account.json"));
    });
    // Tests such as the long game move the clock, so every test starts at offset 0 and the
    // destructor puts it back.
    VLTOnlineSettings::setClockOffset(0);
}

OnlineTest::~OnlineTest() {
    VLTOnlineSettings::setClockOffset(0);
}

void OnlineTest::SignIn(const QString& email, const QString& password) {
    ASSERT_EQ(hub.signUp(email, password), true);
    ASSERT_EQ(Message([&](auto done) { VLTAccount::signInEmail(email, password, done); }), std::nullopt);
}

// The outer optional marks that an answer came, and the inner one is the token itself. It is
// nullopt if the answer never came.
std::optional<QString> OnlineTest::Token() {
    std::optional<std::optional<QString>> result;
    VLTAccount::accessToken([&](std::optional<QString> token) { result = token; });
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return result.has_value(); }));
    return result ? *result : std::nullopt;
}

// The path is compared exactly, so the query strings and other paths are left out.
QJsonArray OnlineTest::Requests(const QString& path) {
    QJsonArray found;
    for (const QJsonValue& request : hub.requests())
        if (request.toObject().value("path").toString() == path) found.append(request);
    return found;
}

void OnlineTest::ClearRequests() {
    hub.clearRequests();
}

QString OnlineTest::accountText() const {
    QFile file(QString::fromStdString(folder.File("account.json")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
