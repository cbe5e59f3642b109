/*
 * Lets web pages watch and steer a running show: Poll(), driven by a timer, gathers the state as
 * JSON, and page commands arrive through callbacks set on the server. Poll() compares layout,
 * module states and scene data with what was sent last (layoutKey_, values_, show_) and broadcasts
 * the differences. command() changes the show and sets dirty_, leaving the report to the next
 * Poll(). The choice of modules lies in a file beside the desktop, and ChoiceRevision tells
 * running shows to read it again.
 */
#include "TRemoteShow.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>
#include <vector>

#include "TRemoteServer.h"
#include "TRemoteSettings.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/GxError.h"
#include "engine/RegularFile.h"
#include "engine/TMessages.h"
#include "engine/TModuleRegistry.h"
#include "engine/TProcessingClock.h"
#include "show/TDesktopDocument.h"
#include "show/TProgramList.h"
#include "show/TProgramStore.h"
#include "show/TSceneList.h"
#include "show/TShowSession.h"

namespace {
QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Finds the scene by address, not by name, so two scenes called alike stay apart; a null or
// foreign pointer gives -1.
int sceneIndex(TSceneList &scenes, const TScene *scene)
{
    for (int i = 0; i < scenes.Count(); ++i)
        if (&scenes.Scene(i) == scene)
            return i;
    return -1;
}
} // namespace

TRemoteShow::TRemoteShow(TShowSession &session, std::unique_ptr<TRemoteServer> server)
    : session_(session), server_(std::move(server))
{
    server_->Welcome = [this] { return welcome(); };
    server_->Command = [this](const QJsonObject &o, const std::function<void(const QByteArray &)> &answer) {
        command(o, answer);
    };
    // A check per clock interval; the work is done once per pass that ran.
    connect(&poll_, &QTimer::timeout, this, &TRemoteShow::Poll);
    poll_.start(10);
}

TRemoteShow::~TRemoteShow() = default;

std::unique_ptr<TRemoteShow> TRemoteShow::Start(TShowSession &session, int commandLinePort)
{
    TRemoteSettings settings = TRemoteSettings::Read();
    if (commandLinePort < 0 && !settings.RemoteControl)
        return nullptr;
    const int port = commandLinePort > 0 ? commandLinePort : settings.RemotePort;
    if (!settings.HasPin()) {
        std::fputs("glimmerax: the remote stays off: no PIN is set (Configuration > Remote, or the "
                   "RemotePin setting)\n",
                   stderr);
        return nullptr;
    }
    QHostAddress address(QHostAddress::Any);
    // setAddress() parses numeric addresses only, so a host name such as "localhost" ends here; an
    // empty setting leaves Any.
    if (!settings.RemoteInterface.isEmpty() && !address.setAddress(settings.RemoteInterface)) {
        std::fprintf(stderr, "glimmerax: the remote stays off: \"%s\" is not an address\n",
                     qPrintable(settings.RemoteInterface));
        return nullptr;
    }
    auto server = std::make_unique<TRemoteServer>(
        [pin = settings.RemotePin](const QString &tried) {
            // The digest was copied into the lambda, so nothing of the local settings is needed
            // after Start() returns; this temporary only lends its PinMatches().
            TRemoteSettings s;
            s.RemotePin = pin;
            return s.PinMatches(tried);
        });
    if (!server->Listen(address, static_cast<quint16>(port))) {
        std::fprintf(stderr, "glimmerax: the remote stays off: port %d: %s\n", port, qPrintable(server->Error()));
        return nullptr;
    }
    std::fprintf(stderr, "glimmerax: remote page on http://%s:%u/\n",
                 address == QHostAddress::Any ? "<this machine>" : qPrintable(address.toString()),
                 unsigned(server->Port()));
    std::fflush(stderr);
    return std::make_unique<TRemoteShow>(session, std::move(server));
}

QString TRemoteShow::ChoiceFile(const QString &desktopFile)
{
    return desktopFile.isEmpty() ? QString() : desktopFile + ".remote";
}

// Blank lines and lines starting with '#' are skipped, and the set drops duplicates. An empty
// result means "no choice", whether the file is missing or holds no ids, and the callers then show
// every control module.
std::set<QString> TRemoteShow::ReadChoice(const QString &desktopFile)
{
    std::set<QString> ids;
    if (desktopFile.isEmpty())
        return ids;
    // A few ids, never more than a desktop holds: a large file is not ours, and
    // a FIFO or device at the path must not block the main thread.
    QByteArray text;
    try {
        text = RegularFile::Read(ChoiceFile(desktopFile), 64 * 1024);
    } catch (const EFOpenError &) {
        return ids; // none, unreadable or not ours: no choice
    }
    for (const QByteArray &line : text.split('\n')) {
        const QString id = QString::fromUtf8(line).trimmed();
        if (!id.isEmpty() && !id.startsWith('#'))
            ids.insert(id);
    }
    return ids;
}

int TRemoteShow::ChoiceRevision = 0;

bool TRemoteShow::WriteChoice(const QString &desktopFile, const std::set<QString> &ids)
{
    ++ChoiceRevision;
    if (desktopFile.isEmpty())
        return false;
    // No file is how "no choice" is stored, so an empty set removes it, and having none to remove
    // counts as success.
    if (ids.empty())
        return !QFileInfo::exists(ChoiceFile(desktopFile)) || QFile::remove(ChoiceFile(desktopFile));
    // QSaveFile writes to a temporary file that commit() puts in place of the old one, so a failed
    // write leaves the earlier choice intact. commit() also fails after a write() error, which
    // covers the writes below.
    QSaveFile f(ChoiceFile(desktopFile));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write("# The modules the remote page shows (their ids), one a line.\n");
    for (const QString &id : ids)
        f.write(id.toUtf8() + "\n");
    return f.commit();
}

bool TRemoteShow::ShownOnRemote(const TShowSession &session, const TModule &module)
{
    const QString desktopFile = session.Document().FileName();
    if (KindOf(module).isEmpty())
        return false;
    const std::set<QString> ids = ReadChoice(desktopFile);
    return ids.empty() || ids.count(module.Id());
}

void TRemoteShow::ToggleChoice(const TShowSession &session, const TModule &module)
{
    const QString desktopFile = session.Document().FileName();
    if (desktopFile.isEmpty()) {
        TMessages::Show("Information", "Save the desktop first: the remote's choice is kept beside its file.",
                        TMessageIcon::Information);
        return;
    }
    std::set<QString> ids = ReadChoice(desktopFile);
    // With controls a, b and c and no file yet, toggling b has to store a and c, not b alone.
    if (ids.empty()) // no choice yet: every control module was shown
        for (const TModule *m : session.Desktop()->Modules())
            if (!KindOf(*m).isEmpty())
                ids.insert(m->Id());
    if (!ids.erase(module.Id()))
        ids.insert(module.Id());
    // An empty set would delete the file and bring every control back. The word may stay in the
    // file when a module is added later, as it matches nothing.
    if (ids.empty())
        ids.insert("none"); // an id no module has: nothing is shown
    if (!WriteChoice(desktopFile, ids))
        TMessages::Show("Error", "Cannot write " + ChoiceFile(desktopFile), TMessageIcon::Error);
}

// A module counts as a control only if it has the remote export and its file name is in the table;
// case is ignored, so "IN_FADER.DLL" gives "level". A new kind of control needs an entry here.
QString TRemoteShow::KindOf(const TModule &module)
{
    if (!module.Ops().remote)
        return {};
    static const std::map<QString, QString> kinds = {
        {"in_pushkey.dll", "button"}, {"in_toggle.dll", "switch"}, {"in_keyrow.dll", "multibutton"},
        {"in_fader.dll", "level"},    {"in_hue.dll", "color"},     {"in_padarea.dll", "stick"},
        {"in_tap.dll", "tap"}};
    const auto it = kinds.find(module.FileName().toLower());
    return it == kinds.end() ? QString() : it->second;
}

// Serves both directions: Poll() passes a null command to fetch the state, command() passes the
// new value. The returned length is clamped, so a negative one gives an empty string and one too
// large stops at the buffer's end.
QString TRemoteShow::stateOf(TModule *module, const char *command)
{
    char buffer[GX_TEXT_BUFFER + 1] = {};
    const int32_t n = module->Ops().remote(module->Record(), command, buffer, GX_TEXT_BUFFER);
    return QString::fromUtf8(buffer, std::clamp(n, 0, GX_TEXT_BUFFER));
}

// Searches only what shown() lets through, so a module outside the choice gives the same null as
// an unknown id.
TModule *TRemoteShow::moduleById(const QString &id)
{
    for (TModule *m : session_.Desktop()->Modules())
        if (m->Id() == id && shown(*m))
            return m;
    return nullptr;
}

// Works on chosen_, as last loaded by layoutKey(), so going through the modules in each pass reads
// no file.
bool TRemoteShow::shown(const TModule &module) const
{
    return !KindOf(module).isEmpty() && (chosen_.empty() || chosen_.count(module.Id()));
}

// Strings together what layout() puts on the page, for Poll() to compare; anything added to
// layout() belongs here too, or its change would go unsent. A shown module f1 titled Front adds
// "f1sFront", and "f1hFront" once hidden. The key holds line breaks at least, so it never equals a
// cleared layoutKey_.
QString TRemoteShow::layoutKey()
{
    // The choice file is read again when the desktop or the choice changed.
    const QString file = session_.Document().FileName();
    if (file != choiceFile_ || ChoiceRevision != choiceRevision_) {
        choiceFile_ = file;
        choiceRevision_ = ChoiceRevision;
        chosen_ = ReadChoice(file);
    }
    QString key = file;
    for (const QString &id : chosen_)
        key += "|" + id;
    for (TModule *m : session_.Desktop()->Modules())
        if (shown(*m))
            key += "\n" + m->Id() + (m->Hidden() ? "h" : "s") + m->Title();
    TProgramStore &p = session_.Programs();
    key += "\n" + p.ProgramNames().join('|') + "\n" + QString::number(p.CurrentProgram());
    for (const TScene *s : p.Scenes().Scenes())
        key += "|" + s->Name;
    return key;
}

// Hidden modules stay on the page in a group of their own; a group without controls is left out.
QJsonObject TRemoteShow::layout()
{
    QJsonArray visible, hidden;
    for (TModule *m : session_.Desktop()->Modules()) {
        if (!shown(*m))
            continue;
        QJsonObject c{{"id", m->Id()}, {"title", m->Title()}, {"kind", KindOf(*m)}};
        (m->Hidden() ? hidden : visible).append(c);
    }
    QJsonArray groups;
    if (!visible.isEmpty())
        groups.append(QJsonObject{{"layer", "Shown"}, {"controls", visible}});
    if (!hidden.isEmpty())
        groups.append(QJsonObject{{"layer", "Hidden"}, {"controls", hidden}});
    TProgramStore &p = session_.Programs();
    QJsonArray scenes;
    for (const TScene *s : p.Scenes().Scenes())
        scenes.append(s->Name);
    const QString file = session_.Document().FileName();
    return QJsonObject{{"desktop", file.isEmpty() ? QString("New desktop") : QFileInfo(file).completeBaseName()},
                       {"groups", groups},
                       {"programs", QJsonArray::fromStringList(p.ProgramNames())},
                       {"program", p.CurrentProgram()},
                       {"scenes", scenes}};
}

QByteArray TRemoteShow::welcome()
{
    // A full picture to every page (the new one is among them); nothing apart.
    layoutKey_.clear();
    // Without this Poll() would return early when no pass has run since the last look, as in a
    // pause.
    dirty_ = true;
    Poll();
    return {};
}

void TRemoteShow::Poll()
{
    // Paused, no pass runs: the pause itself (from the window) is still news.
    const uint64_t pass = session_.Desktop()->Patch().PassCount();
    const bool paused = session_.Clock().Paused();
    if (pass == lastPass_ && !dirty_ && paused == lastPaused_)
        return;
    lastPass_ = pass;
    lastPaused_ = paused;
    dirty_ = false;
    if (server_->AuthenticatedCount() == 0) {
        layoutKey_.clear(); // the next page starts from a full picture
        return;
    }
    QJsonObject out;
    // A new choice of controls counts at once: what left the page must be out of reach.
    const bool choiceChanged =
        session_.Document().FileName() != choiceFile_ || ChoiceRevision != choiceRevision_;
    // choiceChanged is taken before layoutKey() runs, because that call brings choiceFile_ and
    // choiceRevision_ up to date.
    if (layoutKey_.isEmpty() || choiceChanged || ++passesSinceLayout_ >= kLayoutEveryPasses) {
        passesSinceLayout_ = 0;
        const QString key = layoutKey();
        if (key != layoutKey_) {
            layoutKey_ = key;
            // With the old states and show data forgotten, everything gathered below goes out
            // together with the new layout.
            values_.clear();
            show_ = {};
            out.insert("layout", layout());
        }
    }
    const bool full = out.contains("layout");
    QJsonObject values;
    for (TModule *m : session_.Desktop()->Modules()) {
        if (!shown(*m))
            continue;
        const QString state = stateOf(m, nullptr);
        // A reference into the map: a module not seen before gets an empty entry, and the
        // assignment below records its state for the next look.
        QString &last = values_[m->Id()];
        // full sends an empty state as well, which would otherwise equal the fresh entry and be
        // missed.
        if (full || state != last)
            values.insert(m->Id(), state);
        last = state;
    }
    TSceneList &scenes = session_.Programs().Scenes();
    const QJsonObject show{{"fade", scenes.FadeTime()},
                           {"override", scenes.Override()},
                           {"scene", sceneIndex(scenes, scenes.Playback().CurrentScene())},
                           {"selected", scenes.Selected()},
                           {"paused", session_.Clock().Paused()}};
    // A key absent from show_ reads as undefined and equals none of these values, so after a reset
    // they are all sent.
    for (auto it = show.begin(); it != show.end(); ++it)
        if (show_.value(it.key()) != it.value())
            out.insert(it.key(), it.value());
    show_ = show;
    if (!values.isEmpty())
        out.insert("v", values);
    if (!out.isEmpty())
        server_->Broadcast(json(out));
}

// The first key found in this order decides, so a message with both "set" and "fade" only sets.
// Only refusals are answered; a change that was made shows in a later broadcast.
void TRemoteShow::command(const QJsonObject &o, const std::function<void(const QByteArray &)> &answer)
{
    TProgramStore &p = session_.Programs();
    TSceneList &scenes = p.Scenes();
    // Makes the next Poll() look even while paused, when no new pass would prompt it.
    dirty_ = true;
    if (o.contains("set")) {
        TModule *m = moduleById(o.value("set").toString());
        const QString v = o.value("v").toString();
        if (!m || v.size() > 64) {
            answer(R"({"error":"no such control"})");
            return;
        }
        const QByteArray text = v.toUtf8();
        // The lambda refers to m and text in this stack frame, so RunCommand() has to run it
        // before returning; the calls below rely on the same.
        session_.RunCommand([&] { stateOf(m, text.constData()); });
    } else if (o.contains("recall")) {
        // toInt(-1) turns a string or a fraction such as 1.5 into -1, which the range check
        // refuses; with 3 scenes, 0 to 2 pass.
        const int at = o.value("recall").toInt(-1);
        if (at < 0 || at >= scenes.Count()) {
            answer(R"({"error":"no such scene"})");
            return;
        }
        session_.RunCommand([&] {
            scenes.Select(at);
            scenes.Playback().RecallSelected();
        });
    } else if (o.contains("next")) {
        session_.RunCommand([&] { p.NextScene(); });
    } else if (o.contains("program")) {
        const int at = o.value("program").toInt(-1);
        if (at < 0 || at >= p.ProgramNumbers().size()) {
            answer(R"({"error":"no such program"})");
            return;
        }
        session_.RunCommand([&] { p.SwitchProgram(at); });
    } else if (o.contains("fade")) {
        const int ms = o.value("fade").toInt(-1);
        if (ms < 0 || ms > 32767) {
            answer(R"({"error":"fade time out of range"})");
            return;
        }
        // The operator's fade for every recall, as the Scene Manager's Override.
        scenes.SetFadeTime(ms);
        scenes.SetOverride(true);
    } else if (o.contains("override")) {
        scenes.SetOverride(o.value("override").toBool());
    } else if (o.contains("pause")) {
        const bool on = o.value("pause").toBool();
        if (SetPause)
            SetPause(on);
        else
            session_.Clock().SetPaused(on);
    } else {
        answer(R"({"error":"not understood"})");
        return;
    }
    // The change goes out with the next look (within one clock interval), with
    // whatever else changed: one message a pass, however many commands came.
}
