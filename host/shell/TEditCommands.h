// TEditCommands: the main window's Edit and Layer commands on the desktop's selection (each
// does nothing while locked), and finding a module by name (Ctrl+F).
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class TformGlimmerax;
class TModule;
struct TExternal;

class TEditCommands {
public:
    explicit TEditCommands(TformGlimmerax &window) : w_(window) {}

    void EditCopy();
    void EditCut();
    void EditDelete();
    void EditPaste();
    void EditPasteArray();
    void PasteArray(int count, int distance, bool horizontal);
    void EditBringToFront();
    void EditSendToBack();
    void EditSelectAll();
    void EditUndo();
    void EditRedo();
    void LayerHide(bool hide);
    void SetModuleColor();
    void FindModule();
    TModule *ShowFound(TModule *module, const TExternal *entry, QPoint at);

private:
    void DeleteSelected();

    TformGlimmerax &w_;
};
