// With a Secret Service keyring on the desktop, the account's tokens live there and the account
// file holds only the profile and the expiry. Runs under with_keyring.sh.
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <qt6keychain/keychain.h>

#include "online/account.h"
#include "online/online_settings.h"
#include "tests/online/online_fixture.h"

namespace {

// What the keyring holds for the account file, or nothing.
std::optional<QByteArray> KeyringEntry() {
    QKeychain::ReadPasswordJob job("Veltrano");
    job.setAutoDelete(false);
    job.setKey("account tokens " + VLTAccount::path());
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&] { finished = true; });
    job.start();
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return finished; }));
    if (job.error() != QKeychain::NoError) return std::nullopt;
    return job.binaryData();
}

using KeyringTest = OnlineTest;

TEST_F(KeyringTest, TokensLiveInTheKeyring) {
    SignIn();
    const QJsonObject file = *VLTAccount::stored();
    EXPECT_EQ(file.keys(), (QStringList{"expires_at", "profile"}));
    const auto entry = KeyringEntry();
    ASSERT_TRUE(entry);
    const QJsonObject tokens = QJsonDocument::fromJson(*entry).object();
    for (const char* key : {"id_token", "access_token", "refresh_token"})
        EXPECT_TRUE(tokens.value(key).isString()) << key;
    EXPECT_FALSE(accountText().contains(tokens.value("refresh_token").toString()));

    // The API gets its token from the keyring, and a renewal puts the new ones there.
    EXPECT_EQ(Token(), tokens.value("access_token").toString());
    VLTOnlineSettings::setClockOffset(file.value("expires_at").toDouble() - VLTOnlineSettings::now());
    const auto renewed = Token();
    ASSERT_TRUE(renewed);
    const QJsonObject kept = QJsonDocument::fromJson(KeyringEntry().value_or("")).object();
    EXPECT_EQ(kept.value("access_token"), *renewed);
    EXPECT_NE(kept.value("refresh_token"), tokens.value("refresh_token"))
        << "the rotated refresh token is kept";
    EXPECT_EQ(VLTAccount::stored()->keys(), (QStringList{"expires_at", "profile"}));

    VLTAccount::signOut();
    EXPECT_FALSE(VLTAccount::profile());
    EXPECT_TRUE(testing_support::RunEventsUntil([] { return !KeyringEntry(); }));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
