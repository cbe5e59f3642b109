/*
 * Writes modules as an XML document and builds modules from one. Reading checks the nesting depth,
 * builds the document tree, creates the modules through DesktopText::CreateStoredModule and only
 * then connects the wires, since an output may name a module further down. Both load functions
 * hold a LoadingScope around this work, which also opens the id index that readDocument asks for
 * taken ids. Wires go by the ids in the document, even where a module had to take another one.
 */
#include "DesktopXmlFile.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <vector>

#include "DesktopTextFile.h"
#include "engine/GxError.h"
#include "engine/SavedFile.h"
#include "desktop/TConnector.h"
#include "desktop/TDesktopView.h"
#include "desktop/TModule.h"
#include "engine/RegularFile.h"
#include "LoadIds.h"
#include "desktop/TDesktopWiring.h"

namespace DesktopXml {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool allowedInXml(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// Characters XML 1.0 cannot carry at all are left out, so a saved document
// always reads back.
QString escaped(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The loop sees UTF-16 units. A character above U+FFFF arrives as two surrogates, which
        // allowedInXml cannot judge singly, so they pass.
        if (!c.isSurrogate() && !allowedInXml(c.unicode()))
            continue;
        switch (c.unicode()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        default: out += c; break;
        }
    }
    return out;
}

QString attr(const QString &name, const QString &value)
{
    return " " + name + "=\"" + escaped(value, true) + "\"";
}

QString element(const QString &name, const QString &text)
{
    return "<" + name + ">" + escaped(text, false) + "</" + name + ">";
}

// Cuts whatever lies at or below U+0020, control characters included, but keeps a no-break space,
// which QString::trimmed would remove.
QString trimmedOfControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= ' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// Element texts: every line trimmed, CR LF between lines, the whole trimmed.
QString normalised(const QString &text)
{
    // XML parsers hand line breaks over as LF, so CR LF is put back here: "a ", LF, " b" becomes
    // "a", CR LF, "b". A CR left at a line's end goes with the trimming.
    QStringList lines = text.split('\n');
    for (QString &line : lines)
        line = trimmedOfControls(line);
    return trimmedOfControls(lines.join(kCrLf));
}

int intOr0(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// A negative number such as -5 gives 0, and two hex digits reach at most 255, so storedFrom hands
// QColor values in range.
int hexOr0(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    return ok && v >= 0 ? v : 0;
}

struct ReadModule {
    QDomElement element;
    TModule *module;
};

// The child elements may come in any order; when one is repeated the last value wins, and unknown
// names are passed over after the length check. Nothing is created here, so an error leaves no
// module for this element.
DesktopText::StoredModule storedFrom(const QDomElement &e, bool selected, int offsetLeft, int offsetTop)
{
    DesktopText::StoredModule s;
    s.id = e.attribute("id");
    s.top = DesktopText::ClampPosition(qint64(offsetTop) + intOr0(e.attribute("top")));
    s.left = DesktopText::ClampPosition(qint64(offsetLeft) + intOr0(e.attribute("left")));
    s.selected = selected;
    bool followsFade = false;
    int layer = 0;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString name = c.tagName();
        const QString text = normalised(c.text());
        if (text.size() > MaxLineLength)
            throw EGlimmerax(QString("There was an error reading the XML file. A module's %1 holds more than %2 "
                                     "characters.")
                                 .arg(name)
                                 .arg(MaxLineLength)
                                 .toStdString());
        if (name == "file") {
            s.fileName = text;
        } else if (name == "fadetime") {
            // Presence alone counts: without this element the module is excluded from the fade.
            followsFade = true;
        } else if (name == "layer") {
            bool ok = false;
            // Positions turn bad text into 0, but a bad layer stops the load. If the element is
            // absent the layer stays 0 and the module is not hidden.
            layer = text.toInt(&ok);
            if (!ok)
                throw EGlimmerax(QString("'%1' is not a valid integer value").arg(text).toStdString(),
                                 "EConvertError");
        } else if (name == "color") {
            // "#FF8000" gives red 255, green 128 and blue 0; a missing pair of digits counts as 0.
            const QColor rgb(hexOr0(text.mid(1, 2)), hexOr0(text.mid(3, 2)), hexOr0(text.mid(5, 2)));
            s.colour = BgrFromColor(rgb);
        } else if (name == "title") {
            s.title = text;
        } else if (name == "settings") {
            s.settings = text;
        }
    }
    s.excludeFromFade = !followsFade;
    s.hidden = layer > 0;
    return s;
}

// The modules a wire may name: by the document's ids (the first element with
// an id wins), else by the desktop's own ids. A module element's id as read may
// differ from the module's own when the desktop already used it; wires of the
// document follow the document's ids. Built once, so wiring is a look-up each.
struct TWireTargets {
    QHash<QString, TModule *> byDocument;
    QHash<QString, TModule *> byDesktop;
    TModule *resolve(const QString &id) const
    {
        // If the document's id 42 was already used in the desktop, the new module has another id,
        // yet a wire to 42 reaches the new module and not the old one. An id found in neither
        // table gives null, and readWires drops the wire.
        if (TModule *m = byDocument.value(id))
            return m;
        return byDesktop.value(id);
    }
};

// Needs the document's modules to be created already. Outputs count from 1, so an unreadable
// number becomes 0 and is skipped. An output beyond the module's count throws, while an unknown
// target or too high an input only drops that wire.
void readWires(TDesktopView &desktop, const TWireTargets &targets, const ReadModule &from)
{
    TModule *m = from.module;
    for (QDomElement o = from.element.firstChildElement("output"); !o.isNull(); o = o.nextSiblingElement("output")) {
        const int number = intOr0(o.attribute("number"));
        if (number <= 0)
            continue;
        if (number > m->OutputCount())
            throw EGlimmerax("There was an error reading the XML file. The module contains specifications for "
                             "more output links than exist in the module.");
        const QString targetId = o.attribute("targetid");
        const int input = intOr0(o.attribute("targetinput"));
        if (targetId.isEmpty() || input <= 0)
            continue;
        TModule *target = targets.resolve(targetId);
        if (target && input <= target->InputCount())
            desktop.Wiring().ConnectLoaded(m, number, target, input);
    }
}

// A desktop nests three levels deep. Deeper documents are refused before the
// document tree is built: building it takes time growing with the square of
// the depth, and this check is one linear pass.
constexpr int MaxXmlDepth = 64;

// The input is read twice, by the stream reader and then by setContent, so it must be a text or
// byte array and not a device that the first pass would use up.
template <typename Input>
bool parses(QDomDocument &doc, const Input &input)
{
    QXmlStreamReader reader(input);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth 64 still passes and 65 is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > MaxXmlDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError() && doc.setContent(input);
}

void readDocument(TDesktopView &desktop, const QDomDocument &doc, const QString &rootName, bool selected,
                  int offsetLeft, int offsetTop)
{
    const QDomElement root = doc.documentElement();
    if (root.tagName() != rootName)
        return;
    (void)root.attribute("version");
    const QDomElement modules = root.firstChildElement("modules");
    std::vector<ReadModule> read;
    for (QDomElement e = modules.firstChildElement("module"); !e.isNull(); e = e.nextSiblingElement("module")) {
        DesktopText::StoredModule stored = storedFrom(e, selected, offsetLeft, offsetTop);
        // CreateStoredModule records each id it gives, so this catches a repeated id within the
        // document as well as a clash with the desktop. Clearing the id makes it draw a fresh one.
        if (!stored.id.trimmed().isEmpty() && LoadIds::Taken(desktop, stored.id))
            stored.id.clear(); // ids stay unique within a desktop
        read.push_back({e, DesktopText::CreateStoredModule(desktop, stored)});
    }
    TWireTargets targets;
    for (TModule *m : desktop.Modules())
        if (!targets.byDesktop.contains(m->Id()))
            targets.byDesktop.insert(m->Id(), m);
    for (const ReadModule &r : read) {
        const QString id = r.element.attribute("id");
        if (!id.isEmpty() && !targets.byDocument.contains(id))
            targets.byDocument.insert(id, r.module);
    }
    // Modules without an id in the document contribute no wires. The module an
    // element made is known here, so it is never looked up by id.
    for (const ReadModule &r : read)
        if (!r.element.attribute("id").isEmpty())
            readWires(desktop, targets, r);
}

} // namespace

// Title, colour and settings are written only where they differ from the default name, the default
// colour or empty text. Outputs are written even without ids, but readDocument ignores the wires
// of a module that has no id.
QString ModuleXml(const TModule &m, bool withId)
{
    QString out = "<module";
    if (withId)
        out += attr("id", m.Id());
    out += attr("top", QString::number(m.Place().y())) + attr("left", QString::number(m.Place().x())) + ">" + kCrLf;
    out += element("file", m.FileName());
    out += element("layer", m.Hidden() ? "1" : "0");
    if (m.Title() != m.DefaultName())
        out += element("title", m.Title());
    if (m.Color() != TModule::clBtnFace) {
        // The stored number holds blue, green and red from the high byte down, so 0x000080FF is
        // written as "#FF8000".
        const QColor c = ColorFromBgr(m.Color());
        out += element("color", QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue()));
    }
    if (!m.ExcludeFromFade)
        out += "<fadetime />";
    const QString settings = QString::fromStdString(m.SaveSettings());
    if (!settings.isEmpty())
        out += element("settings", settings);
    out += kCrLf;
    for (int o = 1; o <= m.OutputCount(); ++o) {
        const TOutput *port = m.Output(o);
        if (!port->Connected() || !port->Target())
            continue;
        out += "<output" + attr("number", QString::number(o)) + attr("targetid", port->Target()->Id())
               + attr("targetinput", QString::number(port->TargetInput())) + " />" + kCrLf;
    }
    return out + "</module>" + kCrLf;
}

QString DesktopXml(const TDesktopView &desktop, const QString &rootName, bool selectedOnly, bool withIds)
{
    QString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kCrLf;
    out += "<" + rootName + " version=\"1.0\">" + kCrLf + "<modules>" + kCrLf;
    for (const TModule *m : desktop.Modules())
        if (!selectedOnly || m->Selected())
            out += ModuleXml(*m, withIds);
    return out + "</modules>" + kCrLf + "</" + rootName + ">" + kCrLf;
}

void SaveDesktopXml(const TDesktopView &desktop, const QString &fileName, const QString &rootName)
{
    // Ids are included because the wires name their targets by them.
    const QByteArray bytes = DesktopXml(desktop, rootName, false, true).toUtf8();
    SavedFile::Write(fileName, bytes);
}

void LoadComponentFile(TDesktopView &desktop, const QString &fileName)
{
    // Only the desktop root is accepted, so a clipboard document used as a component file adds no
    // modules.
    LoadDesktopXmlFile(desktop, fileName, DesktopRoot);
}

void LoadDesktopXmlFile(TDesktopView &desktop, const QString &fileName, const QString &rootName)
{
    // Read before the scope opens, so an unreadable file fails before the desktop is hidden. The
    // bytes go to the parser undecoded, which lets it follow the encoding in the XML declaration.
    const QByteArray bytes = RegularFile::Read(fileName, RegularFile::ShowFileLimit);
    DesktopText::LoadingScope loading(desktop);
    QDomDocument doc;
    if (!parses(doc, bytes))
        throw EGlimmerax("There was an error reading the XML file. Make sure the XML file has the right layout.");
    readDocument(desktop, doc, rootName, false, 0, 0);
}

void LoadDesktopXmlText(TDesktopView &desktop, const QString &text, const QString &rootName, bool selected,
                        int offsetLeft, int offsetTop)
{
    // The scope covers the parsing too, so the desktop is shown again when the text is refused.
    DesktopText::LoadingScope loading(desktop);
    QDomDocument doc;
    if (!parses(doc, text))
        throw EGlimmerax(
            "There was an error reading the XML content. Make sure the XML content has the right layout.");
    readDocument(desktop, doc, rootName, selected, offsetLeft, offsetTop);
}

} // namespace DesktopXml
