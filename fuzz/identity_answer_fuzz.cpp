// Feeds arbitrary bytes to what reads the identity provider's answers: the token answer's body,
// then the claims of every token it names, as a sign-in or renewal would. Anything may come back
// over the network; each input must give an object or nothing, never crash or trip a sanitizer,
// and a profile may hold nothing but strings.
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

#include "online/identity_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The bytes as a whole token too, so the Base64 and JSON steps see arbitrary text directly.
    std::optional<QJsonObject> claims = VLTIdentityToken::Claims(QString::fromUtf8(bytes));
    const auto answer = VLTIdentityToken::Answer(bytes);
    if (answer)
        for (const char* key : {"id_token", "access_token"})
            if (auto more = VLTIdentityToken::Claims(answer->value(key).toString())) claims = more;
    if (!claims) return 0;
    (void)VLTIdentityToken::IsFor(*claims, "http://127.0.0.1:1/", "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a");
    const QJsonObject profile = VLTIdentityToken::Profile(*claims);
    for (const QJsonValue value : profile)
        if (!value.isString()) __builtin_trap();
    return 0;
}
