// What a key is called: its character on a US keyboard, and the name the
// key-capture edit shows for a binding.
#include <cstdio>
#include <string>

#include "gx_common.h"
#include "gx_platform.h"

extern "C" {

// Letters come back in upper case because their code is the character itself. A result of 0 means
// that the key has no character here, which GxKeyName uses to choose its fallback.
int32_t GxVirtualKeyToChar(int32_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    // Keypad digits give the same characters as the top row, so the result cannot tell the two
    // apart.
    if (vk >= GX_VK_NUMPAD0 && vk <= GX_VK_NUMPAD0 + 9)
        return '0' + (vk - GX_VK_NUMPAD0);
    switch (vk) {
    case GX_VK_BACK: return 8;
    case GX_VK_TAB: return 9;
    case GX_VK_RETURN: return 13;
    case GX_VK_ESCAPE: return 27;
    case GX_VK_SPACE: return ' ';
    case GX_VK_MULTIPLY: return '*';
    case GX_VK_ADD: return '+';
    case GX_VK_SUBTRACT: return '-';
    case GX_VK_DECIMAL: return '.';
    case GX_VK_DIVIDE: return '/';
    // These are the unshifted punctuation keys. '-', '.' and '/' also come from the keypad cases
    // above, so a character does not lead back to a single code.
    case 186: return ';';
    case 187: return '=';
    case 188: return ',';
    case 189: return '-';
    case 190: return '.';
    case 191: return '/';
    case 192: return '`';
    case 219: return '[';
    case 220: return '\\';
    case 221: return ']';
    case 222: return '\'';
    default: return 0;
    }
}

// Tries fixed names first, then keypad digits, then the key's character, and last the bare code.
// The order matters, since Tab or Enter would otherwise be named by a control character.
int32_t GxKeyName(int32_t vk, char *buffer, int32_t maxLen)
{
    std::string name;
    switch (vk) {
    // Code 0 and these keys leave the name empty, and the empty text still goes through CopyText.
    case 0:
    case GX_VK_MENU:
    case 42: // Print
    case GX_VK_DELETE:
    case GX_VK_SCROLL:
        break;
    case GX_VK_BACK: name = "Back"; break;
    case GX_VK_TAB: name = "Tab"; break;
    case GX_VK_RETURN: name = "Enter"; break;
    case GX_VK_PAUSE: name = "Pause"; break;
    case GX_VK_ESCAPE: name = "Escape"; break;
    case GX_VK_SPACE: name = "Space"; break;
    case GX_VK_PRIOR: name = "PageUp"; break;
    case GX_VK_NEXT: name = "PageDn"; break;
    case GX_VK_END: name = "End"; break;
    case GX_VK_HOME: name = "Home"; break;
    case GX_VK_LEFT: name = "Left"; break;
    case GX_VK_UP: name = "Up"; break;
    case GX_VK_RIGHT: name = "Right"; break;
    case GX_VK_DOWN: name = "Down"; break;
    case GX_VK_INSERT: name = "Insert"; break;
    case GX_VK_LWIN:
    case GX_VK_RWIN: name = "Win"; break;
    case GX_VK_APPS: name = "Menu"; break;
    default:
        if (vk >= GX_VK_F1 && vk <= GX_VK_F24)
            break;
        // Must come before the character lookup, which would name keypad 5 "5" like the top-row
        // key instead of "Num5".
        if (vk >= GX_VK_NUMPAD0 && vk <= GX_VK_NUMPAD0 + 9) {
            name = "Num" + std::string(1, static_cast<char>('0' + vk - GX_VK_NUMPAD0));
        } else if (const int32_t c = GxVirtualKeyToChar(vk); c & 0xFF) {
            name = std::string(1, static_cast<char>(c));
        } else {
            // The longest text, "[-2147483648]", needs 14 bytes with its terminator. Code 200
            // gives "[200]".
            char code[24];
            std::snprintf(code, sizeof code, "[%d]", static_cast<int>(vk));
            name = code;
        }
    }
    return CopyText(name, buffer, maxLen);
}

} // extern "C"
