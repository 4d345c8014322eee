#include "pdf_document_text.h"

#include "pdf_font_cache.h"
#include "pdf_page_glyphs.h"
#include "pdf_reading.h"
#include "pdf_text_layout.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace keltora::pdf {

namespace {

const QString notReadable = QStringLiteral("The file is not a readable PDF document.");

// A page and the resources it inherits from the page tree.
struct PageEntry
{
    QPDFObjectHandle page;
    QPDFObjectHandle resources;
};

// The pages in order, walked here rather than by qpdf so that the tree's depth and size are
// bounded. A page the tree names twice is two pages, as a viewer shows it; a tree that loops back
// on itself runs into the depth bound.
std::vector<PageEntry> documentPages(QPDF& document)
{
    QPDFObjectHandle root = document.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        throw ReadFailure {notReadable};
    std::vector<PageEntry> pages;
    std::size_t nodes = 0;
    const QString tooManyPages
        = QStringLiteral("The PDF document has more than 2,000 pages, far more than a hydrostatic table.");
    struct Node
    {
        QPDFObjectHandle node;
        QPDFObjectHandle resources;
        int depth;
    };
    std::vector<Node> pending {{root, QPDFObjectHandle::newNull(), 0}};
    while (!pending.empty()) {
        Node current = std::move(pending.back());
        pending.pop_back();
        if (!current.node.isDictionary())
            continue;
        if (current.depth > Bounds::pageTreeDepth)
            throw ReadFailure {QStringLiteral(
                "The page tree of the PDF document is more than 64 levels deep, or loops back on itself.")};
        // An honest tree has fewer inner nodes than pages; one shared many times over has more.
        if (++nodes > 4 * std::size_t(Bounds::pages))
            throw ReadFailure {tooManyPages};
        QPDFObjectHandle own = current.node.getKey("/Resources");
        QPDFObjectHandle resources = own.isDictionary() ? own : current.resources;
        QPDFObjectHandle kids = current.node.getKey("/Kids");
        if (kids.isArray() && !current.node.getKey("/Type").isNameAndEquals("/Page")) {
            // Pushed last to first, so the first kid is read first.
            for (int i = kids.getArrayNItems() - 1; i >= 0; --i) {
                pending.push_back({kids.getArrayItem(i), resources, current.depth + 1});
                if (pending.size() > 4 * std::size_t(Bounds::pages))
                    throw ReadFailure {tooManyPages};
            }
        } else {
            pages.push_back({current.node, resources});
            if (pages.size() > std::size_t(Bounds::pages))
                throw ReadFailure {tooManyPages};
        }
    }
    return pages;
}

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

} // namespace

QStringList documentPageTexts(const QByteArray& bytes, int maximumLines, const PageProgress& progress)
{
    QPDF document;
    document.setSuppressWarnings(true);
    try {
        document.processMemoryFile("document", bytes.constData(), std::size_t(bytes.size()));
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password)
            throw ReadFailure {QStringLiteral("The PDF document is encrypted.")};
        if (error.getErrorCode() == qpdf_e_unsupported)
            throw ReadFailure {QStringLiteral("The PDF document is encrypted in a way Keltora cannot read.")};
        throw ReadFailure {notReadable};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw ReadFailure {notReadable};
    }

    Work work;
    // Inside a page the caller sees the same count as before it.
    int pagesRead = 0;
    int pageCount = 0;
    if (progress)
        work.setStopCheck([&progress, &pagesRead, &pageCount] { return progress(pagesRead, pageCount); });
    FontCache fonts(work);
    std::vector<PageEntry> pages;
    try {
        pages = documentPages(document);
    } catch (const ReadFailure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw ReadFailure {notReadable};
    }
    pageCount = int(pages.size());
    QStringList texts;
    int lines = 0;
    for (int page = 0; page < pageCount; ++page) {
        pagesRead = page;
        if (progress && progress(page, pageCount))
            throw ReadStopped {};
        work.startPage(page + 1);
        QString text;
        try {
            text = layoutPageText(
                pageGlyphs(pages[std::size_t(page)].page, pages[std::size_t(page)].resources, work, fonts));
        } catch (const ReadFailure&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // qpdf could not resolve an object of this page: its text is lost, the rest is read.
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        lines += visibleLines(text);
        texts.append(std::move(text));
        // Past the limit the import fails whatever follows: the rest is not read.
        if (lines > maximumLines)
            break;
    }
    if (texts.isEmpty() && work.damaged())
        throw ReadFailure {QStringLiteral("The PDF document is damaged: the content of its pages cannot be read.")};
    return texts;
}

} // namespace keltora::pdf
