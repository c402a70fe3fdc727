/*
 * Checks makeUserAgent against a scripted and a clock-seeded random source: the order of its
 * draws, that it reseeds after the first draw, and the shape of many fresh values. ScriptedRandom
 * replays a fixed list of draws and notes how many had been used at each reseed, and letter turns
 * a letter into the draw that picks it.
 */
#include "search/useragent.h"

#include <QSet>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// Hands out fixed draws and notes when the generator was reseeded.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> draws)
        : m_draws(std::move(draws))
    {}
    // Past the end of the list every draw is 0.0, and m_used keeps counting those extra draws.
    double next() override { return m_draws.value(m_used++, 0.0); }
    void reseedFromClock() override { reseededAfter.append(m_used); }

    QList<int> reseededAfter;
    int used() const { return m_used; }

private:
    QList<double> m_draws;
    int m_used = 0;
};

double letter(char c)
{
    // Centre of the letter's slot when draws are split into 25 slots: 'a' gives 0.02 and 'y' gives
    // 0.98, so no draw picks 'z'.
    return (c - 'a' + 0.5) / 25.0;
}

} // namespace

TEST(UserAgent, DrawsInTheirOrder)
{
    // Length 21, then the letters, then: b becomes 7, c becomes a space, d becomes upper-case X.
    QList<double> draws{0.05};
    for (const char c : std::string("abcdabcdabcdyyyyyxxxa"))
        draws.append(letter(c));
    draws << letter('b') << 0.75 << letter('c') << letter('d') << letter('x');
    ScriptedRandom random(draws);

    EXPECT_EQ(makeUserAgent(random), QStringLiteral("a7 Xa7 Xa7 Xyyyyyxxxa"));
    EXPECT_EQ(random.used(), draws.size());
    // One reseed, made after the first draw, which picked the length.
    EXPECT_EQ(random.reseededAfter, QList<int>{1});
}

TEST(UserAgent, StepsWhoseLetterDoesNotOccurChangeNothing)
{
    QList<double> draws{0.0};
    for (int i = 0; i < 20; ++i)
        draws.append(letter('k'));
    draws << letter('a') << 0.1 << letter('b') << letter('c') << letter('k');
    ScriptedRandom random(draws);
    EXPECT_EQ(makeUserAgent(random), QString(20, QLatin1Char('k')));
}

TEST(UserAgent, FreshValuesKeepTheirShape)
{
    ClockSeededRandom random;
    QSet<QString> seen;
    for (int round = 0; round < 2000; ++round) {
        const QString value = makeUserAgent(random);
        seen.insert(value);
        ASSERT_GE(value.size(), 20);
        ASSERT_LE(value.size(), 39);
        QSet<QChar> digits;
        QSet<QChar> uppers;
        for (const QChar c : value) {
            if (c.isDigit())
                digits.insert(c);
            else if (c.isUpper())
                uppers.insert(c);
            else
                ASSERT_TRUE(c == u' ' || (c >= u'a' && c <= u'y')) << value.toStdString();
        }
        ASSERT_LE(digits.size(), 1);
        ASSERT_LE(uppers.size(), 1);
        ASSERT_FALSE(uppers.contains(QLatin1Char('Z')));
    }
    // Over 1900 distinct values in 2000 rounds shows that the clock-seeded values vary.
    EXPECT_GT(seen.size(), 1900);
}
