// unitrunningaverage: an exponential smoother over a whole value block.
#pragma once

#include <array>
#include <cstdint>

class TRunningAverage {
public:
    static constexpr int kSize = 1024;
    using TBlock = std::array<uint16_t, kSize>;

    // Weight of a new value, limited to 0.001..1.0 and kept in thousandths (the
    // track bars' steps), so that the blend is worked out exactly.
    void SetFactor(double factor);
    double Factor() const { return thousandths_ / 1000.0; }
    // The first update copies the block; later ones blend it in with the factor.
    void Update(const TBlock &block);
    const TBlock &Values() const { return values_; }
    bool Initialised() const { return initialised_; }

private:
    bool initialised_ = false;
    int thousandths_ = 100;
    TBlock values_{};
};
