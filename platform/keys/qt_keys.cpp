// Qt key events to Windows virtual-key codes, so that key bindings stored in
// desktop files mean the same physical key on every platform.
#include <Qt>

#include "gx_platform.h"

namespace {

// Symbols reached with Shift on a US keyboard, mapped back to their key.
int32_t FromSymbol(int qtKey)
{
    // The shifted and unshifted symbols of a key share one code: both ';' and ':' give 186, which
    // GxVirtualKeyToChar turns back into ';'. Digits return their own character as the code.
    switch (qtKey) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

// Returns 0 for a key without a special keypad code, which sends the caller on to its general
// mapping.
int32_t FromKeypad(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return GX_VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return GX_VK_MULTIPLY;
    case Qt::Key_Plus: return GX_VK_ADD;
    case Qt::Key_Minus: return GX_VK_SUBTRACT;
    // Both characters count as the decimal key, as some layouts put a comma there.
    case Qt::Key_Period:
    case Qt::Key_Comma: return GX_VK_DECIMAL;
    case Qt::Key_Slash: return GX_VK_DIVIDE;
    case Qt::Key_Enter: return GX_VK_RETURN;
    // Keypad keys with Num Lock off keep their navigation meaning.
    default: return 0;
    }
}

// The top row by X11/evdev key code (evdev code + 8), for layouts whose shifted
// digits Qt reports as other symbols.
int32_t FromScanCode(uint32_t code)
{
    // Code 10 is the '1' key and code 18 gives '1' + 8 = '9'.
    if (code >= 10 && code <= 18)
        return '1' + static_cast<int32_t>(code - 10);
    // Zero sits after 9 on the keyboard but before 1 in the character set, so the sum above cannot
    // reach it.
    if (code == 19)
        return '0';
    return 0;
}

} // namespace

// Goes from the most certain evidence to the least: keypad flag, Qt's own key, position in the top
// row, then the symbol on a US keyboard. The result is 0 when none of them matches.
extern "C" int32_t GxVirtualKeyFromQt(int32_t qtKey, TGxBool keypad, uint32_t nativeScanCode)
{
    // Comes first because Qt uses the same key value for both digit rows: with the flag, Key_5
    // becomes GX_VK_NUMPAD0 + 5 instead of '5'. A keypad Home finds nothing here and gets
    // GX_VK_HOME from the switch below.
    if (keypad)
        if (const int32_t vk = FromKeypad(qtKey))
            return vk;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // same codes
    // Relies on both sets of function-key codes running without gaps from F1 to F24.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return GX_VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return GX_VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return GX_VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GX_VK_RETURN;
    case Qt::Key_Shift: return GX_VK_SHIFT;
    case Qt::Key_Control: return GX_VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return GX_VK_MENU;
    case Qt::Key_Pause: return GX_VK_PAUSE;
    case Qt::Key_CapsLock: return GX_VK_CAPITAL;
    case Qt::Key_Escape: return GX_VK_ESCAPE;
    case Qt::Key_Space: return GX_VK_SPACE;
    case Qt::Key_PageUp: return GX_VK_PRIOR;
    case Qt::Key_PageDown: return GX_VK_NEXT;
    case Qt::Key_End: return GX_VK_END;
    case Qt::Key_Home: return GX_VK_HOME;
    case Qt::Key_Left: return GX_VK_LEFT;
    case Qt::Key_Up: return GX_VK_UP;
    case Qt::Key_Right: return GX_VK_RIGHT;
    case Qt::Key_Down: return GX_VK_DOWN;
    case Qt::Key_Print: return GX_VK_SNAPSHOT;
    case Qt::Key_Insert: return GX_VK_INSERT;
    case Qt::Key_Delete: return GX_VK_DELETE;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return GX_VK_LWIN;
    case Qt::Key_Super_R: return GX_VK_RWIN;
    case Qt::Key_Menu: return GX_VK_APPS;
    case Qt::Key_NumLock: return GX_VK_NUMLOCK;
    case Qt::Key_ScrollLock: return GX_VK_SCROLL;
    default:
        break;
    }
    // Must precede the symbol lookup. On a French layout the unshifted '1' key reports
    // Key_Ampersand with code 10: the position gives '1', while FromSymbol would give '7'.
    if (const int32_t vk = FromScanCode(nativeScanCode))
        return vk;
    return FromSymbol(qtKey);
}
