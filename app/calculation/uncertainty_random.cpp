#include "uncertainty_random.h"

#include <array>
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

// The series' coefficients, worked out by the compiler: 1/n! and 1/(2k + 1).
constexpr std::array<double, 17> inverseFactorials = [] {
    std::array<double, 17> values {};
    double factorial = 1.0;
    for (std::size_t n = 0; n < values.size(); ++n) {
        factorial *= n > 0 ? static_cast<double>(n) : 1.0;
        values[n] = 1.0 / factorial;
    }
    return values;
}();
constexpr std::array<double, 11> inverseOdds = [] {
    std::array<double, 11> values {};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = 1.0 / static_cast<double>(2 * k + 1);
    return values;
}();

std::uint64_t rotateLeft(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// The ziggurat of the normal density (Marsaglia and Tsang; Doornik's 128 layers): layer i spans
// [0, x[i]) and the fraction edge[i] of it lies wholly under the curve.
constexpr int layers = 128;
constexpr double baseEdge = 3.442619855899; // where the tail begins
constexpr double layerArea = 9.91256303526217e-3;

struct Ziggurat
{
    std::array<double, layers + 1> x {};
    std::array<double, layers> inside {};

    Ziggurat()
    {
        double f = portableExp(-0.5 * baseEdge * baseEdge);
        x[0] = layerArea / f;
        x[1] = baseEdge;
        x[layers] = 0.0;
        for (int i = 2; i < layers; ++i) {
            x[static_cast<std::size_t>(i)] = std::sqrt(-2.0 * portableLog(layerArea / x[i - 1] + f));
            f = portableExp(-0.5 * x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)]);
        }
        for (std::size_t i = 0; i < layers; ++i)
            inside[i] = x[i + 1] / x[i];
    }
};

const Ziggurat& ziggurat()
{
    static const Ziggurat built;
    return built;
}

} // namespace

double portableExp(double x)
{
    // e^x = 2^k·e^r with |r| ≤ ½ ln 2 and r = x − k·ln 2 taken in two parts; e^r by its series,
    // within an ulp by the 16th term. ldexp is exact.
    constexpr double ln2High = 6.93147180369123816490e-01;
    constexpr double ln2Low = 1.90821492927058770002e-10;
    if (!(x > -745.2))
        return 0.0;
    if (x > 709.7)
        return HUGE_VAL;
    const double k = std::floor(x / 0.69314718055994530942 + 0.5);
    const double r = (x - k * ln2High) - k * ln2Low;
    double series = inverseFactorials[16];
    for (int n = 15; n >= 0; --n)
        series = series * r + inverseFactorials[static_cast<std::size_t>(n)];
    return std::ldexp(series, static_cast<int>(k));
}

double portableLog(double x)
{
    // x = m·2^e with m in [√½, √2); log m = 2·atanh(z), z = (m − 1)/(m + 1), |z| < 0.172, whose
    // odd series to z²¹ is within an ulp. frexp is exact.
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);
    if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        --exponent;
    }
    const double z = (mantissa - 1.0) / (mantissa + 1.0);
    const double w = z * z;
    double series = inverseOdds[10];
    for (int k = 9; k >= 0; --k)
        series = series * w + inverseOdds[static_cast<std::size_t>(k)];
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

double TrialStream::openUniform()
{
    return (static_cast<double>(next() >> 11) + 0.5) * 0x1.0p-53;
}

double TrialStream::normal()
{
    const Ziggurat& z = ziggurat();
    for (;;) {
        // One draw gives the point across the layer (its top 53 bits) and the layer (its lowest 7).
        const std::uint64_t bits = next();
        const double u = 2.0 * (static_cast<double>(bits >> 11) * 0x1.0p-53) - 1.0;
        const auto layer = static_cast<std::size_t>(bits & (layers - 1));
        if (std::fabs(u) < z.inside[layer])
            return u * z.x[layer];
        if (layer == 0) {
            // Beyond the base's edge: Marsaglia's tail method.
            double tailX = 0.0;
            double tailY = 0.0;
            do {
                tailX = portableLog(openUniform()) / baseEdge;
                tailY = portableLog(openUniform());
            } while (-2.0 * tailY < tailX * tailX);
            return u < 0.0 ? tailX - baseEdge : baseEdge - tailX;
        }
        const double candidate = u * z.x[layer];
        const double square = candidate * candidate;
        const double atLayer = portableExp(-0.5 * (z.x[layer] * z.x[layer] - square));
        const double atNext = portableExp(-0.5 * (z.x[layer + 1] * z.x[layer + 1] - square));
        if (atNext + uniform() * (atLayer - atNext) < 1.0)
            return candidate;
    }
}

} // namespace keltora
