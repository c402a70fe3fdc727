/*
 * Builds random User-Agent strings from a RandomSource whose draws lie in [0, 1).
 * ClockSeededRandom seeds a std::mt19937_64 from two clocks.
 */
#include "useragent.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace melvane {

namespace {

constexpr int kMinLength = 20;
constexpr int kLengthSpread = 20;
constexpr int kLetterSpread = 25; // "a" to "y"
constexpr int kDigitSpread = 10;

QChar drawLetter(RandomSource &random)
{
    // 25 × a draw in [0, 1) truncates to 0..24; a draw of 0.99 gives 24, the letter y.
    return QChar(u'a' + static_cast<int>(kLetterSpread * random.next()));
}

quint64 clockSeed()
{
    return static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

ClockSeededRandom::ClockSeededRandom()
    : m_engine(clockSeed())
{}

double ClockSeededRandom::next()
{
    // generate_canonical may round up to 1.0; the draws assume [0, 1).
    return std::min(m_uniform(m_engine), std::nextafter(1.0, 0.0));
}

void ClockSeededRandom::reseedFromClock()
{
    // The new seed mixes the clock with the engine's next output, not the clock alone.
    m_engine.seed(clockSeed() ^ m_engine());
}

QString makeUserAgent(RandomSource &random)
{
    // 20 × draw + 20 truncates to 20..39; a draw of 0.5 gives 30 characters.
    const int length = static_cast<int>(kLengthSpread * random.next() + kMinLength);
    random.reseedFromClock();

    QString value;
    value.reserve(length);
    for (int i = 0; i < length; ++i)
        value.append(drawLetter(random));

    const QChar toDigit = drawLetter(random);
    const QChar digit(u'0' + static_cast<int>(kDigitSpread * random.next()));
    // Each replacement changes every copy of a drawn letter, or nothing when that letter is
    // absent.
    value.replace(toDigit, digit);

    value.replace(drawLetter(random), QLatin1Char(' '));

    const QChar toUpper = drawLetter(random);
    const QChar upper = drawLetter(random).toUpper();
    value.replace(toUpper, upper);
    return value;
}

} // namespace melvane
