/*
 * Searches the raw bytes of a PDF for stream and endstream keywords, without parsing its objects,
 * and inflates the Flate streams between them until zlib rejects one. The output is thrown away;
 * only its size matters, as it is taken from one budget that all streams share by reference and
 * that ends the scan when spent.
 */
#include "pdf_stream_check.h"

#include <zlib.h>

#include <array>

namespace keltora {

namespace {

// Inflates one stream's bytes into a scratch buffer; false when zlib finds the data damaged.
// Data that simply ends early (a stream cut short by its Length) is not counted as damage.
bool inflates(const char* data, qsizetype size, qint64& budget)
{
    z_stream stream {};
    // Without a working inflater nothing can be said about the data, so it is not reported as
    // damaged.
    if (inflateInit(&stream) != Z_OK)
        return true;
    std::array<unsigned char, 1 << 16> scratch {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    bool sound = true;
    for (;;) {
        stream.next_out = scratch.data();
        stream.avail_out = static_cast<uInt>(scratch.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        // What is left of avail_out tells how much this round produced; the budget can end below
        // zero by less than one buffer.
        budget -= static_cast<qint64>(scratch.size() - stream.avail_out);
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR) {
            sound = false;
            break;
        }
        if (result == Z_STREAM_END || result == Z_BUF_ERROR || stream.avail_in == 0 || budget <= 0)
            break;
    }
    inflateEnd(&stream);
    return sound;
}

} // namespace

bool hasDamagedStream(const QByteArray& document, qint64 budget)
{
    static const QByteArray streamKeyword("stream");
    static const QByteArray endKeyword("endstream");
    qsizetype position = 0;
    while (budget > 0) {
        const qsizetype keyword = document.indexOf(streamKeyword, position);
        if (keyword < 0)
            return false;
        position = keyword + streamKeyword.size();
        // "endstream" itself, or "stream" inside another word.
        if (keyword >= 3 && document.mid(keyword - 3, 3) == "end")
            continue;
        // The stream's dictionary ends just before the keyword.
        const qsizetype dictionaryEnd = document.lastIndexOf(">>", keyword);
        const qsizetype dictionaryStart = dictionaryEnd < 0 ? -1 : document.lastIndexOf("<<", dictionaryEnd);
        // For ">>", a newline and "stream" the distance is 3; a larger one than 16 means the
        // dictionary belongs to something else.
        if (dictionaryStart < 0 || keyword - dictionaryEnd > 16)
            continue;
        const QByteArray dictionary = document.mid(dictionaryStart, dictionaryEnd - dictionaryStart);
        if (!dictionary.contains("/FlateDecode") || dictionary.contains("/DecodeParms") || dictionary.contains("["))
            continue;
        // The line end after the keyword is not part of the data, and inflate would take it for
        // the zlib header.
        qsizetype start = position;
        if (start < document.size() && document.at(start) == '\r')
            ++start;
        if (start < document.size() && document.at(start) == '\n')
            ++start;
        const qsizetype end = document.indexOf(endKeyword, start);
        // No later stream can be complete either, so the scan is over.
        if (end < 0)
            return false;
        if (!inflates(document.constData() + start, end - start, budget))
            return true;
        // Jumping past the data keeps a chance "stream" among compressed bytes from being tested.
        position = end + endKeyword.size();
    }
    return false;
}

} // namespace keltora
