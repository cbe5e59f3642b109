// SIGTERM, SIGINT and SIGHUP (the system shutting down, Ctrl+C, the session
// ending) close the window as a close request does, so the last beat with tempo
// 0 goes out and the settings are written.
#pragma once

class QWidget;

// Installs the handlers; the window is closed from the event loop.
void CloseOnEndSignals(QWidget *window);
