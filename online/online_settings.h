// Where the online services find their servers, and the clock they read. Every service that talks
// to the hub (account, ratings and events, card sync, the game's web page) takes its addresses and
// the time from here, so a test points them all at a hub on a free port through the environment
// and moves time without sleeping.
//
// Host names and the client identifier are user settings (QSettings "Veltrano", group "online")
// with built-in defaults; the environment variables replace whole addresses.
#pragma once

#include <QString>

class VLTOnlineSettings {
  public:
    // The website's host name (banner text of the web page sheet, default catalog and API bases).
    static QString websiteHost();
    // $VELTRANO_BASE, else "https://" + website host + "/veltrano/"; ends in "/".
    static QString catalogBase();
    // $VELTRANO_API, else "https://" + website host + "/api/veltrano/"; ends in "/".
    static QString apiBase();
    // $VELTRANO_IDP without any final "/", else "https://" + the identity tenant host. Identity
    // requests go to this text followed by the endpoint path; identity tokens must name this text
    // followed by "/" as their issuer.
    static QString identityBase();
    // The 32-character client identifier sent with every identity request.
    static QString clientId();
    // The API identifier sent as `audience` when signing in: always the built-in API address,
    // whatever $VELTRANO_API says, because the identity provider knows the API by this name.
    static QString apiIdentifier();

    // Seconds since 1970-01-01 UTC (fractional), as the services see it.
    static double now();
    // Tests move the services' clock by this many seconds instead of sleeping.
    static void setClockOffset(double seconds);
};
