#pragma once

// What reading one PDF document may cost, and the plain reasons it stops. A hostile small file
// can ask for unbounded work (a stream that inflates a thousandfold, drawings that draw
// themselves, millions of operators); each of these is counted as it is read and stops the reading
// well before a gigabyte of memory or ten seconds of work.

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace keltora::pdf {

// The document cannot be read, with the reason the import shows.
struct ReadFailure
{
    QString reason;
};

// The reading was stopped by its caller.
struct ReadStopped
{
};

// Bounds no hydrostatic table reaches: a stability booklet has a few hundred pages and a few
// megabytes of text, and a page of a table a few thousand operators.
struct Bounds
{
    static constexpr int pages = 2000;
    static constexpr int pageTreeDepth = 64;
    static constexpr std::int64_t characters = std::int64_t(16) << 20;
    static constexpr std::int64_t streamBytes = std::int64_t(64) << 20;
    static constexpr std::int64_t decodedBytes = std::int64_t(512) << 20;
    static constexpr std::int64_t operatorsPerPage = 2'000'000;
    static constexpr std::int64_t operators = 20'000'000;
    static constexpr std::int64_t glyphsPerPage = 1'000'000;
    static constexpr int formDepth = 12;
    static constexpr std::int64_t formInvocations = 100'000;
    static constexpr int operandsPerOperator = 10'000;
};

// The counters of one document's reading, and the decoded data of its streams within them.
class Work
{
public:
    // The data of a stream with its filters undone. Counts the bytes against the stream's and the
    // document's bounds (throws ReadFailure); a stream whose filters fail gives what was decoded
    // and marks the document damaged. A stream read again is decoded again, unless it was `kept`
    // (the drawings and CMaps pages share; a page's own content is read once and let go).
    std::shared_ptr<const std::string> streamData(QPDFObjectHandle stream, bool kept = true);

    void startPage(int page);
    void countOperator();
    void countGlyph(qsizetype characters);
    void enterForm(int depth);
    // Asked every few thousand operators and characters, so that a caller's stop is seen inside
    // a long page too (throws ReadStopped once it says true).
    void setStopCheck(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

    bool damaged() const { return m_damaged; }
    int page() const { return m_page; }

private:
    void checkStop(std::int64_t count) const;

    std::function<bool()> m_stopRequested;
    std::map<QPDFObjGen, std::shared_ptr<const std::string>> m_streams;
    std::int64_t m_decodedBytes = 0;
    std::int64_t m_operators = 0;
    std::int64_t m_pageOperators = 0;
    std::int64_t m_characters = 0;
    std::int64_t m_pageGlyphs = 0;
    std::int64_t m_formInvocations = 0;
    int m_page = 0;
    bool m_damaged = false;
};

} // namespace keltora::pdf
