#pragma once

#include "hydro/hydro_recognition.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace keltora {

// A booklet tabulates a dozen trims or so: a text titled with more is read as one text, so a
// hostile file cannot multiply its lines into thousands of sheets.
inline constexpr std::size_t hydroPdfMaximumTrims = 40;
// The lines above the first title that follow each title: the title block and a heading printed
// once for all (a longer text above is another part of the booklet, read with the first trim).
inline constexpr std::size_t hydroPdfLinesAboveKept = 40;

// The trim title a PDF line gives, as a booklet heads each trim's table: "Trim 0.50 m by stern",
// "HYDROSTATIC PARTICULARS   TRIM 1.00 M BY HEAD", "Even keel". The text from "trim" on is the
// title, read as a sheet name is; a line that names more than one trim (a heading of trim columns)
// is no title. None for any other line.
std::optional<QString> hydroPdfTrimTitle(const QStringList& cells);

// The rows of a PDF's text as sheets: one sheet "PDF text" for a single table, or, when the text
// holds the hydrostatic tables of two or more trims each under its own title (the recognition
// finds them a trimmed set), one sheet a trim named by its title, so that the set is read as a
// workbook's sheets of trims are. The lines above the first title (the vessel, the density, the
// sign of trim, a heading printed once for all) follow each title; a trim titled again (its table runs on to the next
// page) continues its sheet.
HydroSheets hydroPdfSheets(std::vector<QStringList> rows);

} // namespace keltora
