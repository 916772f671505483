#include "Cues.h"

#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;
const double TwoPi = 2.0 * Pi;

int samplesFor(int rate, double seconds)
{
    return static_cast<int>(std::lround(rate * seconds));
}

// Rises from 0 to 1 over `length` seconds, smoothly.
double attack(double t, double length)
{
    if (t >= length)
        return 1.0;
    const double x = t / length;
    return x * x * (3.0 - 2.0 * x);
}

// A bubble: a sine whose pitch glides up from `from` to `to` Hz with time
// constant `glide`, dying away with time constant `decay`.
void addBubble(Signal &s, int rate, double start, double from, double to, double glide,
               double decay, double level)
{
    double phase = 0.0;
    for (int i = samplesFor(rate, start); i < static_cast<int>(s.size()); ++i) {
        const double t = (i - samplesFor(rate, start)) / double(rate);
        const double f = to - (to - from) * std::exp(-t / glide);
        phase += TwoPi * f / rate;
        s[i] += level * attack(t, 0.002) * std::exp(-t / decay) * std::sin(phase);
    }
}

// One crackle: a very short burst of bright noise.
void addClick(Signal &s, int rate, Noise &noise, double start, double level)
{
    Biquad hp;
    hp.setHighpass(rate, 1800.0 + 2500.0 * noise.uniform(), 0.8);
    const int first = samplesFor(rate, start);
    const int length = samplesFor(rate, 0.0015 + 0.003 * noise.uniform());
    const double decay = 0.0004 + 0.0008 * noise.uniform();
    for (int k = 0; k < length && first + k < static_cast<int>(s.size()); ++k) {
        const double t = k / double(rate);
        s[first + k] += level * std::exp(-t / decay) * hp.run(noise.next());
    }
}

} // namespace

Signal makePoo(int rate)
{
    Signal s(samplesFor(rate, 0.30), 0.0);
    // The main bubble, then a smaller one breaking just after it.
    addBubble(s, rate, 0.000, 300.0, 900.0, 0.040, 0.060, 1.0);
    addBubble(s, rate, 0.085, 520.0, 1350.0, 0.025, 0.030, 0.35);

    // A little splash: band-limited noise that dies fast.
    Noise noise(0x504F4F21u);
    Biquad band;
    band.setBandpass(rate, 2300.0, 0.9);
    Biquad soft;
    soft.setLowpass(rate, 5000.0, 0.707);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const double t = i / double(rate);
        const double env = attack(t, 0.003) * std::exp(-t / 0.030);
        s[i] += 0.45 * env * soft.run(band.run(noise.next()));
    }
    return s;
}

Signal makeFire1(int rate)
{
    const double length = 0.95;
    Signal s(samplesFor(rate, length), 0.0);
    Noise noise(0x46495231u);
    Biquad breath, hiss;
    hiss.setHighpass(rate, 3500.0, 0.707);
    double phase = 0.0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const double t = i / double(rate);
        const double x = t / length;
        // Exponential glide 900 -> 2500 Hz, with a slight vibrato.
        const double vibrato = 1.0 + 0.012 * std::sin(TwoPi * 6.5 * t);
        const double f = 900.0 * std::pow(2500.0 / 900.0, x) * vibrato;
        phase += TwoPi * f / rate;
        const double tone = std::sin(phase) + 0.12 * std::sin(2.0 * phase);

        // Swells in, holds, and thins out over the last third.
        double env = attack(t, 0.08);
        if (x > 0.62)
            env *= 0.5 + 0.5 * std::cos(Pi * (x - 0.62) / 0.38);

        // The breath follows the whistle's pitch.
        breath.setBandpass(rate, f, 5.0);
        const double air = breath.run(noise.next());
        // A short rush of air at the launch.
        const double rush = hiss.run(noise.next()) * 0.5 * std::exp(-t / 0.12) * attack(t, 0.01);

        s[i] = env * (0.80 * tone + 0.9 * air) + rush;
    }
    return s;
}

Signal makeFire2(int rate)
{
    const double length = 1.40;
    Signal s(samplesFor(rate, length), 0.0);
    Noise noise(0x46495232u);

    // The bang: a crack, a low-passed noise thump and a falling sine.
    Biquad low1, low2, rumble;
    low1.setLowpass(rate, 260.0, 0.707);
    low2.setLowpass(rate, 260.0, 0.707);
    rumble.setLowpass(rate, 120.0, 0.707);
    double phase = 0.0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const double t = i / double(rate);
        const double n = noise.next();
        const double crack = 0.55 * n * std::exp(-t / 0.004);
        const double thump = 5.0 * low2.run(low1.run(n)) * attack(t, 0.003) * std::exp(-t / 0.16);
        const double f = 42.0 + 110.0 * std::exp(-t / 0.10);
        phase += TwoPi * f / rate;
        const double boom = 0.8 * std::sin(phase) * attack(t, 0.004) * std::exp(-t / 0.22);
        const double tail = 3.0 * rumble.run(n) * std::exp(-t / 0.55);
        s[i] = crack + thump + boom + tail;
    }

    // Crackle: clicks scattered at random, frequent at first, then fewer
    // and softer.
    double t = 0.10;
    while (t < length - 0.06) {
        const double since = t - 0.10;
        const double rate_ = 70.0 * std::exp(-since / 0.40) + 5.0;
        t += -std::log(1.0 - noise.uniform()) / rate_;
        if (t >= length - 0.06)
            break;
        const double level = (0.4 + 0.6 * noise.uniform()) * std::exp(-since / 0.75);
        addClick(s, rate, noise, t, level);
    }
    return s;
}
