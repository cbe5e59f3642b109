/*
 * Puts the selected modules on the system clipboard as XML and as module lines, and builds modules
 * from either when pasting. Paste tries the XML type first and falls back to the module lines when
 * that is blank; the plain text is not read back here. The copies carry no ids, so the XML reader
 * connects no wires for them.
 */
#include "DesktopClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "DesktopTextFile.h"
#include "engine/GxError.h"
#include "DesktopXmlFile.h"
#include "desktop/TDesktopView.h"

namespace DesktopClipboard {

void CopySelection(const TDesktopView &desktop)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    const QString xml = DesktopXml::DesktopXml(desktop, DesktopXml::ClipboardRoot, true, false);
    auto *data = new QMimeData;
    data->setText(xml);
    data->setData(ModuleLinesType, DesktopText::ModuleLines(desktop, true, false).toUtf8());
    data->setData(ModuleXmlType, xml.toUtf8());
    // setMimeData takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
}

bool Paste(TDesktopView &desktop, int offsetLeft, int offsetTop)
{
    QClipboard *clipboard = QApplication::clipboard();
    // Another process's clipboard may be unreadable here: then nothing is pasted.
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return false;
    const QString xml = QString::fromUtf8(data->data(ModuleXmlType)).trimmed();
    if (!xml.isEmpty()) {
        DesktopXml::LoadDesktopXmlText(desktop, xml, DesktopXml::ClipboardRoot, true, offsetLeft, offsetTop);
        return true;
    }
    const QString lines = QString::fromUtf8(data->data(ModuleLinesType)).trimmed();
    if (lines.isEmpty())
        return false;
    // Checked before the first module is created, so a refusal leaves the desktop as it was.
    if (FirstLongLine(lines))
        throw EGlimmerax(QString("The clipboard holds a line longer than %1 characters; nothing is pasted.")
                             .arg(MaxLineLength)
                             .toStdString());
    for (const QString &line : DesktopText::SplitLines(lines))
        DesktopText::CreateModuleFromLine(desktop, line, true, offsetLeft, offsetTop);
    return true;
}

} // namespace DesktopClipboard
