#include "hydro_pdf_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keltora {

namespace {

// What the pattern \s matches: Unicode white space and the Mongolian vowel separator.
bool isWhiteSpace(QChar c)
{
    return c.isSpace() || c.unicode() == 0x180E;
}

// The text between runs of white space, none empty (a split at \s+).
QStringList splitAtSpaces(QStringView text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || isWhiteSpace(text[i]);
        if (space && start >= 0) {
            words.append(text.mid(start, i - start).toString());
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// The text between cell gaps, none empty: runs of two or more white-space characters, or a tab.
QStringList splitAtCellGaps(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWhiteSpace(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isWhiteSpace(text[end]))
            ++end;
        if (end - i >= 2 || text[i] == QLatin1Char('\t')) {
            if (i > start)
                pieces.append(text.mid(start, i - start).toString());
            start = end;
        }
        i = end;
    }
    if (text.size() > start)
        pieces.append(text.mid(start).toString());
    return pieces;
}

} // namespace

QStringList splitLine(const QString& line)
{
    const QStringList pieces = splitAtCellGaps(line);
    if (pieces.size() >= 2) {
        QStringList cells;
        for (const QString& piece : pieces) {
            const QString cell = piece.trimmed();
            if (!cell.isEmpty())
                cells.append(cell);
        }
        return cells;
    }

    const QStringList words = splitAtSpaces(line);
    QStringList cells;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word.startsWith(QLatin1Char('(')) && !cells.isEmpty()) {
            QString group = word;
            while (!group.endsWith(QLatin1Char(')')) && i + 1 < words.size())
                group += QLatin1Char(' ') + words.at(++i);
            cells.last() += QLatin1Char(' ') + group;
            continue;
        }
        if (word.compare(QLatin1StringView("from"), Qt::CaseInsensitive) == 0 && !cells.isEmpty()
            && i + 1 < words.size()) {
            const QString next = words.at(i + 1).toLower();
            if (next == QLatin1StringView("ap") || next == QLatin1StringView("fp")
                || next == QLatin1StringView("midships")) {
                cells.last() += QStringLiteral(" from ") + words.at(i + 1);
                ++i;
                continue;
            }
        }
        cells.append(word);
    }
    return cells;
}

std::vector<QStringList> hydroPdfRows(const QString& text)
{
    std::vector<QStringList> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        rows.push_back(splitLine(line));
    }
    return rows;
}

} // namespace keltora

namespace keltora {

namespace {

// The runs of one visual line: rectangles that follow each other and overlap vertically.
std::vector<std::vector<QRectF>> runLines(const QList<QRectF>& runs)
{
    std::vector<std::vector<QRectF>> lines;
    double top = 0;
    double bottom = 0;
    for (const QRectF& run : runs) {
        const double middle = run.center().y();
        if (!lines.empty() && middle >= top && middle <= bottom && run.left() >= lines.back().back().left()) {
            lines.back().push_back(run);
            top = std::min(top, run.top());
            bottom = std::max(bottom, run.bottom());
        } else {
            lines.push_back({run});
            top = run.top();
            bottom = run.bottom();
        }
    }
    return lines;
}

// The number of words of each run of a line, chosen so that the width each run would need at the
// line's mean character width is closest to its real width. Empty when the words cannot be shared
// out (more runs than words) or the line is too long to try.
std::vector<int> wordsPerRun(const QStringList& words, const std::vector<QRectF>& runs, double perCharacter)
{
    const int wordCount = static_cast<int>(words.size());
    const int runCount = static_cast<int>(runs.size());
    if (runCount > wordCount || wordCount > 400)
        return {};
    if (runCount == wordCount)
        return std::vector<int>(static_cast<std::size_t>(runCount), 1);
    if (runCount == 1)
        return {wordCount};
    // Characters from word 0 to word j, a space after each word included.
    std::vector<double> characters(static_cast<std::size_t>(wordCount) + 1, 0.0);
    for (int j = 0; j < wordCount; ++j)
        characters[static_cast<std::size_t>(j) + 1] = characters[static_cast<std::size_t>(j)] + words[j].size() + 1;
    const double unreachable = std::numeric_limits<double>::infinity();
    // cost[i][j]: best fit of the first i runs over the first j words; from[i][j]: the words
    // before run i in that fit.
    const std::size_t columns = static_cast<std::size_t>(wordCount) + 1;
    std::vector<double> cost((static_cast<std::size_t>(runCount) + 1) * columns, unreachable);
    std::vector<int> from(cost.size(), 0);
    cost[0] = 0;
    for (int i = 1; i <= runCount; ++i) {
        const double runWidth = runs[static_cast<std::size_t>(i) - 1].width();
        for (int j = i; j <= wordCount - (runCount - i); ++j) {
            for (int k = i - 1; k < j; ++k) {
                const double before = cost[static_cast<std::size_t>(i - 1) * columns + static_cast<std::size_t>(k)];
                if (before == unreachable)
                    continue;
                const double needed
                    = (characters[static_cast<std::size_t>(j)] - characters[static_cast<std::size_t>(k)] - 1)
                    * perCharacter;
                const double total = before + std::abs(needed - runWidth);
                double& best = cost[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j)];
                if (total < best) {
                    best = total;
                    from[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j)] = k;
                }
            }
        }
    }
    std::vector<int> counts(static_cast<std::size_t>(runCount), 0);
    int j = wordCount;
    for (int i = runCount; i >= 1; --i) {
        const int k = from[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j)];
        counts[static_cast<std::size_t>(i) - 1] = j - k;
        j = k;
    }
    return counts;
}

QString layoutLine(const QString& line, const std::vector<QRectF>& glyphRuns)
{
    const QStringList words = splitAtSpaces(line);
    if (words.isEmpty() || glyphRuns.empty())
        return line;
    double height = 0;
    double width = 0;
    for (const QRectF& run : glyphRuns) {
        height = std::max(height, run.height());
        width += run.width();
    }
    qsizetype letters = 0;
    for (const QString& word : words)
        letters += word.size();
    const double perCharacter = width / double(letters);
    std::vector<QRectF> runs;
    if (qsizetype(glyphRuns.size()) == letters) {
        // A writer that draws every letter on its own: the words are the letters' boxes together.
        std::size_t glyph = 0;
        for (const QString& word : words) {
            QRectF box = glyphRuns[glyph++];
            for (qsizetype c = 1; c < word.size(); ++c)
                box = box.united(glyphRuns[glyph++]);
            runs.push_back(box);
        }
    } else {
        // Pieces of one word drawn apart: runs closer together than a narrow space are one.
        const double touching = std::min(0.25 * height, 0.4 * perCharacter);
        for (const QRectF& run : glyphRuns) {
            if (!runs.empty() && run.left() - runs.back().right() < touching)
                runs.back() = runs.back().united(run);
            else
                runs.push_back(run);
        }
    }
    const std::vector<int> counts = wordsPerRun(words, runs, perCharacter);
    if (counts.empty())
        return line;
    // Runs further apart than a wide word space are two cells.
    const double cellGap = std::max(0.8 * height, 1.5 * perCharacter);
    QString laidOut;
    laidOut.reserve(line.size());
    int word = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r > 0)
            laidOut += runs[r].left() - runs[r - 1].right() > cellGap ? QLatin1Char('\t') : QLatin1Char(' ');
        for (int w = 0; w < counts[r]; ++w, ++word) {
            if (w > 0)
                laidOut += QLatin1Char(' ');
            laidOut += words[word];
        }
    }
    return laidOut;
}

} // namespace

QString layoutPdfPageText(const QString& text, const QList<QRectF>& runs)
{
    // Split at "\r?\n": a carriage return before a line feed goes with it.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    // Lines without a visible character have no run.
    std::vector<qsizetype> written;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            written.push_back(i);
    }
    const std::vector<std::vector<QRectF>> visual = runLines(runs);
    if (visual.size() == written.size()) {
        for (std::size_t i = 0; i < written.size(); ++i)
            lines[written[i]] = layoutLine(lines[written[i]], visual[i]);
    }
    QString laidOut = lines.join(QLatin1Char('\n'));
    if (!laidOut.isEmpty() && !laidOut.endsWith(QLatin1Char('\n')))
        laidOut += QLatin1Char('\n');
    return laidOut;
}

} // namespace keltora
