// The companion programs beside the host: the beat detector and the DMX bridge.
// Each host window is a mailbox receiver of class "TformGlimmerax", so hosts
// can count each other; a companion is known by its own receiver.
#pragma once

#include <QString>

#include <memory>

#include "gx_mailbox.h"

class QTimer;
class TBridgeWatch;
struct TGlimmeraxSettingsValues;

class TCompanions {
public:
    // Binds this host window's receiver.
    explicit TCompanions(const QString &appDir);
    ~TCompanions();

    // StartCompanions: starts from the program's folder, without waiting, each
    // companion whose Launch setting is on and whose receiver (class and title)
    // does not exist. A DMX bridge started or found running is watched from then
    // on (TBridgeWatch): while the run's Launch setting stays on, it is started
    // again when it ends.
    void Start(const TGlimmeraxSettingsValues &settings);
    // CloseCompanions: when this is the last host window, posts a close request
    // to each companion whose Close setting is on. Without settings, nothing.
    // The bridge is no longer watched.
    void Close(const TGlimmeraxSettingsValues *settings);

private:
    bool startBridge();

    QString appDir_;
    std::unique_ptr<gx::mailbox::TReceiver> window_;
    std::unique_ptr<TBridgeWatch> bridgeWatch_;
    std::unique_ptr<QTimer> bridgeTimer_;
};
