// TDesktopView: the working surface. Owns the patch and the module panels of
// one desktop in an ordered list (the processing, stacking and saving order),
// runs the processing pass and offers the operations loaders, savers and
// commands use. Its parts, one job each:
//   TDesktopCanvas     the scrolled surface: paints, passes the mouse on
//   TDesktopScroller   scrolling, zoom, canvas size, the banner
//   TWirePainter       the wires and the selection ring, and what lies under a point
//   TDesktopMouse      the editing the mouse does (moves, wires, band, carrying, titles)
//   TDesktopSelection  the selection and the commands on it
//   TDesktopPatchWatch what the patch reports (values, wires) onto the panels
//   TDesktopWiring     the wires loaders and the user make, values pushed along them
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TDesktopCanvas.h"
#include "engine/TPatch.h"
#include "glimmerax_module.h"

class TModule;
class TPortNumbers;
class TPortFrames;
class TPortFaces;
class TDesktopScroller;
class TWirePainter;
class TDesktopMouse;
class TDesktopSelection;
class TDesktopPatchWatch;
class TDesktopWiring;

// What a desktop needs from the window that holds it. Nested desktops of
// components have none.
class TDesktopHost {
public:
    virtual ~TDesktopHost() = default;
    virtual void StopClock() = 0;
    virtual void StartClock() = 0;
    virtual bool Locked() const = 0;
    // The user tried an edit that the lock refuses: a window says how to unlock.
    virtual void RefusedWhileLocked() {}
    // Status panels 2, 3 and 4 (all empty = clear).
    virtual void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName) = 0;
    virtual void OpenSettings(TModule *module) = 0;
    // A module is about to be freed: close what shows it.
    virtual void ModuleDestroying(TModule *module) = 0;
    // A module is about to be removed by a command (Delete, Cut), not by clearing
    // the desktop: the scenes forget it.
    virtual void ModuleRemoving(TModule *) {}
    // Right-click on the empty desktop at a desktop point / on a module.
    virtual void DesktopPopup(const QPoint &) {}
    virtual void ModuleContextMenu(TModule *) {}
    // The pass of the top-level desktop starts / ends (trace window).
    virtual void PassStarted() {}
    virtual void PassEnded() {}
    // The user changed what a save would write (wires, moves, order, layers,
    // colours, titles).
    virtual void DesktopEdited() {}
    // The desktop's zoom changed (percent).
    virtual void ZoomChanged(int) {}
};

// Stops the clock of a desktop's host for the life of the object.
class TClockHold {
public:
    explicit TClockHold(TDesktopHost *host) : host_(host)
    {
        if (host_)
            host_->StopClock();
    }
    ~TClockHold()
    {
        if (host_)
            host_->StartClock();
    }
    TClockHold(const TClockHold &) = delete;
    TClockHold &operator=(const TClockHold &) = delete;

private:
    TDesktopHost *host_;
};

class TDesktopView : public QScrollArea {
    Q_OBJECT
public:
    TDesktopView(QWidget *parent, TDesktopHost *host, bool nested = false);
    ~TDesktopView() override;

    TDesktopHost *Host() const { return host_; }
    TDesktopCanvas *Canvas() const { return canvas_; }
    bool Nested() const { return nested_; }
    bool Locked() const { return host_ && host_->Locked(); }
    bool ShowHiddenModules() const;

    // The modules and wires this view shows; the pass runs there.
    // Whether anyone sees the desktop: a headless show keeps no port values
    // for the data-flow display, which nobody would look at.
    void SetShown(bool shown) { shown_ = shown; }
    bool Shown() const { return shown_; }
    TPatch &Patch() { return patch_; }
    const TPatch &Patch() const { return patch_; }
    // The panel of a module of the patch.
    TModule *ModuleAt(TSlot slot) const;

    const std::vector<TModule *> &Modules() const { return modules_; }
    int Count() const { return static_cast<int>(modules_.size()); }

    // Creates a module and appends it; throws EGlimmerax (unknown file, second
    // DLOP of a kind, failed create).
    TModule *AddModule(int top, int left, bool visible, const QString &id, const QString &fileName);
    QString NewModuleId() const;
    TModule *FindById(const QString &id) const;
    TModule *FindByFileName(const QString &fileName) const;
    int IndexOf(const TModule *module) const;
    // Disconnects, removes and frees; a module not in the list gives a warning.
    // tellHost false: undo and redo take back a module without the scenes
    // hearing of it.
    void DeleteModule(TModule *module, bool tellHost = true);
    // The modules in this order (processing, stacking and saving order).
    void Reorder(const std::vector<TModule *> &modules);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // The processing pass of this desktop (nested ones run at their place).
    void Pass();

    // The parts (see above).
    TDesktopScroller &Scroller() const { return *scroller_; }
    TWirePainter &Wires() const { return *wires_; }
    TDesktopMouse &Mouse() const { return *mouse_; }
    TDesktopSelection &Selection() const { return *selection_; }
    TDesktopWiring &Wiring() const { return *wiring_; }
    // The numbers the panels' ports show, shaped once for all of them.
    TPortNumbers &PortNumbers() const { return *portNumbers_; }
    // The port faces the panels copy, painted once each.
    TPortFaces &PortFaces() const { return *portFaces_; }
    // The port faces waiting for the next screen frame.
    TPortFrames &PortFrames() const { return *portFrames_; }

    // Key messages go to every module of this desktop that takes them, in order.
    void DispatchKey(int32_t virtualKey, int32_t keyData);
    // Tells the host that the user changed the desktop.
    void NoteEdit();
    // A module is about to be freed: nothing may point at it afterwards.
    void ModuleDestroying(TModule *m);
    // The title dialog's answer (tests): the new title, or nothing for Cancel;
    // empty: the dialog "Module Title".
    std::function<std::optional<QString>(const QString &current)> AskTitle;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    // The parts that move modules in the list or repaint after a change.
    friend class TDesktopMouse;
    friend class TDesktopSelection;
    friend class TDesktopPatchWatch;
    friend class TDesktopWiring;
    void freeModules();
    // The patch's order follows the module list.
    void syncOrder();
    // A bulk change (clearing, BeginUpdate) is under way: no repaint yet.
    bool quiet() const { return clearing_ || updateCount_ > 0; }

    TPatch patch_;
    TDesktopHost *host_;
    bool nested_;
    bool shown_ = true;
    TDesktopCanvas *canvas_;
    std::vector<TModule *> modules_;
    int updateCount_ = 0;
    bool clearing_ = false;
    std::unique_ptr<TPortNumbers> portNumbers_;
    std::unique_ptr<TPortFrames> portFrames_;
    std::unique_ptr<TPortFaces> portFaces_;
    std::unique_ptr<TDesktopScroller> scroller_;
    std::unique_ptr<TWirePainter> wires_;
    std::unique_ptr<TDesktopMouse> mouse_;
    std::unique_ptr<TDesktopSelection> selection_;
    std::unique_ptr<TDesktopPatchWatch> patchWatch_;
    std::unique_ptr<TDesktopWiring> wiring_;
};
