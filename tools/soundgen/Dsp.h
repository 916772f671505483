#ifndef SOUNDGEN_DSP_H
#define SOUNDGEN_DSP_H

#include <cstdint>
#include <vector>

// Seeded white noise, so every run writes the same bytes.
class Noise
{
public:
    explicit Noise(uint32_t seed);
    double next();          // uniform in [-1, 1)
    double uniform();       // uniform in [0, 1)

private:
    uint32_t m_state;
};

// Second-order filter (audio-EQ cookbook forms); coefficients may be
// changed between samples for a filter that follows a sweep.
class Biquad
{
public:
    void setLowpass(double rate, double freq, double q);
    void setHighpass(double rate, double freq, double q);
    void setBandpass(double rate, double freq, double q); // 0 dB peak gain
    double run(double x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);

    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_z1 = 0, m_z2 = 0;
};

using Signal = std::vector<double>;

// Raised-cosine fade from 0 over the first and to 0 over the last samples.
void applyFades(Signal &s, int fadeIn, int fadeOut);
// Scales the signal so that its largest magnitude is `peak` (full scale 1).
void normalise(Signal &s, double peak);
// Rounds to 16-bit samples, clamping to the legal range.
std::vector<int16_t> toPcm16(const Signal &s);

#endif
