// TFileCommands: the main window's File commands: new, open, save, the XML forms, and the
// recent files (Open Recent, newest first).
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class TformGlimmerax;
class TModule;
struct TExternal;

class TFileCommands {
public:
    explicit TFileCommands(TformGlimmerax &window) : w_(window) {}

    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FileOpenXml();
    void FileSaveXml();
    QStringList RecentFiles() const;
    void NoteRecentFile(const QString &fileName);
    void OpenRecent(const QString &fileName);

    // The Open Recent menu anew from the list.
    void RebuildRecentMenu();

private:
    TformGlimmerax &w_;
};
