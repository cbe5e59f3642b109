// A fixture for module tests that post to the DMX bridge: a receiver in its
// place in a private mailbox. It keeps the channel level messages (got_) and
// each channel of the universe run messages (wide_), read only while Pump runs.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <vector>

#include "gx_dmxbridge.h"
#include "gx_mailbox.h"
#include "module_harness.h"
#include "private_mailbox_test.h"

namespace gxtest {

class StandInBridgeTest : public PrivateMailboxTest {
protected:
    void StandInBridge()
    {
        namespace bridge = gx::dmxbridge;
        bridge_ = gx::mailbox::TReceiver::Create(bridge::kBridgeClass, bridge::kBridgeTitle,
                                                  [this](const gx::mailbox::TMessage &m) {
                                                      if (m.name == bridge::kLevelMessage)
                                                          got_.push_back(m.lParam);
                                                      if (m.name == bridge::kRunMessage)
                                                          for (int k = 0; k < bridge::RunCount(m.wParam); ++k)
                                                              wide_.push_back(bridge::PackUniverse(
                                                                  bridge::RunUniverse(m.wParam),
                                                                  bridge::RunFirst(m.wParam) + k,
                                                                  bridge::RunLevel(m.lParam, k)));
                                                  });
        ASSERT_NE(bridge_, nullptr);
    }
    // The channel levels the stand-in bridge received so far.
    const std::vector<int64_t> &Pump()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return got_;
    }
    // The channels of the run messages it received so far.
    const std::vector<int64_t> &PumpRuns()
    {
        Pump();
        return wide_;
    }
    static void Send(ModuleInstance &m, int input, uint16_t value)
    {
        TValueBlock b = Block(value);
        EXPECT_FALSE(m.action(input, 0, b));
    }

    std::unique_ptr<gx::mailbox::TReceiver> bridge_;
    std::vector<int64_t> got_;
    std::vector<int64_t> wide_; // universe messages
};

} // namespace gxtest
