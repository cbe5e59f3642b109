/*
 * Builds the About window, whose main part lists the libraries the program runs on. The names of
 * the shared objects loaded in the process are matched against a fixed table that supplies credit
 * and licence, and the versions come from the Debian package database. LibrariesInUse gathers
 * these entries and LibrariesHtml turns them into the rich text that the constructor puts in the
 * browser. Without a readable package database the list still appears, but with versions unknown
 * except for Qt.
 */
#include "TformAbout.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <map>

#include "desktop/Bitmaps.h"
#include "gx_version.h"

namespace {

struct Known {
    const char *soname;  // part of the shared object's file name
    const char *package; // the Debian package that installs it
    TformAbout::Library library;
};

// The order here is the order in the window, so Qt stays first. The version is left empty for
// LibrariesInUse to fill in. The package name must be spelled as in the package database, or no
// version is found.
const Known kKnown[] = {
    {"libQt6Core.so", "libqt6core6",
     {"Qt", "", "Windows, widgets, the event loop, timers, threads, XML and networking.",
      "GNU Lesser General Public License, version 3", "/usr/share/common-licenses/LGPL-3"}},
    {"liblua5.4.so", "liblua5.4-0",
     {"Lua", "", "The interpreter behind the script modules.", "MIT License",
      "/usr/share/doc/liblua5.4-0/copyright"}},
    {"libportaudio.so", "libportaudio2",
     {"PortAudio", "", "Sound capture for the audio and beat inputs.", "MIT License",
      "/usr/share/doc/libportaudio2/copyright"}},
    {"libfftw3f.so", "libfftw3-single3",
     {"FFTW", "", "The spectrum of the captured sound.", "GNU General Public License, version 2 or later",
      "/usr/share/common-licenses/GPL-2"}},
    {"libsndfile.so", "libsndfile1",
     {"libsndfile", "", "Sound files played as a recording device.",
      "GNU Lesser General Public License, version 2.1 or later", "/usr/share/common-licenses/LGPL-2.1"}},
    {"libSDL2-2.0.so", "libsdl2-2.0-0",
     {"SDL", "", "Joysticks.", "zlib License", "/usr/share/doc/libsdl2-2.0-0/copyright"}},
    {"librtmidi.so", "librtmidi6",
     {"RtMidi", "", "MIDI controllers and MIDI clock.", "MIT-style licence (RtMidi)",
      "/usr/share/doc/librtmidi6/copyright"}},
    {"liblo.so", "liblo7",
     {"liblo", "", "OSC in and out.", "GNU Lesser General Public License, version 2.1 or later",
      "/usr/share/common-licenses/LGPL-2.1"}},
    {"libavahi-client.so", "libavahi-client3",
     {"Avahi", "", "Announcing the OS2L server on the network.",
      "GNU Lesser General Public License, version 2.1 or later", "/usr/share/common-licenses/LGPL-2.1"}},
    {"libola.so", "libola1",
     {"OLA", "", "DMX interfaces and DMX over networks.",
      "GNU Lesser General Public License, version 2.1 or later", "/usr/share/common-licenses/LGPL-2.1"}},
};

int collectLoaded(dl_phdr_info *info, size_t, void *data)
{
    // The main program is usually reported with an empty name, which is skipped. Only the file
    // name is kept, as the table holds no directories.
    if (info->dlpi_name && *info->dlpi_name)
        static_cast<QStringList *>(data)->append(QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName());
    // Zero continues the walk; any other value would end it at this object.
    return 0;
}

QStringList loadedObjects()
{
    QStringList names;
    dl_iterate_phdr(collectLoaded, &names);
    return names;
}

bool loadable(const char *soname)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Otherwise the
    // second call really loads it, which shows that its own dependencies are found too. The
    // dlclose below gives back the one reference taken here, so a library in use elsewhere stays
    // loaded.
    void *h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h)
        h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!h)
        return false;
    dlclose(h);
    return true;
}

// Upstream versions of the installed packages: "5.4.4-3+deb12u1" gives "5.4.4".
std::map<QString, QString> packageVersions()
{
    std::map<QString, QString> versions;
    QFile status("/var/lib/dpkg/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return versions;
    // Holds the name from the last Package line until its Version line is met, then is cleared, so
    // a version is never credited to an earlier package.
    QString package;
    while (!status.atEnd()) {
        const QString line = QString::fromUtf8(status.readLine()).trimmed();
        if (line.startsWith("Package: ")) {
            package = line.mid(9);
        } else if (line.startsWith("Version: ") && !package.isEmpty()) {
            QString v = line.mid(9);
            // "2:1.0.26+dfsg-1" becomes "1.0.26+dfsg-1" here, "1.0.26+dfsg" after the next line
            // and "1.0.26" at the end. Without a colon indexOf gives -1, so mid(0) keeps the whole
            // text.
            v = v.mid(v.indexOf(':') + 1);             // epoch
            v = v.left(v.lastIndexOf('-') < 0 ? v.size() : v.lastIndexOf('-')); // Debian revision
            v = v.section('+', 0, 0);                  // repacking marks
            // emplace keeps the first version when a package is listed twice, for instance for two
            // architectures.
            versions.emplace(package, v);
            package.clear();
        }
    }
    return versions;
}

} // namespace

std::vector<TformAbout::Library> TformAbout::LibrariesInUse()
{
    const QStringList loaded = loadedObjects();
    const std::map<QString, QString> versions = packageVersions();
    std::vector<Library> libs;
    for (const Known &k : kKnown) {
        // The name is compared as a prefix, so "libfftw3f.so" matches "libfftw3f.so.3" whatever
        // the number after it.
        const bool inUse = std::any_of(loaded.begin(), loaded.end(),
                                       [&](const QString &n) { return n.startsWith(k.soname); });
        // Lua is opened when a script module needs it; list it when it can be.
        const bool lua = QString(k.soname).startsWith("liblua") && loadable("liblua5.4.so.0");
        if (!inUse && !lua)
            continue;
        // A copy, so that the version is not written into the constant table.
        Library lib = k.library;
        if (lib.name == "Qt")
            lib.version = qVersion(); // the library running, whatever is installed
        else if (auto it = versions.find(k.package); it != versions.end())
            lib.version = it->second;
        libs.push_back(lib);
    }
    return libs;
}

QString TformAbout::LibrariesHtml(const std::vector<Library> &libraries)
{
    QString html;
    for (const Library &lib : libraries) {
        html += "<p><b>" + lib.name.toHtmlEscaped() + "</b> "
                + (lib.version.isEmpty() ? QString("(version not known)") : lib.version.toHtmlEscaped())
                + " &mdash; " + lib.credit.toHtmlEscaped() + "<br>Licence: " + lib.licence.toHtmlEscaped();
        // The link is given only when the file exists here, since licence files come with the
        // system's packages and may be absent.
        if (QFileInfo::exists(lib.licenceFile))
            html += "<br>Full text: <a href=\"" + QUrl::fromLocalFile(lib.licenceFile).toString().toHtmlEscaped()
                    + "\">" + lib.licenceFile.toHtmlEscaped() + "</a>";
        else
            html += "<br>Its full text is not installed on this system.";
        html += "</p>";
    }
    return html;
}

TformAbout::TformAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName("TformAbout");
    setWindowTitle("About Glimmerax V" GLIMMERAX_VERSION);
    auto *icon = new QLabel;
    icon->setPixmap(GxBitmap("MAINICON"));
    auto *title = new QLabel("<b>Glimmerax V" GLIMMERAX_VERSION "</b><br>A light controller for discos, parties and small stages."
                             "<br>It runs on these libraries:");
    auto *libraries = new QTextBrowser;
    libraries->setObjectName("Libraries");
    libraries->setOpenExternalLinks(true);
    // The list is made once per window, so a library loaded later shows up when About is next
    // opened.
    libraries->setHtml(LibrariesHtml(LibrariesInUse()));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *all = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);
    all->addLayout(head);
    all->addWidget(libraries, 1);
    all->addWidget(buttons);
    resize(560, 420);
}
