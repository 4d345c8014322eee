#include "hydro_pdf_trims.h"

#include "hydro/hydro_sheet_trim.h"

#include <QRegularExpression>

#include <algorithm>

namespace keltora {

std::optional<QString> hydroPdfTrimTitle(const QStringList& cells)
{
    const QString line = cells.join(QLatin1Char(' ')).simplified();
    // Short lines only: a title is a few words, never a row of figures.
    if (line.size() > 120)
        return std::nullopt;
    static const QRegularExpression trimWord(
        QStringLiteral("\\b(?:trim|even\\s+keel|level\\s+keel)\\b"), QRegularExpression::CaseInsensitiveOption);
    std::vector<qsizetype> starts;
    for (QRegularExpressionMatchIterator it = trimWord.globalMatch(line); it.hasNext();)
        starts.push_back(it.next().capturedStart());
    if (starts.size() != 1)
        return std::nullopt;
    const QString title = line.mid(starts.front());
    if (!hydroSheetTrim(title))
        return std::nullopt;
    return title;
}

namespace {

struct TrimTitle
{
    std::size_t row;
    QString text;
    double trim;
};

// One sheet a trim, named by its first title: the title, the lines above the first title (all of
// them for the first trim, the last hydroPdfLinesAboveKept for the others), then the trim's rows;
// a trim titled again continues its sheet below its own title.
HydroSheets splitAtTitles(const std::vector<QStringList>& rows, const std::vector<TrimTitle>& titles)
{
    const std::size_t first = titles.front().row;
    const std::size_t kept = std::min(first, hydroPdfLinesAboveKept);
    const std::vector<QStringList> above(
        rows.begin() + std::ptrdiff_t(first - kept), rows.begin() + std::ptrdiff_t(first));
    HydroSheets sheets;
    for (std::size_t t = 0; t < titles.size(); ++t) {
        const TrimTitle& title = titles[t];
        const std::size_t end = t + 1 < titles.size() ? titles[t + 1].row : rows.size();
        auto sheet = std::find_if(sheets.begin(), sheets.end(),
            [&title](const HydroSheet& s) { return *hydroSheetTrim(s.name) == title.trim; });
        std::size_t from = title.row + 1; // a trim titled again continues below its own title
        if (sheet == sheets.end()) {
            // The title first, above the lines over the first title: a heading printed once over
            // all the trims then heads each sheet with no title between it and the rows.
            sheets.push_back({title.text, {rows[title.row]}});
            sheet = sheets.end() - 1;
            if (t == 0)
                sheet->rows.insert(sheet->rows.end(), rows.begin(), rows.begin() + std::ptrdiff_t(first));
            else
                sheet->rows.insert(sheet->rows.end(), above.begin(), above.end());
        }
        for (std::size_t r = from; r < end; ++r)
            sheet->rows.push_back(rows[r]);
    }
    return sheets;
}

} // namespace

HydroSheets hydroPdfSheets(std::vector<QStringList> rows)
{
    std::vector<TrimTitle> titles;
    std::vector<double> trims;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (const std::optional<QString> title = hydroPdfTrimTitle(rows[r])) {
            const double trim = *hydroSheetTrim(*title);
            titles.push_back({r, *title, trim});
            if (std::find(trims.begin(), trims.end(), trim) == trims.end())
                trims.push_back(trim);
        }
    }
    // One table, titled with its trim or not: the text as it stands.
    if (trims.size() < 2 || trims.size() > hydroPdfMaximumTrims)
        return {HydroSheet {QStringLiteral("PDF text"), std::move(rows)}};

    HydroSheets sheets = splitAtTitles(rows, titles);
    // Titled trims that are not a set of hydrostatic tables (a booklet's KN tables by trim after its
    // one hydrostatic table): the text stays whole, so the table ends where the other begins and
    // says so, as for any booklet.
    if (autoImportHydro(sheets, HydroParticulars {}).trimmedSheets.empty())
        return {HydroSheet {QStringLiteral("PDF text"), std::move(rows)}};
    return sheets;
}

} // namespace keltora
