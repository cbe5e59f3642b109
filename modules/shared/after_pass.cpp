#include "after_pass.h"

#include <QCoreApplication>
#include <QObject>

TAfterPass::TAfterPass(std::function<void()> run) : run_(std::move(run)), context_(std::make_unique<QObject>()) {}

// Deleting the context object removes its queued call from the loop.
TAfterPass::~TAfterPass() = default;

void TAfterPass::Request()
{
    if (!QCoreApplication::instance()) {
        run_();
        return;
    }
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            queued_ = false;
            run_();
        },
        Qt::QueuedConnection);
}
