/*
 * Supplies the noise, filtering and finishing steps for synthesised sound. Noise and Biquad both
 * carry state from one sample to the next, so results depend on the order of calls. A finished
 * signal is scaled, faded and then rounded to 16 bits.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace {
const double Pi = 3.14159265358979323846;
}

// Xorshift never leaves a state of zero, so a zero seed is swapped for a fixed one.
Noise::Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u)
{
}

double Noise::uniform()
{
    // xorshift32: tiny, and the same sequence on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits over 2^24 give at most 16777215/16777216, so 1.0 is never reached.
    return (m_state >> 8) * (1.0 / 16777216.0);
}

double Noise::next()
{
    return uniform() * 2.0 - 1.0;
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Only the coefficients change; m_z1 and m_z2 are kept, so a sweep can retune between samples
    // without restarting the filter.
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void Biquad::setLowpass(double rate, double freq, double q)
{
    const double w = 2.0 * Pi * freq / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(double rate, double freq, double q)
{
    const double w = 2.0 * Pi * freq / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(double rate, double freq, double q)
{
    const double w = 2.0 * Pi * freq / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::run(double x)
{
    // Transposed direct form II.
    const double y = m_b0 * x + m_z1;
    // m_z1 must be updated first, because it needs m_z2 from the previous sample.
    m_z1 = m_b1 * x - m_a1 * y + m_z2;
    m_z2 = m_b2 * x - m_a2 * y;
    return y;
}

void applyFades(Signal &s, int fadeIn, int fadeOut)
{
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < fadeIn && i < n; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(Pi * i / fadeIn);
    // Mirrors the fade-in from the end: i = 0 silences the last sample.
    for (int i = 0; i < fadeOut && i < n; ++i)
        s[n - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * i / fadeOut);
}

void normalise(Signal &s, double peak)
{
    double top = 0.0;
    for (double v : s)
        top = std::max(top, std::fabs(v));
    // An all-zero or empty signal stays as it is, avoiding a division by zero.
    if (top <= 0.0)
        return;
    const double k = peak / top;
    for (double &v : s)
        v *= k;
}

std::vector<int16_t> toPcm16(const Signal &s)
{
    std::vector<int16_t> out;
    out.reserve(s.size());
    for (double v : s) {
        const long q = std::lround(v * 32767.0);
        out.push_back(static_cast<int16_t>(std::clamp(q, -32768L, 32767L)));
    }
    return out;
}
