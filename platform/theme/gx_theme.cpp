/*
 * Switches the whole application between the desktop's own look and a dark one. The first
 * effective Apply saves the style and palette it finds, so it has to run before other code changes
 * them. Stored only reads the setting; the caller passes the result to Apply. The globals have no
 * lock.
 */
#include "gx_theme.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace gx::theme {

namespace {
Theme g_current = Classic;
bool g_kept = false;
QString g_classicStyle;
QPalette g_classicPalette;
} // namespace

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(43, 43, 46), base(30, 30, 32), button(58, 58, 62), text(220, 220, 220);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(58, 58, 62));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 80, 80));
    p.setColor(QPalette::Light, QColor(80, 80, 86));
    p.setColor(QPalette::Midlight, QColor(68, 68, 72));
    p.setColor(QPalette::Mid, QColor(48, 48, 52));
    p.setColor(QPalette::Dark, QColor(22, 22, 24));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(61, 110, 168));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(170, 140, 255));
    // Comes after the colours above, since setting a role without a group sets it for every group,
    // Disabled included.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

void Apply(Theme theme)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Without a QApplication nothing is saved or changed, so a later call can still keep the real
    // look.
    if (!app)
        return;
    if (!g_kept) {
        // Kept by name, because setStyle destroys the previous style object and a pointer to it
        // would dangle.
        g_classicStyle = QApplication::style()->name();
        g_classicPalette = QApplication::palette();
        g_kept = true;
    }
    if (theme == Dark) {
        // Fusion draws every control from the palette, so nothing stays bright.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(DarkPalette());
    } else {
        // Applying Classic first finds the same name and leaves the running style alone; only a
        // return from another style creates it anew.
        if (QApplication::style()->name() != g_classicStyle)
            QApplication::setStyle(QStyleFactory::create(g_classicStyle));
        QApplication::setPalette(g_classicPalette);
    }
    g_current = theme;
}

Theme Current()
{
    return g_current;
}

Theme Stored()
{
    const QSettings settings("Glimmerax", "Glimmerax");
    // A missing or non-numeric value converts to 0, and any number other than 1 also ends as
    // Classic.
    return settings.value("Theme").toInt() == Dark ? Dark : Classic;
}

} // namespace gx::theme
