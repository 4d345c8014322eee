#include "uncertainty_random.h"

#include <cmath>

namespace keltora {

namespace {

std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotateLeft(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

double portableLog(double x)
{
    // x = m·2^e with m in [√½, √2); log m = 2·atanh(z), z = (m − 1)/(m + 1), |z| < 0.172, whose
    // odd series to z²¹ is within an ulp. frexp and ldexp are exact.
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        --exponent;
    }
    const double z = (mantissa - 1.0) / (mantissa + 1.0);
    const double w = z * z;
    double series = 1.0 / 21.0;
    for (int k = 19; k >= 1; k -= 2)
        series = series * w + 1.0 / static_cast<double>(k);
    // ln 2 in two parts: the first has few enough bits that its product with e is exact.
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    const double e = static_cast<double>(exponent);
    return e * ln2High + (e * ln2Low + 2.0 * z * series);
}

TrialStream::TrialStream(std::uint64_t seed, std::uint64_t chunk)
{
    std::uint64_t mix = seed ^ (chunk * 0xD1B54A32D192ED03ULL);
    for (std::uint64_t& word : m_state)
        word = splitMix(mix);
}

std::uint64_t TrialStream::next()
{
    const std::uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotateLeft(m_state[3], 45);
    return result;
}

double TrialStream::uniform()
{
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double TrialStream::normal()
{
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spareNormal;
    }
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    do {
        u = 2.0 * uniform() - 1.0;
        v = 2.0 * uniform() - 1.0;
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * portableLog(s) / s);
    m_spareNormal = v * factor;
    m_hasSpare = true;
    return u * factor;
}

} // namespace keltora
