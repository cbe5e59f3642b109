#include "TRunningAverage.h"

#include <algorithm>
#include <cmath>

void TRunningAverage::SetFactor(double factor)
{
    thousandths_ = static_cast<int>(std::clamp(std::lround(factor * 1000.0), 1L, 1000L));
}

void TRunningAverage::Update(const TBlock &block)
{
    if (!initialised_) {
        values_ = block;
        initialised_ = true;
        return;
    }
    // (1 - f)(value + 1) + f(block + 1) - 1 with f = thousandths / 1000, in whole
    // numbers: a level equal to its average stays, where floating point let it
    // settle one unit low. The +1 / -1 keeps a level from sticking above zero.
    const int32_t add = thousandths_, keep = 1000 - thousandths_;
    for (int k = 0; k < kSize; ++k) {
        const int32_t blend = keep * (values_[k] + 1) + add * (block[k] + 1) - 1000; // never negative
        values_[k] = static_cast<uint16_t>(blend / 1000);                           // truncates
    }
}
