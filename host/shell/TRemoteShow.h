// The remote page's view of the running show: the control modules of the top
// desktop (through their optional `remote` export), the programs and scenes,
// the fade time and Pause. After each pass it sends what changed, once, to every
// page; what a page does reaches the modules between passes, as a key would.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>

class TModule;
class TRemoteServer;
class TShowSession;
struct TRemoteSettings;

class TRemoteShow : public QObject {
    Q_OBJECT
public:
    TRemoteShow(TShowSession &session, std::unique_ptr<TRemoteServer> server);
    ~TRemoteShow() override;

    // Starts the remote when the settings or the command line ask for it
    // (commandLinePort > 0, or 0 for "--remote" without a port; -1: not asked).
    // Says on standard error what it listens on or why it does not; null when off.
    static std::unique_ptr<TRemoteShow> Start(TShowSession &session, int commandLinePort);

    TRemoteServer &Server() const { return *server_; }
    // Pause from the page; a window sets its own, so that its signs follow.
    std::function<void(bool)> SetPause;
    // Sends what changed since the last time (called after each pass).
    void Poll();

    // "Show on Remote": the module ids chosen for the desktop file, kept in
    // "<desktop>.remote" beside it; none chosen = every control module.
    static QString ChoiceFile(const QString &desktopFile);
    static std::set<QString> ReadChoice(const QString &desktopFile);
    static bool WriteChoice(const QString &desktopFile, const std::set<QString> &ids);
    static int ChoiceRevision; // counts the writes, so that shows read the file again
    static bool ShownOnRemote(const TShowSession &session, const TModule &module);
    // "Show on Remote" of the module's context menu; a desktop never saved has
    // no place for the choice yet, and says so.
    static void ToggleChoice(const TShowSession &session, const TModule &module);
    // The page's kind of control for a module ("level", "button" ...), else empty.
    static QString KindOf(const TModule &module);

private:
    QByteArray welcome();
    void command(const QJsonObject &o, const std::function<void(const QByteArray &)> &answer);
    QJsonObject layout();
    QString layoutKey();
    QString stateOf(TModule *module, const char *command);
    TModule *moduleById(const QString &id);
    bool shown(const TModule &module) const;

    TShowSession &session_;
    std::unique_ptr<TRemoteServer> server_;
    QTimer poll_;
    uint64_t lastPass_ = ~uint64_t(0);
    bool dirty_ = true;
    bool lastPaused_ = false;
    QString layoutKey_;
    // The layout (which controls, titles, programs, scenes) changes only by an
    // edit: it is compared every tenth pass (and at once for a new choice of
    // controls), the values every pass.
    static constexpr int kLayoutEveryPasses = 10;
    int passesSinceLayout_ = 0;
    QString choiceFile_ = QStringLiteral("\n"); // no file name: read at the first poll
    int choiceRevision_ = -1;
    std::set<QString> chosen_;
    std::map<QString, QString> values_; // module id -> last state sent
    QJsonObject show_;                   // the last programs/scenes/fade/pause sent
};
