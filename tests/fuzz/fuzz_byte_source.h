#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// The fuzzer's bytes read as a series of choices, for the targets that build valid-shaped input
// from them. Past the end every choice is the first one (zero), so a short input still makes a
// whole document and the fuzzer's mutations of one byte change one choice.
namespace keltora::fuzz {

class ByteSource
{
public:
    ByteSource(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool exhausted() const { return m_next >= m_size; }

    uint8_t byte() { return m_next < m_size ? m_data[m_next++] : 0; }

    // A number in [0, count), count at least 1.
    int below(int count)
    {
        if (count <= 1)
            return 0;
        const unsigned value = count <= 256 ? byte() : (unsigned(byte()) << 8 | byte());
        return int(value % unsigned(count));
    }

    int between(int low, int high) { return low + below(high - low + 1); }

    bool chance(int inEight) { return (byte() & 7) < inEight; }

    template<typename T>
    T pick(std::initializer_list<T> options)
    {
        return options.begin()[below(int(options.size()))];
    }

    // A decimal as a surveyor types one: sign, digits, a point, a few decimals; now and then a
    // comma, a space, an exponent or a letter, so the number reader's refusals are reached too.
    std::string decimal()
    {
        std::string text;
        if (chance(1))
            text += '-';
        text += std::to_string(below(30000));
        if (chance(5)) {
            text += chance(1) ? ',' : '.';
            const int decimals = below(4);
            for (int i = 0; i < decimals; ++i)
                text += char('0' + below(10));
        }
        switch (below(16)) {
        case 0:
            text += "e3";
            break;
        case 1:
            text += " ";
            break;
        case 2:
            text = " " + text;
            break;
        case 3:
            text += "x";
            break;
        case 4:
            text.clear();
            break;
        default:
            break;
        }
        return text;
    }

    // A number within a range, in steps the bytes choose (so that sorted tables come out).
    double number(double low, double high)
    {
        const int steps = below(1 << 16);
        return low + (high - low) * steps / double((1 << 16) - 1);
    }

    // A short text from a few words, or a few raw bytes (malformed UTF-8 included: a target that
    // needs valid text replaces what is not).
    std::string text(std::initializer_list<const char*> words)
    {
        if (chance(1)) {
            std::string raw;
            const int length = below(8);
            for (int i = 0; i < length; ++i)
                raw += char(byte());
            return raw;
        }
        return pick(words);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};

} // namespace keltora::fuzz
