// data/pdf_text.so: the text of a PDF's pages, read with Poppler. Loaded by extractPdfPageTexts
// the first time a PDF is read; its one exported symbol is keltora_pdf_page_texts.
#include "hydro/pdf_text/pdf_text_entry.h"

#include <QRectF>
#include <QThread>

#include <poppler-qt6.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// A document that cannot be read, with the reason the import shows.
struct ReadFailure
{
    QString reason;
};

const QString notReadable = QStringLiteral("The file is not a readable PDF document.");

// The page's words laid out line by line as they stand on the page: words of one line are joined by
// one space where they are a word space apart and by a tab where a wider gap separates them, so
// table columns stay apart however the extractor spaces them.
QString pageLayoutText(const Poppler::Page& page)
{
    std::vector<std::unique_ptr<Poppler::TextBox>> boxes = page.textList();
    if (boxes.empty())
        return QString();
    std::stable_sort(boxes.begin(), boxes.end(),
        [](const auto& a, const auto& b) { return a->boundingBox().top() < b->boundingBox().top(); });
    struct Line
    {
        double top;
        double bottom;
        std::vector<const Poppler::TextBox*> words;
    };
    std::vector<Line> lines;
    for (const auto& box : boxes) {
        const QRectF r = box->boundingBox();
        const double middle = r.center().y();
        if (!lines.empty() && middle >= lines.back().top && middle <= lines.back().bottom) {
            lines.back().words.push_back(box.get());
            lines.back().bottom = std::max(lines.back().bottom, r.bottom());
        } else {
            lines.push_back({r.top(), r.bottom(), {box.get()}});
        }
    }
    QString text;
    for (Line& line : lines) {
        std::stable_sort(line.words.begin(), line.words.end(),
            [](const auto* a, const auto* b) { return a->boundingBox().left() < b->boundingBox().left(); });
        const Poppler::TextBox* previous = nullptr;
        for (const Poppler::TextBox* word : line.words) {
            if (previous) {
                const QRectF before = previous->boundingBox();
                const QRectF after = word->boundingBox();
                const double gap = after.left() - before.right();
                const double height = std::max(before.height(), after.height());
                if (gap > 0.8 * height)
                    text += QLatin1Char('\t');
                else if (gap > 0.1 * height || previous->hasSpaceAfter())
                    text += QLatin1Char(' ');
            }
            text += word->text();
            previous = word;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// The texts of pages [first, last) of a document, in page order; pages without text are left out.
QStringList readPages(Poppler::Document& source, int first, int last)
{
    QStringList texts;
    for (int index = first; index < last; ++index) {
        std::unique_ptr<Poppler::Page> page = source.page(index);
        if (!page)
            continue;
        QString text = pageLayoutText(*page);
        if (!text.trimmed().isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

QStringList pageTexts(const QByteArray& bytes)
{
    // Poppler reports every repair of a damaged file on the debug output; the import says what
    // matters in its own message.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        throw ReadFailure {notReadable};
    if (document->isLocked())
        throw ReadFailure {QStringLiteral("The PDF document is encrypted.")};
    const int pages = document->numPages();

    // A long document is read in runs of pages on a few threads, each with its own copy of the
    // document (one Poppler document is not shared between threads).
    const int threads = std::clamp(std::min(pages / 8, QThread::idealThreadCount()), 1, 4);
    if (threads == 1)
        return readPages(*document, 0, pages);
    std::vector<QStringList> parts(static_cast<std::size_t>(threads));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    const int perThread = (pages + threads - 1) / threads;
    // Every worker started is joined before this function ends, whatever happens on this thread.
    struct Joiner
    {
        std::vector<std::thread>& workers;
        ~Joiner()
        {
            for (std::thread& worker : workers)
                worker.join();
        }
    } joiner {workers};
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back([&, t]() {
            try {
                std::unique_ptr<Poppler::Document> copy = Poppler::Document::loadFromData(bytes);
                if (!copy)
                    throw ReadFailure {notReadable};
                parts[static_cast<std::size_t>(t)]
                    = readPages(*copy, t * perThread, std::min(pages, (t + 1) * perThread));
            } catch (...) {
                failures[static_cast<std::size_t>(t)] = std::current_exception();
            }
        });
    }
    try {
        parts[0] = readPages(*document, 0, std::min(pages, perThread));
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    QStringList texts;
    for (int t = 0; t < threads; ++t) {
        if (failures[static_cast<std::size_t>(t)])
            std::rethrow_exception(failures[static_cast<std::size_t>(t)]);
        texts += parts[static_cast<std::size_t>(t)];
    }
    return texts;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int keltora_pdf_page_texts(
    const QByteArray* bytes, QStringList* pages, QString* failure) noexcept
{
    try {
        *pages = pageTexts(*bytes);
        return 0;
    } catch (const ReadFailure& read) {
        *failure = read.reason;
    } catch (const std::bad_alloc&) {
        *failure = QStringLiteral("The file is too large to read.");
    } catch (const std::exception& error) {
        *failure = QString::fromUtf8(error.what());
    } catch (...) {
        *failure = notReadable;
    }
    return 1;
}
