// The desktop procedures that tie the desktop to its file and program store:
// NewDesktop, OpenDesktop, SaveDesktopAs. Dialogs belong to the main window.
#pragma once

#include <QString>

#include <functional>

class TDesktopView;
class TDesktopHost;
class TShowStore;

class TDesktopDocument {
public:
    TDesktopDocument(TDesktopView &desktop, TDesktopHost &host, TShowStore &store);

    const QString &FileName() const { return fileName_; }
    // "Glimmerax" or "Glimmerax - <file name>".
    QString Caption() const;
    // Called whenever the caption changes.
    std::function<void(const QString &)> CaptionChanged;

    void NewDesktop();
    // Raises EGlimmerax from the loader (missing extension, second DLOP, unreadable
    // file); the modules built so far stay and the program store is not read.
    void OpenDesktop(const QString &fileName);
    // Raises EFCreateError when a file cannot be written.
    void SaveDesktopAs(const QString &fileName);

private:
    void setFileName(const QString &fileName);

    TDesktopView &desktop_;
    TDesktopHost &host_;
    TShowStore &store_;
    QString fileName_;
};
