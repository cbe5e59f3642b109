#include "TformAbout.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <dlfcn.h>

#include "engine/TBitmaps.h"

namespace {
QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString("The licence text is not installed on this system (%1).").arg(path);
    return QString::fromUtf8(f.readAll());
}

bool loadable(const char *soname)
{
    void *h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h)
        h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!h)
        return false;
    dlclose(h);
    return true;
}
} // namespace

std::vector<TformAbout::Library> TformAbout::LibrariesInUse()
{
    std::vector<Library> libs;
    libs.push_back({QString("Qt %1").arg(qVersion()),
                    "Windows, widgets, the event loop, timers, threads, XML and networking.",
                    "GNU Lesser General Public License, version 3", "/usr/share/doc/libqt6core6/copyright"});
    if (loadable("liblua5.4.so.0"))
        libs.push_back({"Lua 5.4", "The interpreter behind the script modules; loaded when a script runs.",
                        "MIT License", "/usr/share/doc/liblua5.4-0/copyright"});
    return libs;
}

TformAbout::TformAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName("TformAbout");
    setWindowTitle("About Glimmerax V0.84");
    auto *icon = new QLabel;
    icon->setPixmap(GxBitmap("MAINICON"));
    auto *title = new QLabel("<b>Glimmerax V0.84</b><br>A light controller for discos, parties and small stages.");
    auto *tabs = new QTabWidget;
    tabs->setObjectName("Licences");
    for (const Library &lib : LibrariesInUse()) {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        v->addWidget(new QLabel(QString("<b>%1</b> — %2<br>Licence: %3").arg(lib.name, lib.credit, lib.licence)));
        auto *text = new QPlainTextEdit(fileText(lib.copyright));
        text->setReadOnly(true);
        v->addWidget(text);
        tabs->addTab(page, lib.name);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *all = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);
    all->addLayout(head);
    all->addWidget(tabs, 1);
    all->addWidget(buttons);
    resize(560, 420);
}
