/*
 * Runs the File commands on the session's document and keeps the list of recent files. Commands
 * that replace the desktop ask MayDiscardChanges first and stop if it answers false; then the
 * detail windows are closed before the document changes. Opening or saving a .gxd file passes its
 * name to NoteRecentFile, which updates the list in the settings and rebuilds the menu, while the
 * XML commands leave the list alone. Without a settings object the list is empty and nothing is
 * noted.
 */
#include "TFileCommands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "TGlimmeraxSettings.h"
#include "TformGlimmerax.h"
#include "engine/TMessages.h"
#include "show/DesktopXmlFile.h"
#include "show/TDesktopDocument.h"
#include "show/TDesktopUndo.h"

void TFileCommands::FileNew()
{
    if (!w_.Session().MayDiscardChanges())
        return;
    w_.Details().CloseAll();
    w_.Session().Document().NewDesktop();
}

void TFileCommands::FileOpen()
{
    if (!w_.Session().MayDiscardChanges())
        return;
    w_.Details().CloseAll();
    const QString name = w_.AskFileName(false, "Open", "Glimmerax files (*.gxd)", "gxd");
    // A name is noted only after the document was opened, so a cancelled dialog or a refused file
    // leaves the list as it was.
    if (!name.isEmpty() && w_.Session().Document().OpenDesktop(name))
        NoteRecentFile(name);
}

bool TFileCommands::FileSave()
{
    w_.Details().CloseAll();
    // A desktop without a file name has to ask for one, and then the answer is that of FileSaveAs:
    // false if the user cancels.
    if (w_.Session().Document().FileName().isEmpty())
        return FileSaveAs();
    w_.Session().Document().SaveDesktopAs(w_.Session().Document().FileName());
    NoteRecentFile(w_.Session().Document().FileName());
    return true;
}

bool TFileCommands::FileSaveAs()
{
    w_.Details().CloseAll();
    const QString name = w_.AskFileName(true, "Save As", "Glimmerax files (*.gxd)", "gxd");
    if (name.isEmpty())
        return false;
    w_.Session().Document().SaveDesktopAs(name);
    NoteRecentFile(name);
    return true;
}

void TFileCommands::FileOpenXml()
{
    if (!w_.Session().MayDiscardChanges())
        return;
    w_.Details().CloseAll();
    const QString name = w_.AskFileName(false, "Open from XML", "XML Files (*.xml)", "xml");
    if (name.isEmpty())
        return;
    TClockHold hold(w_.session_.get());
    w_.Session().Document().NewDesktop();
    // Resets the undo history on leaving the function, whether the load succeeds or throws, so no
    // undo step reaches back across the load. It is declared after hold and so destroyed before
    // it: the clock is still held during the reset.
    struct Restart {
        TDesktopUndo &undo;
        ~Restart() { undo.Reset(); }
    } restart{w_.Session().Undo()};
    try {
        DesktopXml::LoadDesktopXmlFile(*w_.desktop_, name, DesktopXml::DesktopRoot);
    } catch (...) {
        // What did load is on screen and in no file.
        if (w_.desktop_->Count() > 0)
            w_.Session().Document().SetModified(true);
        throw;
    }
}

void TFileCommands::FileSaveXml()
{
    w_.Details().CloseAll();
    const QString name = w_.AskFileName(true, "Save to XML", "XML Files (*.xml)", "xml");
    if (name.isEmpty())
        return;
    TClockHold hold(w_.session_.get());
    DesktopXml::SaveDesktopXml(*w_.desktop_, name, DesktopXml::DesktopRoot);
}

QStringList TFileCommands::RecentFiles() const
{
    return GxSettings() ? GxSettings()->RecentFiles : QStringList();
}

void TFileCommands::NoteRecentFile(const QString &fileName)
{
    TGlimmeraxSettings *s = GxSettings();
    if (!s || fileName.isEmpty())
        return;
    // Stored as an absolute path, so that one file named in two ways gets one entry and is found
    // from any working directory.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // Removing before prepending moves a known file to the front without a duplicate: noting B in
    // A, B, C gives B, A, C.
    s->RecentFiles.removeAll(path);
    s->RecentFiles.prepend(path);
    while (s->RecentFiles.size() > TGlimmeraxSettings::MaxRecentFiles)
        s->RecentFiles.removeLast();
    RebuildRecentMenu();
}

void TFileCommands::RebuildRecentMenu()
{
    if (!w_.MainMenus().RecentMenu())
        return;
    w_.MainMenus().RecentMenu()->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The entries are numbered from 1 with the digit as shortcut key, while the object names
        // count from 0: the first is "&1 show.gxd" and actionRecent0.
        QAction *a =
            w_.MainMenus().RecentMenu()->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        a->setObjectName(QString("actionRecent%1").arg(i));
        a->setToolTip(file);
        a->setStatusTip(file);
        // The path is captured by value, because files is gone by the time an entry is chosen.
        QObject::connect(a, &QAction::triggered, &w_,
                         [this, file] { w_.Session().RunCommand([&] { OpenRecent(file); }); });
    }
    w_.MainMenus().RecentMenu()->menuAction()->setEnabled(!files.isEmpty());
}

void TFileCommands::OpenRecent(const QString &fileName)
{
    // Checked before the question about unsaved changes, so a missing file costs the user only its
    // entry in the list.
    if (!QFileInfo(fileName).isFile()) {
        TMessages::Show("Error", "The desktop file was not found:\r\n" + fileName, TMessageIcon::Error);
        if (GxSettings())
            GxSettings()->RecentFiles.removeAll(fileName);
        RebuildRecentMenu();
        return;
    }
    if (!w_.Session().MayDiscardChanges())
        return;
    w_.Details().CloseAll();
    if (w_.Session().Document().OpenDesktop(fileName))
        NoteRecentFile(fileName);
}
