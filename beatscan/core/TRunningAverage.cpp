#include "TRunningAverage.h"

#include <algorithm>

void TRunningAverage::SetFactor(double factor)
{
    factor_ = std::clamp(factor, 0.001, 1.0);
}

void TRunningAverage::Update(const TBlock &block)
{
    if (!initialised_) {
        values_ = block;
        initialised_ = true;
        return;
    }
    const double keep = 1.0 - factor_;
    for (int k = 0; k < kSize; ++k) {
        // The +1 / -1 keeps a level from sticking just above zero.
        const double v = keep * (values_[k] + 1.0) + factor_ * (block[k] + 1.0) - 1.0;
        values_[k] = static_cast<uint16_t>(static_cast<int64_t>(v)); // truncates toward zero
    }
}
