// TModuleFace: a panel's face. Where its parts lie (title, colour strip, settings
// icon, scene button), which part is under a point, and the painting of the whole
// face: bevel, ports, then the parts above them. Where the module's own widgets
// overlap the parts, a masked child (TModuleChrome) shows them above those widgets.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>

#include "TTitleFace.h"

class QPainter;
class QRegion;
class TConnector;
class TModule;
class TModuleChrome;
class TModuleMouse;

class TModuleFace {
public:
    // The parts of the face the mouse can meet, topmost first after None.
    enum class Part : uint8_t { None, SettingsIcon, ColorStrip, SceneButton, Title, Face };

    TModuleFace(TModule &module, TModuleMouse &mouse);

    // After the ports are made and the height is set: the title's font and top,
    // and the icon and button the module has.
    void Build(int titleTop, int panelHeight);
    const QFont &TitleFont() const { return titleFont_; }
    // The title spans the panel's width this high (Layout).
    void FitTitle(int panelWidth, int titleHeight);

    // Where the panel shows its parts (panel coordinates); the settings icon and
    // the scene button are empty when the module has none.
    QRect TitleRect() const { return titleRect_; }
    QRect ColorStripRect() const;
    QRect SettingsIconRect() const;
    QRect SceneButtonRect() const;
    bool HasSceneButton() const { return hasSceneButton_; }
    Part PartAt(const QPoint &at) const;
    // Whether a wire dropped at a panel point reaches a port: ports lie above the
    // module's own widgets and the title, below the colour strip, settings icon
    // and scene button.
    TConnector *PortUnder(const QPoint &at) const;

    // The face a repaint asks for (paintEvent).
    void Paint(QPainter &p, const QRegion &dirty) const;
    // The title, scene button, colour strip and settings icon, in that order.
    void PaintParts(QPainter &p, const QRegion &dirty) const;
    // A part changed: repaint r where the part is shown.
    void UpdatePart(const QRect &r);
    // After a layout: the masked child follows the parts, made the first time the
    // module's own widgets overlap them.
    void PlaceParts();

private:
    QRegion partsRegion() const;

    TModule &module_;
    TModuleMouse &mouse_;
    QFont titleFont_;
    mutable TTitleFace titleFace_;
    QRect titleRect_;
    bool hasSettingsIcon_ = false;
    bool hasSceneButton_ = false;
    int sceneButtonTop_ = 0;
    // Only where the module's own widgets overlap those parts: a child above them
    // that shows and hit-tests the parts, so they stay on top.
    TModuleChrome *chrome_ = nullptr;
};
