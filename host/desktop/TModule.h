// TModule: one module instance on a desktop: the panel that shows a module of the
// desktop's patch. It paints its whole face in one paintEvent (bevel, ports, title,
// colour strip, settings icon, "Use for scene" button) and hit-tests the mouse on
// it; only the module library's own widgets are children. It keeps the
// per-instance flags; its parts hold the ports (TModulePorts), the face's
// geometry and painting (TModuleFace) and the mouse on it (TModuleMouse).
#pragma once

#include <QFrame>
#include <QRegion>
#include <QString>

#include <string>
#include <vector>

#include "TConnector.h"
#include "TModuleFace.h"
#include "TModuleMouse.h"
#include "TModulePorts.h"
#include "engine/TModuleRegistry.h"
#include "engine/TPatch.h"
#include "glimmerax_module.h"

class TDesktopView;

class TModule : public QFrame {
    Q_OBJECT
public:
    // "No colour": the system button-face colour as stored in desktop files.
    static constexpr int32_t clBtnFace = static_cast<int32_t>(0xFF00000F);
    static constexpr int MaxPorts = 64;

    // Builds the instance; throws EGlimmerax when the file name is unknown or the
    // kind's create fails. The caller positions it and appends it to the desktop.
    TModule(TDesktopView *owner, const QString &fileName, const QString &id);
    ~TModule() override;

    TDesktopView *Desktop() const { return desktop_; }
    const QString &FileName() const { return fileName_; }
    // Id, title and place are kept in the module's record in the patch.
    const QString &Id() const { return PatchModule().Id; }
    // The module in the desktop's patch: record, operations, wires, port values.
    TSlot Slot() const { return slot_; }
    const TPatchModule &PatchModule() const;
    TModuleKind Kind() const { return PatchModule().Kind; }
    TModuleRecord *Record() const { return PatchModule().Record; }
    const TModuleOps &Ops() const { return PatchModule().Ops; }
    bool HasSceneSupport() const { return Ops().openscene != nullptr; }

    // The panel's parts: its ports, and its face (where the title, colour strip,
    // settings icon and scene button lie, and the painting).
    TModulePorts &Ports() { return ports_; }
    const TModulePorts &Ports() const { return ports_; }
    TModuleFace &Face() { return face_; }
    const TModuleFace &Face() const { return face_; }

    int InputCount() const { return ports_.InputCount(); }
    int OutputCount() const { return ports_.OutputCount(); }
    // 1-based; null outside 1..count.
    TInput *Input(int i) const { return ports_.Input(i); }
    TOutput *Output(int i) const { return ports_.Output(i); }

    const std::string &InputConnections() const { return PatchModule().InputConnections; }
    const std::string &OutputConnections() const { return PatchModule().OutputConnections; }
    // Disconnects every wire into and out of this module.
    void DisconnectAll();

    QString DefaultName() const;
    // Top-left corner on the desktop's canvas.
    QPoint Place() const { return QPoint(PatchModule().Left, PatchModule().Top); }
    // Moving the panel moves the module: its record follows (even while the
    // panel is hidden, when Qt would hold the move event back).
    void move(int left, int top);
    void move(const QPoint &to) { move(to.x(), to.y()); }
    QString Title() const { return PatchModule().Title; }
    void SetTitle(const QString &title);
    void Layout();
    // The title dialog's answer: empty restores the default name.
    void Rename(const QString &newTitle);

    int32_t Color() const { return color_; }
    void SetColor(int32_t bgr);

    bool Selected() const { return selected_; }
    void SetSelected(bool on);
    bool Hidden() const { return hidden_; }
    void SetHidden(bool on);
    void ApplyVisibility();
    bool UsedForScene() const { return usedForScene_; }
    void SetUsedForScene(bool on);
    bool ExcludeFromFade = false;

    // Lock on: no rename by clicking the title.
    void ApplyLock(bool locked) { mouse_.ApplyLock(locked); }

    // Saved settings text (the module's save export).
    std::string SaveSettings() const;

protected:
    // The mouse, the leave and the tool tips go to the mouse part first.
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    friend class TModuleChrome;

    TDesktopView *desktop_;
    QString fileName_;
    TSlot slot_ = kNoSlot;
    int32_t color_ = clBtnFace;
    bool selected_ = false;
    bool hidden_ = false;
    bool usedForScene_ = false;
    TModuleMouse mouse_;
    TModulePorts ports_;
    TModuleFace face_;
};

// Converts a stored 0x00BBGGRR colour to a QColor; clBtnFace gives an invalid colour.
QColor ColorFromBgr(int32_t bgr);
int32_t BgrFromColor(const QColor &c);
