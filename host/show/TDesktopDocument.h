// The desktop procedures that tie the desktop to its file and program store:
// NewDesktop, OpenDesktop, SaveDesktopAs, and whether the desktop holds changes
// that no file has yet. Dialogs belong to the main window.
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
    // "Glimmerax" or "Glimmerax - <file name>", with "*" while modified.
    QString Caption() const;
    // The file name without its folder, or "Untitled" for a desktop never saved.
    QString DisplayName() const;
    // Called whenever the caption changes.
    std::function<void(const QString &)> CaptionChanged;
    // Called when New or Open has put another desktop in place (also when the
    // file did not load whole): the edit history starts again.
    std::function<void()> Restarted;

    // Set by every edit that the next save would write; cleared by save and load.
    bool Modified() const { return modified_; }
    void SetModified(bool on);

    void NewDesktop();
    // Answers whether the file was read whole. A file that did not load whole
    // (corrupt, of another format version, naming a missing extension) is
    // reported in an "Error" message box; the modules that did load stay, but
    // the desktop is no longer tied to the file, so no save can write the half
    // desktop over it, and the program store is not read. An unreadable file
    // raises EFOpenError and leaves a new desktop.
    bool OpenDesktop(const QString &fileName);
    // Raises EFCreateError when a file cannot be written.
    void SaveDesktopAs(const QString &fileName);

private:
    void setFileName(const QString &fileName);
    void captionChanged();

    TDesktopView &desktop_;
    TDesktopHost &host_;
    TShowStore &store_;
    QString fileName_;
    bool modified_ = false;
};
