// data/pdf_text.so: the text of a PDF's pages, read with Qt PDF. Loaded by extractPdfPageTexts
// the first time a PDF is read; its one exported symbol is keltora_pdf_page_texts.
#include "formats/pdf_text/pdf_text_entry.h"

#include "formats/hydro_pdf_rows.h"
#include "formats/pdf_text/pdf_stream_check.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

#include <exception>
#include <new>

namespace {

// A document that cannot be read, with the reason the import shows.
struct ReadFailure
{
    QString reason;
};

// The reading was stopped by its caller.
struct ReadStopped
{
};

const QString notReadable = QStringLiteral("The file is not a readable PDF document.");

// Bounds no hydrostatic table reaches and a hostile document always does: a stability booklet
// that holds the table has a few hundred pages, and its text is a few megabytes at most. Every
// page costs a millisecond or two to read, so the page bound is also a bound on the time.
constexpr int maximumPages = 2000;
constexpr qsizetype maximumCharacters = qsizetype(16) << 20;

int visibleLines(const QString& text)
{
    int lines = 0;
    bool visible = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            lines += visible ? 1 : 0;
            visible = false;
        } else if (!c.isSpace()) {
            visible = true;
        }
    }
    return lines + (visible ? 1 : 0);
}

QStringList pageTexts(const QByteArray& bytes, int maximumLines, KeltoraPdfProgress progress, void* context)
{
    QByteArray data = bytes; // shared, not copied: the buffer only reads it
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready) {
        if (document.error() == QPdfDocument::Error::IncorrectPassword)
            throw ReadFailure {QStringLiteral("The PDF document is encrypted.")};
        if (document.error() == QPdfDocument::Error::UnsupportedSecurityScheme)
            throw ReadFailure {QStringLiteral("The PDF document is encrypted in a way Keltora cannot read.")};
        throw ReadFailure {notReadable};
    }
    const int pages = document.pageCount();
    if (pages > maximumPages)
        throw ReadFailure {QStringLiteral("The PDF document has more than 2,000 pages, far more than a hydrostatic "
                                          "table.")};
    QStringList texts;
    int lines = 0;
    qsizetype characters = 0;
    for (int page = 0; page < pages; ++page) {
        if (progress && progress(context, page, pages) != 0)
            throw ReadStopped {};
        const QPdfSelection selection = document.getAllText(page);
        const QString raw = selection.text();
        if (raw.trimmed().isEmpty())
            continue;
        characters += raw.size();
        if (characters > maximumCharacters)
            throw ReadFailure {QStringLiteral("The PDF document holds more text than a hydrostatic table (over "
                                              "16 million characters).")};
        QList<QRectF> runs;
        const QList<QPolygonF> bounds = selection.bounds();
        runs.reserve(bounds.size());
        for (const QPolygonF& bound : bounds)
            runs.append(bound.boundingRect());
        QString text = keltora::layoutPdfPageText(raw, runs);
        lines += visibleLines(text);
        texts.append(std::move(text));
        // Past the limit the import fails whatever follows: the rest is not read.
        if (lines > maximumLines)
            break;
    }
    if (texts.isEmpty() && keltora::hasDamagedStream(bytes))
        throw ReadFailure {QStringLiteral("The PDF document is damaged: the content of its pages cannot be read.")};
    return texts;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int keltora_pdf_page_texts(const QByteArray* bytes, int maximumLines,
    KeltoraPdfProgress progress, void* context, QStringList* pages, QString* failure) noexcept
{
    try {
        *pages = pageTexts(*bytes, maximumLines, progress, context);
        return 0;
    } catch (const ReadStopped&) {
        pages->clear();
        return 2;
    } catch (const ReadFailure& read) {
        *failure = read.reason;
    } catch (const std::bad_alloc&) {
        *failure = QStringLiteral("The file is too large to read.");
    } catch (...) {
        *failure = notReadable;
    }
    return 1;
}
