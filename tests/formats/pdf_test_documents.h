#pragma once

// PDF documents for the reader's tests, made by writers we did not write (Ghostscript from
// PostScript, Qt's PDF writer, cairo) or, for the hostile ones, object by object here.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <zlib.h>

namespace keltora::test {

// A table's rows of cells, as the generator laid them out.
using TableRows = QList<QStringList>;

// A PostScript string literal.
inline QByteArray psString(const QString& text)
{
    QByteArray escaped = text.toLatin1();
    escaped.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
    return "(" + escaped + ")";
}

// The PDF Ghostscript writes for the PostScript program; empty when Ghostscript is missing or fails.
inline QByteArray ghostscriptPdf(const QByteArray& postscript, const QStringList& options = {})
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return {};
    QTemporaryDir folder;
    QProcess process;
    process.start(gs,
        QStringList {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
            QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite")}
            << options << QStringLiteral("-sOutputFile=") + folder.filePath(QStringLiteral("out.pdf"))
            << QStringLiteral("-"));
    process.write(postscript);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QFile file(folder.filePath(QStringLiteral("out.pdf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PostScript page drawing each cell of the rows at its column, in the font, one row every 16
// points from the top.
inline QByteArray postscriptTable(const TableRows& rows, const QByteArray& font, const QList<int>& columns)
{
    QByteArray program = "%!PS\n/" + font + " findfont 10 scalefont setfont\n";
    int y = 760;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            program += QByteArray::number(columns.value(c, 72 + 130 * int(c))) + " " + QByteArray::number(y)
                + " moveto " + psString(row[c]) + " show\n";
        y -= 16;
    }
    return program + "showpage\n";
}

// A PDF of the given objects (object n is objects[n - 1]; object 1 the catalogue), with its
// cross-reference table.
inline QByteArray pdfOfObjects(const QList<QByteArray>& objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

inline QByteArray streamObject(const QByteArray& dictionary, const QByteArray& data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline QByteArray deflated(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// One page with the content and a Courier font /F1 (unless the resources name fonts of their
// own), and the extra objects from number 6 on (1 catalogue, 2 pages, 3 page, 4 content, 5 font).
inline QByteArray onePagePdf(
    const QByteArray& contentObject, const QByteArray& resources = {}, const QList<QByteArray>& extra = {})
{
    const QByteArray fonts = resources.contains("/Font") ? QByteArray() : QByteArray("/Font << /F1 5 0 R >> ");
    QList<QByteArray> objects {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << " + fonts + resources
            + " >> >>",
        contentObject, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"};
    objects.append(extra);
    return pdfOfObjects(objects);
}

} // namespace keltora::test
