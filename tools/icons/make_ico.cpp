// Packs the icons make_icons writes into one Windows icon file, which the programs' resources and
// the installer carry: every image is stored as its PNG (Windows reads PNG icon images since
// Vista), the largest size 256.
//
//   make_ico OUTPUT.ico IMAGE.png...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct IconImage
{
    std::string path;
    std::vector<unsigned char> png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
        | std::uint32_t(bytes[at + 3]);
}

// The size of a PNG from its header chunk, which the format puts first.
bool readPng(IconImage& image)
{
    std::ifstream in(image.path, std::ios::binary);
    image.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (image.png.size() < 24 || !std::equal(std::begin(signature), std::end(signature), image.png.begin())
        || std::string(image.png.begin() + 12, image.png.begin() + 16) != "IHDR")
        return false;
    image.width = bigEndian32(image.png, 16);
    image.height = bigEndian32(image.png, 20);
    return true;
}

void put16(std::vector<unsigned char>& out, std::uint32_t value)
{
    out.push_back(value & 0xff);
    out.push_back((value >> 8) & 0xff);
}

void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: make_ico OUTPUT.ico IMAGE.png...\n", stderr);
        return 2;
    }
    std::vector<IconImage> images;
    for (int i = 2; i < argc; ++i) {
        IconImage image;
        image.path = argv[i];
        if (!readPng(image)) {
            std::fprintf(stderr, "make_ico: %s is not a PNG image\n", argv[i]);
            return 1;
        }
        // The directory entry stores a side in one byte, 0 meaning 256.
        if (image.width == 0 || image.width > 256 || image.height == 0 || image.height > 256) {
            std::fprintf(stderr, "make_ico: %s is %ux%u; an icon image is at most 256x256\n", argv[i], image.width,
                image.height);
            return 1;
        }
        images.push_back(std::move(image));
    }

    std::vector<unsigned char> out;
    put16(out, 0); // reserved
    put16(out, 1); // an icon, not a cursor
    put16(out, std::uint32_t(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (const IconImage& image : images) {
        out.push_back(image.width & 0xff);
        out.push_back(image.height & 0xff);
        out.push_back(0); // no palette
        out.push_back(0); // reserved
        put16(out, 1); // colour planes
        put16(out, 32); // bits per pixel
        put32(out, std::uint32_t(image.png.size()));
        put32(out, offset);
        offset += std::uint32_t(image.png.size());
    }
    for (const IconImage& image : images)
        out.insert(out.end(), image.png.begin(), image.png.end());

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
