/*
 * Keeps the desktop, its file name, the modified mark and the program store in step through new,
 * open and save. OpenDesktop first runs NewDesktop, so loading starts from an empty desktop and a
 * reset store. The caption is derived from fileName_ and modified_, so a change to either has to
 * end in captionChanged().
 */
#include "TDesktopDocument.h"

#include <QFileInfo>
#include <QScrollBar>

#include "DesktopTextFile.h"
#include "TShowStore.h"
#include "engine/GxError.h"
#include "desktop/TDesktopView.h"
#include "engine/TMessages.h"

TDesktopDocument::TDesktopDocument(TDesktopView &desktop, TDesktopHost &host, TShowStore &store)
    : desktop_(desktop), host_(host), store_(store)
{
}

QString TDesktopDocument::Caption() const
{
    const QString caption =
        fileName_.isEmpty() ? QString("Glimmerax") : "Glimmerax - " + QFileInfo(fileName_).fileName();
    return modified_ ? caption + "*" : caption;
}

QString TDesktopDocument::DisplayName() const
{
    return fileName_.isEmpty() ? QString("Untitled") : QFileInfo(fileName_).fileName();
}

void TDesktopDocument::captionChanged()
{
    if (CaptionChanged)
        CaptionChanged(Caption());
}

void TDesktopDocument::setFileName(const QString &fileName)
{
    fileName_ = fileName;
    captionChanged();
}

void TDesktopDocument::SetModified(bool on)
{
    if (on == modified_)
        return;
    modified_ = on;
    captionChanged();
}

void TDesktopDocument::NewDesktop()
{
    TClockHold hold(&host_);
    desktop_.Clear();
    // Set directly, because setFileName below announces the caption with both values already in
    // place.
    modified_ = false;
    setFileName(QString());
    store_.Reset();
    if (Restarted)
        Restarted();
}

bool TDesktopDocument::OpenDesktop(const QString &fileName)
{
    TClockHold hold(&host_);
    NewDesktop();
    // The destructor calls Restarted on every way out, including the rethrow below. A successful
    // open therefore calls it twice: from NewDesktop, then with the loaded modules present. It is
    // declared after hold and so runs while the hold still lasts.
    struct Loaded {
        const std::function<void()> &restarted;
        ~Loaded()
        {
            if (restarted)
                restarted();
        }
    } loaded{Restarted};
    setFileName(fileName);
    bool whole = false;
    try {
        whole = DesktopText::LoadDesktopText(desktop_, fileName);
    } catch (const EFOpenError &) {
        // NewDesktop has already emptied the desktop; dropping the name leaves it untitled before
        // the error goes on to the caller.
        setFileName(QString());
        throw;
    } catch (const EGlimmerax &e) {
        // whole is still false after this, so a reported error takes the same path as a load that
        // answers false.
        TMessages::Show("Error", QString::fromStdString(e.what()), TMessageIcon::Error);
    }
    if (!whole) {
        // What is on screen is not what the file holds: only Save As may write it.
        modified_ = true;
        setFileName(QString());
        return false;
    }
    SetModified(false);
    store_.Open(fileName);
    return true;
}

void TDesktopDocument::SaveDesktopAs(const QString &fileName)
{
    desktop_.horizontalScrollBar()->setValue(0);
    desktop_.verticalScrollBar()->setValue(0);
    // Programs are stored beside the desktop file, so a save under another name has to bring them
    // along. A first save has no old files to copy.
    if (!fileName_.isEmpty() && fileName_ != fileName)
        store_.CopyPrograms(fileName_, fileName);
    setFileName(fileName);
    store_.SaveCurrentProgram(fileName);
    DesktopText::SaveDesktopText(desktop_, fileName);
    store_.WriteProgramList(fileName);
    // Comes last, so a save that raises an error does not clear the modified mark.
    SetModified(false);
}
