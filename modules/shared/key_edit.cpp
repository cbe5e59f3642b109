#include "key_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "gx_platform.h"

namespace {

int32_t VirtualKeyOf(const QKeyEvent &e)
{
    return GxVirtualKeyFromQt(e.key(), (e.modifiers() & Qt::KeypadModifier) != 0, e.nativeScanCode());
}

// Alt combinations, Alt itself and F10 belong to the window system (menus).
bool IsSystemKey(const QKeyEvent &e, int32_t vk)
{
    return vk == GX_VK_MENU || vk == GX_VK_F1 + 9 || (e.modifiers() & Qt::AltModifier);
}

} // namespace

QString KeyName(int32_t virtualKey)
{
    char name[32];
    const int32_t n = GxKeyName(virtualKey, name, sizeof name - 1);
    return QString::fromLatin1(name, n);
}

TKeyEdit::TKeyEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TKeyEdit::SetKey(int32_t key)
{
    const QString name = KeyName(key);
    key_ = name.isEmpty() ? 0 : key;
    if (text() != name)
        setText(name);
}

bool TKeyEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int32_t vk = VirtualKeyOf(*k);
        if (!IsSystemKey(*k, vk)) {
            if (e->type() == QEvent::ShortcutOverride) {
                // Every key is ours, not a menu shortcut's.
                e->accept();
                return true;
            }
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k); // Tab is a key to bind, not a focus move
                return true;
            }
        }
    }
    return QLineEdit::event(e);
}

void TKeyEdit::keyPressEvent(QKeyEvent *e)
{
    const int32_t vk = VirtualKeyOf(*e);
    if (IsSystemKey(*e, vk)) {
        e->ignore();
        return;
    }
    e->accept();
    // A held key would otherwise be captured again and again.
    if (e->isAutoRepeat())
        return;
    reportShiftControl();
    if (vk == GX_VK_SHIFT || vk == GX_VK_CONTROL)
        change(0);
    else if (vk != GX_VK_SCROLL)
        change(vk);
}

void TKeyEdit::keyReleaseEvent(QKeyEvent *e)
{
    const int32_t vk = VirtualKeyOf(*e);
    if (IsSystemKey(*e, vk)) {
        e->ignore();
        return;
    }
    e->accept();
    if (e->isAutoRepeat())
        return;
    // Releasing a modifier before any other key clears its check box; a finished
    // binding keeps the modifiers held when its key went down.
    if (key_ == 0 && vk != GX_VK_SCROLL)
        reportShiftControl();
}

void TKeyEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    change(0);
}

void TKeyEdit::reportShiftControl()
{
    if (OnShiftControl)
        OnShiftControl(this, GxKeyIsDown(GX_VK_SHIFT) != 0, GxKeyIsDown(GX_VK_CONTROL) != 0);
}

void TKeyEdit::change(int32_t key)
{
    SetKey(key);
    if (OnChange)
        OnChange(this);
}
