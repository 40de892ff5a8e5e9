// An account service for the screen tests: a profile the test sets, and requests that wait until
// the test answers them.
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

#include "screens/account_service.h"

struct FakeAccount : VLTAccountService {
    std::optional<QJsonObject> signedInAs;
    QStringList calls; // "signIn a@b.c secret", "signUp Ann a@b.c secret", "reset a@b.c", "delete", "signOut"
    Done pending;      // the request in flight

    std::optional<QJsonObject> profile() const override { return signedInAs; }
    void signOut() override {
        calls << "signOut";
        signedInAs.reset();
    }
    void signIn(const QString& email, const QString& password, Done done) override {
        calls << "signIn " + email + " " + password;
        pending = std::move(done);
    }
    void signUp(const QString& name, const QString& email, const QString& password, Done done) override {
        calls << "signUp " + name + " " + email + " " + password;
        pending = std::move(done);
    }
    void resetPassword(const QString& email, Done done) override {
        calls << "reset " + email;
        pending = std::move(done);
    }
    void deleteAccount(Done done) override {
        calls << "delete";
        pending = std::move(done);
    }
    std::optional<QString> signInProblem; // what checkSignIn answers
    void checkSignIn(Done done) override { done(signInProblem); }
    // Answers the request in flight: success signs in as Ann when it was a sign-in or sign-up.
    void answer(std::optional<QString> error = std::nullopt) {
        ASSERT_TRUE(pending) << "no request in flight";
        if (!error && (calls.last().startsWith("signIn") || calls.last().startsWith("signUp")))
            signedInAs = QJsonObject{{"name", "Ann Example"}, {"email", "ann@example.com"}};
        std::exchange(pending, nullptr)(error);
    }
};
