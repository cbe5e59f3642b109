/*
 * Shows the user guide in a window of its own. The constructor reads the Markdown file from the
 * doc folder below the application's folder and renders it, or displays the expected path if
 * reading fails.
 */
#include "TformHelp.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "engine/RegularFile.h"
#include "engine/GxError.h"

TformHelp::TformHelp(QWidget *parent, const QString &appDir) : QWidget(parent, Qt::Window)
{
    setWindowTitle("Glimmerax Help");
    setObjectName("TformHelp");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    resize(720, 640);
    const QString file = GuideFile(appDir);
    try {
        const QByteArray text = RegularFile::Read(file, RegularFile::ShowFileLimit);
        browser_->setMarkdown(QString::fromUtf8(text));
        // Reached only when the text was read and set; a Read that throws skips it.
        loaded_ = true;
    } catch (const EGlimmerax &) {
        browser_->setPlainText("The user guide was not found. It belongs in " + file + ".");
    }
}

QString TformHelp::GuideFile(const QString &appDir)
{
    return QFileInfo(appDir + "/doc/USER-GUIDE.md").absoluteFilePath();
}
