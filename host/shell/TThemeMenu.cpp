/*
 * Builds an exclusive pair of look actions; picking one stores it in the settings, if there are
 * any, and applies it at once.
 */
#include "TThemeMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "TGlimmeraxSettings.h"
#include "gx_theme.h"

void AddThemeMenu(QMenu *view)
{
    QMenu *look = view->addMenu("&Look");
    look->setObjectName("menuLook");
    auto *group = new QActionGroup(look);
    const TGlimmeraxSettings *s = GxSettings();
    // Missing settings or any stored value other than Dark give Classic, so one action is always
    // checked.
    const gx::theme::Theme stored = s && s->Theme == gx::theme::Dark ? gx::theme::Dark : gx::theme::Classic;
    const struct {
        const char *name, *caption;
        gx::theme::Theme theme;
    } choices[] = {{"actionThemeClassic", "&Classic", gx::theme::Classic}, {"actionThemeDark", "&Dark", gx::theme::Dark}};
    for (const auto &c : choices) {
        QAction *a = look->addAction(c.caption);
        a->setObjectName(c.name);
        a->setCheckable(true);
        a->setChecked(c.theme == stored);
        group->addAction(a);
        // Copied for the lambda, because choices is gone when the user picks an action.
        const gx::theme::Theme theme = c.theme;
        QObject::connect(a, &QAction::triggered, look, [theme] {
            if (TGlimmeraxSettings *settings = GxSettings())
                settings->Theme = theme;
            gx::theme::Apply(theme);
        });
    }
    gx::theme::Apply(stored);
}
