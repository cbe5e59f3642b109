// The XML desktop document: component files, the clipboard and the XML file
// commands. The modules of a desktop (or of a selection) in desktop order, each
// with its wires stored from the output side by the target's id. UTF-8, escaped.
#pragma once

#include <QString>

class TDesktopView;
class TModule;

namespace DesktopXml {

inline const QString DesktopRoot = QStringLiteral("glimmeraxdesktop");
inline const QString ClipboardRoot = QStringLiteral("glimmeraxclipboard");

// One module element, with or without the module's id.
QString ModuleXml(const TModule &module, bool withId);
// The whole document, CR LF between lines.
QString DesktopXml(const TDesktopView &desktop, const QString &rootName, bool selectedOnly, bool withIds);

// All modules with ids, through a temporary file renamed over the old one.
// Throws EFCreateError when it cannot write.
void SaveDesktopXml(const TDesktopView &desktop, const QString &fileName, const QString &rootName);

// Reads a document into the desktop: modules not selected, offsets 0. Raises
// EGlimmerax for a document that is not well formed, an unknown extension or
// a bad output; modules created before the error stay. A document with another
// root name reads nothing. An unreadable file raises EFOpenError.
void LoadDesktopXmlFile(TDesktopView &desktop, const QString &fileName, const QString &rootName);
// Reads a component file into its nested desktop: what the component adapter is
// handed at registration.
void LoadComponentFile(TDesktopView &desktop, const QString &fileName);
// The same from text (Paste).
void LoadDesktopXmlText(TDesktopView &desktop, const QString &text, const QString &rootName, bool selected,
                        int offsetLeft, int offsetTop);

} // namespace DesktopXml
