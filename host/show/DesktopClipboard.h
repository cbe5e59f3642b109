// Copy and Paste of modules through the system clipboard, in three formats: the
// XML document as plain text, the module lines of the text format, and the XML
// document under its own type.
#pragma once

class TDesktopView;

namespace DesktopClipboard {

inline constexpr const char *ModuleLinesType = "application/x-glimmerax-module";
inline constexpr const char *ModuleXmlType = "application/x-glimmerax-module-xml";

// The selected modules, without ids (so pasted copies get fresh ones).
void CopySelection(const TDesktopView &desktop);
// Adds the clipboard's modules, selected, at the offsets; answers whether the
// clipboard held any. Raises the readers' errors.
bool Paste(TDesktopView &desktop, int offsetLeft, int offsetTop);

} // namespace DesktopClipboard
