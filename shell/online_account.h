// The account screen's service backed by the online services: the account and its tokens, and
// the API call that deletes the account.
#pragma once

#include "screens/account_service.h"

class VLTOnlineAccount : public VLTAccountService {
  public:
    std::optional<QJsonObject> profile() const override;
    void signOut() override;
    void signIn(const QString& email, const QString& password, Done done) override;
    void signUp(const QString& name, const QString& email, const QString& password, Done done) override;
    void resetPassword(const QString& email, Done done) override;
    void deleteAccount(Done done) override;
    void checkSignIn(Done done) override;
};
