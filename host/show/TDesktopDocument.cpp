#include "TDesktopDocument.h"

#include <QFileInfo>
#include <QScrollBar>

#include "DesktopTextFile.h"
#include "TShowStore.h"
#include "engine/TDesktopView.h"

TDesktopDocument::TDesktopDocument(TDesktopView &desktop, TDesktopHost &host, TShowStore &store)
    : desktop_(desktop), host_(host), store_(store)
{
}

QString TDesktopDocument::Caption() const
{
    return fileName_.isEmpty() ? QString("Glimmerax") : "Glimmerax - " + QFileInfo(fileName_).fileName();
}

void TDesktopDocument::setFileName(const QString &fileName)
{
    fileName_ = fileName;
    if (CaptionChanged)
        CaptionChanged(Caption());
}

void TDesktopDocument::NewDesktop()
{
    TClockHold hold(&host_);
    desktop_.Clear();
    setFileName(QString());
    store_.Reset();
}

void TDesktopDocument::OpenDesktop(const QString &fileName)
{
    TClockHold hold(&host_);
    NewDesktop();
    setFileName(fileName);
    DesktopText::LoadDesktopText(desktop_, fileName);
    store_.Open(fileName);
}

void TDesktopDocument::SaveDesktopAs(const QString &fileName)
{
    desktop_.horizontalScrollBar()->setValue(0);
    desktop_.verticalScrollBar()->setValue(0);
    if (!fileName_.isEmpty() && fileName_ != fileName)
        store_.CopyPrograms(fileName_, fileName);
    setFileName(fileName);
    store_.SaveCurrentProgram(fileName);
    DesktopText::SaveDesktopText(desktop_, fileName);
    store_.WriteProgramList(fileName);
}
