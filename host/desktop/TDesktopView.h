// TDesktopView: the working surface. Holds the module instances of one desktop
// in an ordered list (the processing, stacking and saving order), paints the
// wires, runs the processing pass and offers the operations loaders, savers and
// commands use.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/TPatch.h"
#include "glimmerax_module.h"

class TModule;
class TConnector;
class TDesktopZoom;
class QRubberBand;
class TOutput;
class TInput;
class QMouseEvent;
class QColor;
class TPortNumbers;

// What a desktop needs from the window that holds it. Nested desktops of
// components have none.
class TDesktopHost {
public:
    virtual ~TDesktopHost() = default;
    virtual void StopClock() = 0;
    virtual void StartClock() = 0;
    virtual bool Locked() const = 0;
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

class TDesktopCanvas;

class TDesktopView : public QScrollArea, private TPatchObserver {
    Q_OBJECT
public:
    TDesktopView(QWidget *parent, TDesktopHost *host, bool nested = false);
    ~TDesktopView() override;

    TDesktopHost *Host() const { return host_; }
    QWidget *Canvas() const;
    bool Nested() const { return nested_; }
    bool Locked() const { return host_ && host_->Locked(); }
    bool ShowHiddenModules() const;

    // The modules and wires this view shows; the pass runs there.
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

    QRect SelectionBounds(bool *any = nullptr) const;
    TModule *FirstSelected() const;
    void SelectAll(bool on);

    // Wires. A loader's connect: refused (with a line on standard error) when it
    // would close a cycle; answers whether the wire was made.
    bool ConnectLoaded(TModule *from, int output, TModule *to, int input);
    // Interactive connect: breaks cycles downstream of the input first.
    void MakeWire(TOutput *output, TInput *input);
    // Whether a wire from `from` to `to` would close a cycle (or is a self-wire).
    bool WouldCloseCycle(const TModule *from, const TModule *to) const;

    // The processing pass of this desktop (nested ones run at their place).
    void Pass();
    // Sends a block out of one output of a module of this desktop, as a pass
    // would: the module's action for that output on a copy, then along the wire.
    // Components use it to carry values into and out of their nested desktop.
    void PushOut(TModule *m, int input, int output, const TValueBlock &block);
    // Scratch counters for benchmarks and tests.
    uint64_t PassCount() const { return patch_.PassCount(); }

    // Highlight, status and drag plumbing used by ports and modules.
    TOutput *HighlightedOutput() const { return highlighted_; }
    void SetHighlightedOutput(TOutput *output);
    void EndHighlight();
    void ShowPortStatus(const QString &port, const QString &portName, const QString &moduleName);
    void WiresChanged();
    // A wire's end points on the canvas (at its output, at its input); false
    // when the output is unwired or an end's module is hidden.
    bool WireEnds(const TOutput *out, QPointF &from, QPointF &to) const;
    // The shown wire under a canvas point (its output), or null.
    TOutput *WireAt(const QPoint &canvasPos) const;
    // The mouse over the empty desktop: a wire under it is highlighted with
    // its ports, as hovering one of them does.
    void HoverWire(const QPoint &canvasPos);
    void BeginWireDrag(TConnector *from);
    void MoveWireDrag(const QPoint &canvasPos);
    void EndWireDrag(TConnector *from, const QPoint &canvasPos);
    void ModuleMousePress(TModule *m, QMouseEvent *e);
    void ModuleMouseMove(TModule *m, QMouseEvent *e);
    void ModuleMouseRelease(TModule *m, QMouseEvent *e);
    // A module's selection changed: its outline is drawn anew.
    void SelectionChanged(TModule *m);
    void OpenSettings(TModule *m);
    void ToggleSceneFlag(TModule *m);
    void ModuleDestroying(TModule *m);
    // Tells the host that the user changed the desktop.
    void NoteEdit();
    // The title dialog for a module ("Module Title"); renames on OK.
    void AskRename(TModule *m);
    // Replaces the dialog (tests): answers the new title, or nothing for Cancel.
    std::function<std::optional<QString>(const QString &current)> AskTitle;
    // Editing commands on the selection (the caller checks the lock).
    void BringToFront();
    void SendToBack();
    void SetSelectedHidden(bool hidden);
    // Colour of the first selected module that has one, else clBtnFace.
    int32_t SelectedColor() const;
    void SetSelectedColor(int32_t bgr);
    std::vector<TModule *> SelectedModules() const;

    // Rubber band in canvas coordinates: press, move, release.
    void BeginBand(const QPoint &at, bool addToSelection);
    void MoveBand(const QPoint &at);
    void EndBand(const QPoint &at);
    bool BandActive() const { return bandAnchor_.x() != kNoPoint; }

    // Carrying: newly placed or pasted modules follow the cursor, hidden until
    // the first move, and stay where the next click drops them. `lead` is the
    // module under the cursor's grab point; every selected module goes along.
    void StartCarry(TModule *lead, const QPoint &grabOffset);
    void CarryTo(const QPoint &canvasPos);
    void DropCarry();
    bool Carrying() const { return carried_ != nullptr; }

    // Key messages go to every module of this desktop that takes them, in order.
    void DispatchKey(int32_t virtualKey, int32_t keyData);

    // Resets every port's display (data-flow options changed).
    void ResetAllPortDisplays();
    // Re-applies visibility of every module (Show Hidden Modules changed).
    void ApplyVisibility();
    void ApplyLock(bool locked);
    // A banner across the top of the visible desktop (empty: none); it does
    // not scroll with the modules.
    void SetBanner(const QString &text);
    QString BannerText() const;
    void UpdateCanvasSize();
    // Times the canvas was sized, each a look at every module (a load sizes it once).
    uint64_t CanvasSizings() const { return canvasSizings_; }
    // Whether a rectangle of the canvas lies in the part of the desktop on screen.
    bool PanelSeen(const QRect &canvasRect) const;
    // The numbers the panels' ports show, shaped once for all of them.
    TPortNumbers &PortNumbers() const { return *portNumbers_; }

    // Zoom in percent (25 to 200). Canvas coordinates stay unscaled everywhere;
    // only what maps between the screen and the canvas applies the zoom.
    int Zoom() const;
    // Sets the zoom; the canvas point under `anchor` (a point of the viewport;
    // by default its middle) stays in place. The host hears of a change.
    void SetZoom(int percent);
    void SetZoomAt(int percent, const QPoint &anchor);
    // Between the screen and the canvas, at the zoom.
    QPoint CanvasFromGlobal(const QPoint &globalPos) const;
    QPoint GlobalFromCanvas(const QPoint &canvasPos) const;
    // The part of the canvas on screen.
    QRect SeenCanvasRect() const;
    // Scrolls the desktop so that a module is in view.
    void ScrollToShow(TModule *m);

protected:
    void resizeEvent(QResizeEvent *) override;
    // Ctrl+wheel anywhere over the desktop zooms, before a module's own widget
    // (a fader) can take the wheel.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TDesktopCanvas;
    void freeModules();
    // The patch's order follows the module list.
    void syncOrder();
    void OutputValue(TSlot module, int output, uint16_t v) override;
    void WireChanged(TSlot from, int output, TSlot to, int input, bool made) override;
    // The wires the view options show, each with its colour, in painting order.
    void forEachShownWire(const std::function<void(TOutput *, const QColor &)> &visit) const;
    void paintWires(QPainter &p, const QRect &dirty) const;
    void paintSelection(QPainter &p, const QRect &dirty) const;
    TConnector *connectorAt(const QPoint &canvasPos) const;

    TPatch patch_;
    TDesktopHost *host_;
    bool nested_;
    TDesktopCanvas *canvas_;
    std::vector<TModule *> modules_;
    int updateCount_ = 0;
    uint64_t canvasSizings_ = 0;
    TOutput *highlighted_ = nullptr;
    TConnector *wireDragFrom_ = nullptr;
    QPoint wireDragTo_;
    // Moving modules with the mouse.
    TModule *moving_ = nullptr;
    QPoint grabOffset_;
    QPoint moveStart_;
    // The press that may become a click: on the title it renames; on a module
    // of a selected group it selects that module alone.
    QPoint pressAt_;
    bool pressOnTitle_ = false;
    bool pressInGroup_ = false;
    // Rubber band and carrying.
    static constexpr int kNoPoint = 2147483647;
    static constexpr int kOutline = 4; // the selection ring's width outside a panel
    QPoint bandAnchor_{kNoPoint, kNoPoint};
    QRubberBand *band_ = nullptr;
    class QLabel *banner_ = nullptr;
    TModule *carried_ = nullptr;
    QPoint carryGrab_;
    bool clearing_ = false;
    std::unique_ptr<TPortNumbers> portNumbers_;
    std::unique_ptr<TDesktopZoom> zoom_;
    int wheelZoom_ = 0; // wheel turn not yet made into a zoom step
};
