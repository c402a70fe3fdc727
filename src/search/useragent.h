#pragma once

#include <QString>

#include <random>

namespace melvane {

// The program's pseudo-random generator: uniform values in [0, 1), reseeded from the clock.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    virtual void reseedFromClock() = 0;
};

class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    double next() override;
    void reseedFromClock() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

// A fresh User-Agent value: 20 to 39 characters of "a" to "y", with at most one distinct digit,
// spaces and at most one distinct upper-case letter mixed in by later draws.
QString makeUserAgent(RandomSource &random);

} // namespace melvane
