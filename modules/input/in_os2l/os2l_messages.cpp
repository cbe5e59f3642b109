// The OS2L messages, read with Qt's JSON parser: "beat" (pos, bpm, strength,
// change), "btn" (name, page, state) and "cmd" (id, param in per cent). Fields
// are taken liberally: numbers may come as text, states as on/off, true/false
// or 1/0; unknown fields and events are left alone.
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

#include "beat_window.h"
#include "os2l_cells.h"

namespace gx::os2l {

namespace {

bool Number(const QJsonValue &v, double &out)
{
    if (v.isDouble()) {
        out = v.toDouble();
        return std::isfinite(out);
    }
    if (v.isString()) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    return false;
}

// -1: neither on nor off.
int State(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble())
        return v.toDouble() != 0 ? 1 : 0;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("on") || s == QLatin1String("true") || s == QLatin1String("1"))
        return 1;
    if (s == QLatin1String("off") || s == QLatin1String("false") || s == QLatin1String("0"))
        return 0;
    return -1;
}

bool ApplyBeat(const QJsonObject &o, TCells &cells)
{
    double pos = 0, bpm = 0;
    const bool hasPos = Number(o.value(QLatin1String("pos")), pos);
    const uint64_t old = cells.beat.load();
    int inBar = 0;
    if (hasPos) {
        // In doubles: a position past the integers' range is a peer's fault, not ours.
        const double p = std::fmod(std::floor(pos), 4.0);
        inBar = static_cast<int>(p < 0 ? p + 4.0 : p);
    } else {
        inBar = (BeatInBar(old) + 1) % 4; // counts on from the last one
    }
    uint64_t tempo = TempoOf(old);
    if (Number(o.value(QLatin1String("bpm")), bpm) && bpm >= 0)
        tempo = TempoValue(bpm);
    cells.beat.store((uint64_t(BeatCount(old) + 1) << 32) | (uint64_t(inBar) << 16) | tempo);
    return true;
}

bool ApplyButton(const QJsonObject &o, TCells &cells)
{
    const QJsonValue name = o.value(QLatin1String("name"));
    const int state = State(o.value(QLatin1String("state")));
    if (!name.isString() || state < 0)
        return false;
    const std::string clean = CleanName(name.toString().toStdString());
    if (clean.empty())
        return false;
    const int slot = cells.ButtonSlot(clean);
    if (slot < 0)
        return false;
    TButtonCell &b = cells.buttons[slot];
    if (state == 1) {
        b.presses.fetch_add(1);
        b.down.store(true);
    } else {
        b.down.store(false);
    }
    return true;
}

bool ApplyCommand(const QJsonObject &o, TCells &cells)
{
    double id = 0, param = 0;
    if (!Number(o.value(QLatin1String("id")), id) || std::fabs(id) > 1e15 ||
        !Number(o.value(QLatin1String("param")), param))
        return false;
    const int slot = cells.CommandSlot(static_cast<int64_t>(std::llround(id)));
    if (slot < 0)
        return false;
    const double value = std::round(std::clamp(param, 0.0, 100.0) / 100.0 * 5119.0);
    cells.commands[slot].value.store(static_cast<uint16_t>(value));
    return true;
}

} // namespace

bool Apply(const std::string &json, TCells &cells)
{
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QString evt = o.value(QLatin1String("evt")).toString().trimmed().toLower();
    if (evt == QLatin1String("beat"))
        return ApplyBeat(o, cells);
    if (evt == QLatin1String("btn"))
        return ApplyButton(o, cells);
    if (evt == QLatin1String("cmd"))
        return ApplyCommand(o, cells);
    return false;
}

} // namespace gx::os2l
