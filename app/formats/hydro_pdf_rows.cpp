#include "hydro_pdf_rows.h"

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
