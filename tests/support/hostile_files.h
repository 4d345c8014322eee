#pragma once

#include <QByteArray>

// Files that are small on disk, within every bound of their reader, and yet take the reader a
// long time: what a user may pick by mistake, or be sent, and then want to stop.
namespace keltora::test {

// A PDF of `pages` pages, each drawing one word and then `operators` matrix operators, its
// content deflated (some 100 bytes a million operators once deflated).
QByteArray pdfOfManyOperators(int pages, int operators);

// An xlsx workbook of `sheets` sheets, each holding one text cell and then `elements` empty
// elements of no meaning to a sheet (four bytes each inflated, a few bits deflated).
QByteArray workbookOfManyElements(int sheets, int elements);

// An OBJ model of `faces` faces of `corners` corners each, every face round vertices of its own:
// at 1,000 faces of 1,000 corners (the most a face may have) a million vertices and nearly as
// many triangles, within the bounds of a model.
QByteArray objOfLargeFaces(int faces, int corners);

// The survey file with planner settings of `lists` lists of 100,000 zeros each (the most a list
// may hold): at 75 lists 7.5 million values, under the bound of the values of a file, 15 MB to
// read. The lists are named "hostile0", "hostile1"...; empty when the survey has no planner
// settings to replace.
QByteArray surveyOfManyValues(const QByteArray& survey, int lists);

} // namespace keltora::test
