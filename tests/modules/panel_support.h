// What settings-panel tests share: the application object that widgets need,
// and the one group box a panel builds in its details window.
#pragma once

#include <QApplication>
#include <QGroupBox>
#include <QWidget>

namespace gxtest {

// Makes the QApplication once; it lives until exit, like the host's.
inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test_modules";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

// The panel's group box when parent holds exactly one, else null.
inline QGroupBox *OnlyGroupBox(QWidget &parent)
{
    const auto boxes = parent.findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly);
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

} // namespace gxtest
