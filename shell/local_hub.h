// The built-in catalog server: veltrano-hub started in the background on a loopback port with the
// installed demo site, its accounts and cards in the support folder, stopped when this object
// goes (and by the system should the application die first). Its port is kept in its data folder
// and asked for again at every start, so the address, the tokens' issuer and the artwork cache's
// keys stay the same from one run to the next.
#pragma once

#include <QProcess>
#include <QString>
#include <memory>

class VLTLocalHub {
  public:
    struct Paths {
        QString program; // veltrano-hub
        QString site;    // the demo site (catalog.json, games, pictures)
        QString data;    // the hub's own folder (database, keys, its port)
    };
    // Where an installed program (or one run from its build folder) finds the hub and its site;
    // the data under the support folder.
    static Paths Installed(const QString& resourceFolder);

    VLTLocalHub() = default;
    VLTLocalHub(const VLTLocalHub&) = delete;
    VLTLocalHub& operator=(const VLTLocalHub&) = delete;
    ~VLTLocalHub();

    // Starts the hub and waits until it says where it listens: its root address ("http://
    // 127.0.0.1:port/"), or "" with error() saying why it could not start.
    QString start(const Paths& paths);
    QString error() const { return failure; }
    // The root address of the running hub, "" when it is not running.
    QString address() const { return process ? listening : QString(); }
    void stop();

  private:
    // One attempt on `port` (0: any free one); the root address or "".
    QString startOn(const Paths& paths, quint16 port);

    std::unique_ptr<QProcess> process;
    QString listening;
    QString failure;
};
