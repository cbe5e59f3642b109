// The companion programs beside the host: the beat detector and the DMX bridge.
// Each host window is a mailbox receiver of class "TformGlimmerax", so hosts
// can count each other; a companion is known by its own receiver.
#pragma once

#include <QString>

#include <memory>

#include "gx_mailbox.h"

struct TGlimmeraxSettingsValues;

class TCompanions {
public:
    // Binds this host window's receiver.
    explicit TCompanions(const QString &appDir);
    ~TCompanions();

    // StartCompanions: starts from the program's folder, without waiting, each
    // companion whose Launch setting is on and whose receiver (class and title)
    // does not exist.
    void Start(const TGlimmeraxSettingsValues &settings);
    // CloseCompanions: when this is the last host window, posts a close request
    // to each companion whose Close setting is on. Without settings, nothing.
    void Close(const TGlimmeraxSettingsValues *settings);

private:
    QString appDir_;
    std::unique_ptr<gx::mailbox::TReceiver> window_;
};
