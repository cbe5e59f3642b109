// TModule: one module instance on a desktop: the panel that shows a module of the
// desktop's patch. It paints its whole face in one paintEvent (bevel, ports, title,
// colour strip, settings icon, "Use for scene" button) and hit-tests the mouse on
// it; only the module library's own widgets are children. It keeps the
// per-instance flags.
#pragma once

#include <QFrame>
#include <QRegion>
#include <QString>

#include <string>
#include <vector>

#include "TConnector.h"
#include "TTitleFace.h"
#include "engine/TModuleRegistry.h"
#include "engine/TPatch.h"
#include "glimmerax_module.h"

class TDesktopView;
class TModuleChrome;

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

    int InputCount() const { return static_cast<int>(inputs_.size()); }
    int OutputCount() const { return static_cast<int>(outputs_.size()); }
    // 1-based; null outside 1..count.
    TInput *Input(int i) const;
    TOutput *Output(int i) const;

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
    // Inputs as the record gives them now (a module whose inputs follow its
    // settings, like Fixture): answers whether they changed (TModulePorts.cpp).
    bool FollowRecordPorts();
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
    void ApplyLock(bool locked);

    // Where the panel shows its parts (panel coordinates); the settings icon and
    // the scene button are empty when the module has none.
    QRect TitleRect() const { return titleRect_; }
    QRect ColorStripRect() const { return QRect(1, 1, width() - 2, 5); }
    QRect SettingsIconRect() const;
    QRect SceneButtonRect() const;

    // Saved settings text (the module's save export).
    std::string SaveSettings() const;

    // The port at a panel point, or null.
    TConnector *PortAt(const QPoint &at) const;
    // Whether a wire dropped at a panel point reaches a port: ports lie above the
    // module's own widgets and the title, below the colour strip, settings icon
    // and scene button.
    TConnector *PortUnder(const QPoint &at) const;
    // A port's face changed: the panel repaints it at the desktop's next frame
    // (TPortFrames), then only the changed squares and only when it can be seen.
    void PortFaceChanged();
    void FlushPorts();

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    // The parts of the face the mouse can meet, topmost first after None.
    enum class Part : uint8_t { None, SettingsIcon, ColorStrip, SceneButton, Title, Face };
    Part partAt(const QPoint &at) const;
    bool titleRenames() const;
    void setCursorFor(Part part);
    // The face's own handling: ports first, then the desktop (select, move, menu).
    void facePress(QMouseEvent *e);
    void faceMove(QMouseEvent *e);
    void faceRelease(QMouseEvent *e);
    // The title, scene button, colour strip and settings icon, in that order.
    void paintChrome(QPainter &p, const QRegion &dirty) const;
    // Whether a port's square holds all of r; whether one meets r.
    bool portCovers(const QRect &r) const;
    bool portTouches(const QRect &r) const;
    QRegion chromeRegion() const;
    void updateChrome(const QRect &r);
    void placeChrome();
    friend class TModuleChrome;
    TModuleRecord *createRecord(const TExternal &entry, TModuleOps &ops);
    void fillHostCallbacks();
    void buildPanel();

    TDesktopView *desktop_;
    QString fileName_;
    TSlot slot_ = kNoSlot;
    QFont titleFont_;
    mutable TTitleFace titleFace_;
    QRect titleRect_;
    std::vector<TInput *> inputs_;
    std::vector<TOutput *> outputs_;
    bool hasSettingsIcon_ = false;
    bool hasSceneButton_ = false;
    int sceneButtonTop_ = 0;
    // Only where the module's own widgets overlap those parts: a child above them
    // that shows and hit-tests the parts, so they stay on top.
    TModuleChrome *chrome_ = nullptr;
    int32_t color_ = clBtnFace;
    bool selected_ = false;
    bool hidden_ = false;
    bool usedForScene_ = false;
    bool locked_ = false;
    bool portsQueued_ = false;
    TConnector *hoveredPort_ = nullptr;
    // What the last press landed on: a port, the face, or nothing yet; and the
    // part that keeps the mouse until every button is up.
    TConnector *pressedPort_ = nullptr;
    bool pressedPanel_ = false;
    Part grabbedBy_ = Part::None;
};

// Converts a stored 0x00BBGGRR colour to a QColor; clBtnFace gives an invalid colour.
QColor ColorFromBgr(int32_t bgr);
int32_t BgrFromColor(const QColor &c);
