#pragma once

#include <array>
#include <cstdint>

namespace keltora {

// The natural logarithm of a positive finite number by additions, multiplications and one
// division only, so that it gives the same double with every compiler and C library.
double portableLog(double x);

// e to the power x, written the same way.
double portableExp(double x);

// The random numbers of one chunk of Monte Carlo trials: xoshiro256** seeded by SplitMix64 from
// the run's seed and the chunk's number, normals by Marsaglia and Tsang's ziggurat over
// portableExp and portableLog.
// Every step is written here, so a seed gives the same stream on every machine and compiler
// (the standard library's distributions are each implementation's own).
class TrialStream
{
public:
    TrialStream(std::uint64_t seed, std::uint64_t chunk);

    std::uint64_t next();
    double uniform(); // in [0, 1), 53 random bits
    double normal(); // mean 0, standard deviation 1

private:
    double openUniform(); // in (0, 1)

    std::array<std::uint64_t, 4> m_state {};
};

} // namespace keltora
