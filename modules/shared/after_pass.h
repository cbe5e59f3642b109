// Runs a function once the host's pass is over. Passes run on the main thread
// from the host's event loop, so a call queued on that loop runs right after
// the pass that asked, before the next one. Without an application object
// there is no loop, and the function runs at once.
#pragma once

#include <functional>
#include <memory>

class QObject;

class TAfterPass {
public:
    explicit TAfterPass(std::function<void()> run);
    ~TAfterPass(); // a run still waiting is dropped

    // Asked any number of times in a pass, the function runs once after it.
    void Request();

private:
    std::function<void()> run_;
    std::unique_ptr<QObject> context_;
    bool queued_ = false;
};
