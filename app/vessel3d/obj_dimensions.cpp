#include "obj_dimensions.h"

#include "vessel3d/obj_limits.h"

#include "common/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace keltora {

namespace {

const char* const noMeshMessage = "OBJ file has no usable 3D mesh.";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal numeral as the app reads numbers everywhere: optional sign, digits with an optional
// point and exponent, or NaN, Infinity, -Infinity; anything else is no number.
std::optional<double> parseNumber(std::string_view text)
{
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t mantissaStart = i;
    size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        size_t fraction = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++fraction;
        }
        if (digits == 0 && fraction == 0)
            return std::nullopt;
    } else if (digits == 0) {
        return std::nullopt;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return std::nullopt;
    }
    if (i != n || i == mantissaStart)
        return std::nullopt;
    const bool negative = text.front() == '-';
    const size_t start = (text.front() == '+' || text.front() == '-') ? 1 : 0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + n, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity (and is refused later); underflow as zero.
        const bool overflow
            = std::string_view(text.data() + start, n - start).find_first_of("eE") != std::string_view::npos
            && text.find("e-") == std::string_view::npos && text.find("E-") == std::string_view::npos;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

class ExtentReader
{
public:
    void line(std::string_view text)
    {
        while (!text.empty() && isSpace(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && (isSpace(text.back()) || text.back() == '\n'))
            text.remove_suffix(1);
        if (text.size() >= 2 && text[0] == 'f' && text[1] == ' ') {
            m_hasFaces = true;
            // A face of n corners is n - 2 triangles.
            std::int64_t corners = 0;
            for (size_t i = 1; i < text.size(); ++i) {
                if (!isSpace(text[i]) && isSpace(text[i - 1]))
                    ++corners;
            }
            if (corners > maxObjFaceCorners)
                throw ObjLimitError(objTooManyFaceCornersMessage().toStdString());
            m_triangles += std::max<std::int64_t>(0, corners - 2);
            if (m_triangles > maxObjTriangles)
                throw ObjLimitError(objTooManyTrianglesMessage().toStdString());
            return;
        }
        if (text.size() < 2 || text[0] != 'v' || text[1] != ' ')
            return;
        if (++m_vertices > maxObjVertices)
            throw ObjLimitError(objTooManyVerticesMessage().toStdString());
        // Split at runs of white space: "v", x, y, z, and optionally more.
        std::string_view pieces[4];
        int count = 0;
        size_t i = 0;
        while (i < text.size() && count < 4) {
            while (i < text.size() && isSpace(text[i]))
                ++i;
            const size_t start = i;
            while (i < text.size() && !isSpace(text[i]))
                ++i;
            if (i > start)
                pieces[count++] = text.substr(start, i - start);
        }
        if (count < 4)
            return;
        double xyz[3];
        for (int k = 0; k < 3; ++k) {
            const std::optional<double> value = parseNumber(pieces[k + 1]);
            if (!value)
                return;
            xyz[k] = *value;
        }
        for (int k = 0; k < 3; ++k) {
            // A coordinate that is not finite, or that single precision cannot hold, spoils the model.
            if (!std::isfinite(xyz[k]) || std::fabs(xyz[k]) > std::numeric_limits<float>::max())
                m_spoilt = true;
            m_min[k] = std::min(m_min[k], xyz[k]);
            m_max[k] = std::max(m_max[k], xyz[k]);
        }
    }

    ObjDimensions result() const
    {
        if (!m_hasFaces || m_spoilt)
            throw std::runtime_error(noMeshMessage);
        double extent[3];
        for (int k = 0; k < 3; ++k) {
            extent[k] = m_max[k] - m_min[k];
            if (!std::isfinite(extent[k]) || !(extent[k] > 0.0) || extent[k] > std::numeric_limits<float>::max())
                throw std::runtime_error(noMeshMessage);
        }
        return ObjDimensions {extent[0], extent[2], extent[1]};
    }

private:
    bool m_hasFaces = false;
    std::int64_t m_vertices = 0;
    std::int64_t m_triangles = 0;
    bool m_spoilt = false;
    double m_min[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity()};
    double m_max[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()};
};

} // namespace

ObjDimensions readObjDimensionsFromText(QByteArrayView text)
{
    ExtentReader reader;
    const char* data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', static_cast<size_t>(size - start));
        const qsizetype end = found ? static_cast<const char*>(found) - data : size;
        reader.line(std::string_view(data + start, static_cast<size_t>(end - start)));
        start = end + 1;
    }
    return reader.result();
}

ObjDimensions readObjDimensions(const QString& path)
{
    // A device or a pipe could be read for ever; a huge file is refused before it is read.
    QFile file;
    const RegularFileCheck opened = openRegularFile(path, maxObjFileBytes, file);
    if (opened.problem == RegularFileProblem::folder || opened.problem == RegularFileProblem::notRegular)
        throw ObjLimitError(objNotAFileMessage().toStdString());
    if (opened.problem == RegularFileProblem::tooLarge)
        throw ObjLimitError(objTooLargeMessage().toStdString());
    if (!opened.ok())
        throw std::runtime_error(opened.systemReason.toStdString());
    ExtentReader reader;
    // Blocks of 4 MiB; a line that crosses a block is carried into the next one.
    constexpr qint64 blockSize = 4 << 20;
    QByteArray carry;
    QByteArray block;
    for (;;) {
        // No larger than what is left, so a small file does not cost a 4 MiB buffer.
        const qint64 left = file.size() - file.pos();
        block = file.read(left > 0 ? qMin(blockSize, left) : blockSize);
        if (block.isEmpty())
            break;
        // A file that grows while it is read is still held to the bound.
        if (file.pos() > maxObjFileBytes)
            throw ObjLimitError(objTooLargeMessage().toStdString());
        qsizetype start = 0;
        for (;;) {
            const qsizetype newline = block.indexOf('\n', start);
            if (newline < 0)
                break;
            if (!carry.isEmpty()) {
                carry.append(block.constData() + start, newline - start);
                reader.line(std::string_view(carry.constData(), static_cast<size_t>(carry.size())));
                carry.clear();
            } else {
                reader.line(std::string_view(block.constData() + start, static_cast<size_t>(newline - start)));
            }
            start = newline + 1;
        }
        carry.append(block.constData() + start, block.size() - start);
        // Lines longer than a block are not OBJ data worth keeping whole; only their start can matter.
        if (carry.size() > blockSize)
            carry.truncate(4096);
    }
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    if (!carry.isEmpty())
        reader.line(std::string_view(carry.constData(), static_cast<size_t>(carry.size())));
    return reader.result();
}

} // namespace keltora
