// The DMX commands of the Tools menu: "DMX Patch" and "DMX Monitor", one
// window each per main window, brought to the front when open already.
#pragma once

class QWidget;
class TDesktopView;

void ShowDmxPatch(QWidget *window, TDesktopView &desktop);
void ShowDmxMonitor(QWidget *window);
