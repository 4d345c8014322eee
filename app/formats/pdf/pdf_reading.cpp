/*
 * Meters the reading of one PDF so that its cost stays bounded. Streams are decoded through a sink
 * that throws before it would store bytes past a limit, and operators, glyphs and form draws raise
 * counters that throw ReadFailure in the same way. startPage restarts the page counters, while the
 * document totals run on from page to page.
 */
#include "pdf_reading.h"

#include <qpdf/Pipeline.hh>

namespace keltora::pdf {

namespace {

// Collects a stream's decoded bytes and stops at the first byte past either bound.
class BoundedSink : public Pipeline
{
public:
    BoundedSink(std::string& data, std::int64_t streamLimit, std::int64_t documentLeft)
        : Pipeline("bounded sink", nullptr)
        , m_data(data)
        , m_streamLimit(streamLimit)
        , m_documentLeft(documentLeft)
    {
    }

    void write(unsigned char const* bytes, size_t length) override
    {
        // The check precedes the append, so the string never passes a bound. With 500 MB already
        // decoded, 12 MB are left, and a 20 MB stream fails the document check although it is
        // under its own limit.
        if (std::int64_t(m_data.size() + length) > m_streamLimit)
            throw ReadFailure {QStringLiteral(
                "The PDF document holds a stream that unpacks to more than 64 MB, far more than a page of text.")};
        if (std::int64_t(m_data.size() + length) > m_documentLeft)
            throw ReadFailure {
                QStringLiteral("The PDF document unpacks to more than 512 MB, far more than a hydrostatic table.")};
        m_data.append(reinterpret_cast<const char*>(bytes), length);
    }
    void finish() override { }

private:
    std::string& m_data;
    std::int64_t m_streamLimit;
    std::int64_t m_documentLeft;
};

QString onPage(int page, const QString& what)
{
    return QStringLiteral("Page %1 of the PDF document ").arg(page) + what;
}

} // namespace

std::shared_ptr<const std::string> Work::streamData(QPDFObjectHandle stream, bool kept)
{
    if (!stream.isStream())
        return std::make_shared<const std::string>();
    const QPDFObjGen key = stream.getObjGen();
    if (key.isIndirect()) {
        const auto cached = m_streams.find(key);
        if (cached != m_streams.end())
            return cached->second;
    }
    auto data = std::make_shared<std::string>();
    BoundedSink sink(*data, Bounds::streamBytes, Bounds::decodedBytes - m_decodedBytes);
    bool sound = false;
    try {
        sound = stream.pipeStreamData(&sink, 0, qpdf_dl_specialized, true, false);
    } catch (const ReadFailure&) {
        // A crossed bound ends the reading, while a std::exception from decoding only marks the
        // document damaged and keeps the bytes collected so far.
        throw;
    } catch (const std::exception&) {
        sound = false;
    }
    if (!sound)
        m_damaged = true;
    // Partly decoded streams count too, but a cache hit returned earlier and costs nothing again.
    m_decodedBytes += std::int64_t(data->size());
    if (kept && key.isIndirect())
        m_streams.emplace(key, data);
    return data;
}

void Work::startPage(int page)
{
    m_page = page;
    m_pageOperators = 0;
    m_pageGlyphs = 0;
}

void Work::checkStop(std::int64_t count) const
{
    // A few thousand operators take well under a millisecond: the check costs nothing.
    constexpr std::int64_t checkEvery = 4096;
    // Callers pass counters they have just raised, so the first check comes at 4096.
    if (count % checkEvery == 0 && m_stopRequested && m_stopRequested())
        throw ReadStopped {};
}

void Work::countOperator()
{
    if (++m_pageOperators > Bounds::operatorsPerPage)
        throw ReadFailure {onPage(
            m_page, QStringLiteral("holds more than 2,000,000 drawing operations, far more than a table page."))};
    if (++m_operators > Bounds::operators)
        throw ReadFailure {QStringLiteral(
            "The PDF document holds more than 20,000,000 drawing operations, far more than a hydrostatic table.")};
    // The document total is used here so that short pages get checked too: at 1,000 operators a
    // page, the first check falls on the fifth.
    checkStop(m_operators);
}

// One glyph may stand for several characters, so the page counts glyphs and the document counts
// characters.
void Work::countGlyph(qsizetype characters)
{
    if (++m_pageGlyphs > Bounds::glyphsPerPage)
        throw ReadFailure {
            onPage(m_page, QStringLiteral("draws more than 1,000,000 characters, far more than a table page."))};
    m_characters += characters;
    if (m_characters > Bounds::characters)
        throw ReadFailure {
            QStringLiteral("The PDF document holds more text than a hydrostatic table (over 16 million characters).")};
    checkStop(m_pageGlyphs);
}

void Work::enterForm(int depth)
{
    if (depth > Bounds::formDepth)
        throw ReadFailure {onPage(m_page, QStringLiteral("nests drawings inside drawings more than 12 deep."))};
    // Depth alone does not bound the work: forms that each draw ten others pass 100,000 draws at
    // the fifth level.
    if (++m_formInvocations > Bounds::formInvocations)
        throw ReadFailure {QStringLiteral(
            "The PDF document draws its shared drawings more than 100,000 times, far more than a hydrostatic table.")};
}

} // namespace keltora::pdf
