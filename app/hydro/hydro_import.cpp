#include "hydro_import.h"

#include "formats/hydro_pdf_rows.h"
#include "formats/xlsx_import_workbook.h"
#include "hydro/hydro_left_out_sheets.h"
#include "hydro/hydro_pdf_trims.h"
#include "hydro/hydrostatics_import.h"

#include "calculation/hydrostatic_lookups.h"
#include "common/decimal_parse.h"
#include "common/errors.h"
#include "common/file_dialogs.h"
#include "common/module_entry.h"
#include "common/number_format.h"
#include "common/read_pool.h"
#include "common/regular_file.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include "common/module_file.h"
#include "formats/pdf_text/pdf_text_entry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>

namespace keltora {

namespace {

constexpr int maximumPdfRows = 5000;
// A read running longer than this shows its progress and a Cancel.
constexpr int longReadMilliseconds = 500;

int filledLcfCount(const HydroTable& table)
{
    int count = 0;
    for (int row = 0; row < hydroRowCount; ++row) {
        if (!table.cell(HydroColumn::lcfs, row).trimmed().isEmpty())
            ++count;
    }
    return count;
}

struct ReadOutcome
{
    HydroImportOutcome import;
    std::optional<QString> failure; // the description behind the prefix
    bool cancelled = false;
};

// Far more than a stability book's table in either format; a bigger file is not read.
constexpr qint64 maxHydroFileBytes = qint64(128) << 20;

} // namespace

QByteArray readHydroFileBytes(const QString& path, const HydroReadControl& control)
{
    QFile file;
    const QString what = QStringLiteral("hydrostatic table");
    if (const RegularFileCheck opened = openRegularFile(path, maxHydroFileBytes, file); !opened.ok())
        throw OperationError(regularFileRefusal(opened, maxHydroFileBytes, what));
    QByteArray bytes;
    bytes.reserve(file.size());
    constexpr qint64 piece = qint64(1) << 20;
    for (;;) {
        const qsizetype before = bytes.size();
        bytes.resize(before + piece);
        const qint64 read = file.read(bytes.data() + before, piece);
        if (read < 0)
            throw OperationError(QStringLiteral("The file could not be read: ") + file.errorString());
        bytes.resize(before + read);
        if (bytes.size() > maxHydroFileBytes) {
            RegularFileCheck grown;
            grown.problem = RegularFileProblem::tooLarge;
            throw OperationError(regularFileRefusal(grown, maxHydroFileBytes, what));
        }
        if (control.cancelled())
            throw HydroReadCancelled {};
        if (read == 0)
            return bytes;
    }
}

namespace {

// The whole import off the user-interface thread: reading, decoding and recognising.
ReadOutcome readAndImport(HydroFileKind kind, const QString& path, HydroParticulars particulars,
    std::shared_ptr<HydroReadControl> control, HydroFileReader reader)
{
    ReadOutcome outcome;
    try {
        if (control->cancelled())
            throw HydroReadCancelled {};
        const QByteArray bytes = reader(path, *control);
        outcome.import = importHydrostaticFile(kind, bytes, particulars, control.get());
        // Cancelled after the last check: the user asked for nothing to change.
        if (control->cancelled())
            throw HydroReadCancelled {};
    } catch (const HydroReadCancelled&) {
        outcome.import = {};
        outcome.cancelled = true;
    } catch (const std::bad_alloc&) {
        outcome.failure = QStringLiteral("The file is too large to read.");
    } catch (const std::exception& error) {
        outcome.failure = errorDescription(error);
    }
    return outcome;
}

// The reader of PDF text in data/pdf_text.so beside the program, loaded the first time a PDF is
// read and kept loaded until the end: keltora-cli does not link qpdf, so its runs that read no
// PDF never map it or the libraries it brings. Throws OperationError when the module cannot be
// loaded or lacks its entry.
KeltoraPdfPageTexts pdfPageTextsEntry()
{
    const QString cannotLoad
        = QStringLiteral("The PDF reader of Keltora (data/pdf_text" KELTORA_MODULE_SUFFIX ") could not be loaded: ");
    // Without the application object there is no program folder to find it in (not kept: the
    // object may come later).
    if (!QCoreApplication::instance())
        throw OperationError(cannotLoad + QStringLiteral("the program has no application object."));
    struct Loaded
    {
        KeltoraPdfPageTexts entry = nullptr;
        QString failure;
    };
    static const Loaded loaded = [] {
        // Never unloaded: any thread may read a document with it until the program ends.
        Loaded result;
        result.entry = reinterpret_cast<KeltoraPdfPageTexts>(loadModuleEntry(
            QCoreApplication::applicationDirPath() + QStringLiteral("/data/pdf_text" KELTORA_MODULE_SUFFIX),
            KELTORA_PDF_TEXT_ENTRY_SYMBOL, result.failure));
        return result;
    }();
    if (!loaded.entry)
        throw OperationError(cannotLoad + loaded.failure + QLatin1Char('.'));
    return loaded.entry;
}

} // namespace

QString hydroImportFailurePrefix(HydroFileKind kind)
{
    return kind == HydroFileKind::pdf ? QStringLiteral("PDF import failed: ") : QStringLiteral("Excel import failed: ");
}

std::optional<HydroFileKind> hydroFileKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1StringView("pdf"))
        return HydroFileKind::pdf;
    if (suffix == QLatin1StringView("xlsx"))
        return HydroFileKind::xlsx;
    return std::nullopt;
}

QStringList extractPdfPageTexts(const QByteArray& bytes, HydroReadControl* control)
{
    const KeltoraPdfPageTexts entry = pdfPageTextsEntry();
    const KeltoraPdfProgress progress = [](void* context, int pagesRead, int pageCount) -> int {
        auto* read = static_cast<HydroReadControl*>(context);
        read->setProgress(pagesRead, pageCount);
        return read->cancelled() ? 1 : 0;
    };
    QStringList pages;
    QString failure;
    const int status = entry(&bytes, maximumPdfRows, control ? progress : nullptr, control, &pages, &failure);
    if (status == 2)
        throw HydroReadCancelled {};
    if (status != 0)
        throw OperationError(failure);
    return pages;
}

HydroSheets hydroSheetsFromPdfPages(const QStringList& pageTexts)
{
    if (pageTexts.isEmpty())
        throw FormatError(QStringLiteral("No selectable text found. Scanned PDFs require OCR."));
    std::vector<QStringList> rows = hydroPdfRows(pageTexts.join(QLatin1Char('\n')));
    if (rows.size() > static_cast<std::size_t>(maximumPdfRows))
        throw FormatError(QStringLiteral("PDF exceeds 5,000 text rows."));
    return hydroPdfSheets(std::move(rows));
}

HydroSheets hydroSheetsFromXlsx(const QByteArray& bytes, HydroReadControl* control)
{
    std::vector<XlsxSheet> workbook
        = readImportWorkbook(bytes, QStringLiteral("Copy the hydrostatic table to a separate sheet."), control);
    HydroSheets sheets;
    for (XlsxSheet& source : workbook) {
        if (!source.rows.empty())
            sheets.push_back({std::move(source.name), std::move(source.rows)});
    }
    return sheets;
}

HydroSheets hydroSheetsFromBytes(HydroFileKind kind, const QByteArray& bytes, HydroReadControl* control)
{
    if (kind == HydroFileKind::pdf)
        return hydroSheetsFromPdfPages(extractPdfPageTexts(bytes, control));
    return hydroSheetsFromXlsx(bytes, control);
}

double workspaceLbp(const SurveyModel& state)
{
    const std::optional<double> lbp = parseDecimal(state.text(Particular::lbp).trimmed());
    return lbp.value_or(0.0);
}

HydroParticulars workspaceParticulars(const SurveyModel& state)
{
    const auto number
        = [&state](Particular particular) { return parseDecimal(state.text(particular).trimmed()).value_or(0.0); };
    return {workspaceLbp(state), number(Particular::loa), number(Particular::breadth)};
}

QString hydroWarningsText(const QStringList& warnings)
{
    // Thousands of warnings would be laid out whole in the dialog, freezing it: the first ones
    // tell what is wrong, the rest are counted.
    constexpr qsizetype shown = 50;
    QStringList items;
    for (const QString& warning : warnings.mid(0, shown))
        items.append(QStringLiteral("\u2022 ") + warning);
    if (warnings.size() > shown)
        items.append(QStringLiteral("\u2026 and %1 more warnings.")
                         .arg(QLocale(QLocale::English).toString(warnings.size() - shown)));
    return items.join(QStringLiteral("\n\n"));
}

HydroAutoResult importHydroSheets(SurveyDocument& document, const HydroSheets& sheets)
{
    SurveyModel& state = document.model();
    const HydroImportOutcome outcome = importHydrostatics(sheets, workspaceParticulars(state));
    applyHydroImport(document, outcome);
    return outcome.table;
}

void applyHydroImport(SurveyDocument& document, const HydroImportOutcome& outcome)
{
    SurveyModel& state = document.model();
    const HydroAutoResult& result = outcome.table;
    if (outcome.accepted())
        keepLeftOutSheets(
            document, outcome.hasTrimmedSet() ? outcome.trimmed.leftOut : std::vector<HydroLeftOutSheet>());
    if (outcome.accepted()) {
        // The table first, as one change; the set's trim-0 texts then find it as they are.
        state.table()->setCells(hydroRowTexts(result.rows));
        // A single table replaces a set read before; a set replaces whatever was there.
        state.setTrimmedTables(outcome.hasTrimmedSet() ? trimmedTablesOf(outcome.trimmed) : nullptr);
        state.notifyStateUpdated();
    }
    UserMessage message;
    message.text = !outcome.accepted()
        ? QStringLiteral("Import could not identify a usable table. Existing data was kept.")
        : QStringLiteral("Imported %1 hydrostatic rows.").arg(result.rows.size());
    if (const TrimmedHydroTables& tables = state.trimmedTables(); outcome.accepted() && tables) {
        message.text = QStringLiteral("Imported %1 trimmed hydrostatic tables, trims %2 (positive by the stern); "
                                      "the even-keel table has %3 rows.")
                           .arg(tables->size())
                           .arg(trimRangeText(*tables))
                           .arg(result.rows.size());
    }
    if (outcome.warnings.isEmpty()) {
        message.kind = MessageKind::confirmation;
    } else {
        message.text += QStringLiteral("\nWarning: ") + outcome.warnings.first();
        // An unstated density changes every figure by up to 2.5 %: the line says so, not only Details.
        if (result.densityAssumed && !outcome.warnings.first().startsWith(QStringLiteral("Reference density")))
            message.text += QStringLiteral("\nNo density is stated in the table: read at 1.025 t/m\u00B3.");
        message.kind = MessageKind::importWarnings;
        message.details = hydroWarningsText(outcome.warnings);
    }
    document.showMessage(message);
}

void hydroImportError(SurveyDocument& document, const QString& message)
{
    document.showMessage({message, MessageKind::importFailure, QString()});
}

void fillLcfFromHydrostaticView(SurveyDocument& document, HydroTable* shown)
{
    SurveyModel& state = document.model();
    HydroTable& table = shown ? *shown : *state.table();
    const int before = filledLcfCount(table);
    try {
        fillMissingLcfValues(table, state.text(Particular::lbp));
    } catch (const std::exception& error) {
        state.notifyStateUpdated();
        document.showMessage(
            {QStringLiteral("LCF could not be filled: ") + errorDescription(error), MessageKind::failure, QString()});
        return;
    }
    const int after = filledLcfCount(table);
    state.notifyStateUpdated();
    if (after > before)
        document.showMessage({QStringLiteral("Filled %1 missing LCF values.").arg(after - before),
            MessageKind::confirmation, QString()});
    else
        document.showMessage({QStringLiteral("No missing LCF values to fill."), MessageKind::confirmation, QString()});
}

HydroImporter::HydroImporter(SurveyDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(&document)
{
}

HydroImporter::~HydroImporter()
{
    cancel();
}

void HydroImporter::importHydrostaticPdf()
{
    choose(HydroFileKind::pdf);
}

void HydroImporter::importHydrostaticExcel()
{
    choose(HydroFileKind::xlsx);
}

void HydroImporter::choose(HydroFileKind kind)
{
    // Dialogs handed to the importer, else those of the workspace (which tests may replace).
    FileDialogs* dialogs = m_document ? m_document->fileDialogs() : nullptr;
    if (!dialogs)
        return;
    const bool pdf = kind == HydroFileKind::pdf;
    const std::optional<QString> path
        = dialogs->openFile(pdf ? QStringLiteral("Import PDF") : QStringLiteral("Import Excel"),
            pdf ? QStringLiteral("PDF") : QStringLiteral("Excel Workbook"),
            {pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx")});
    if (!path)
        return;
    importFile(kind, *path);
}

int HydroImporter::progress() const
{
    return m_controls.empty() ? -1 : m_controls.back()->perMille();
}

void HydroImporter::cancel()
{
    for (const std::shared_ptr<HydroReadControl>& control : m_controls)
        control->cancel();
}

void HydroImporter::setLongRead(bool longRead)
{
    if (m_longRead == longRead)
        return;
    m_longRead = longRead;
    Q_EMIT longReadChanged(longRead);
}

void HydroImporter::importFile(HydroFileKind kind, const QString& path)
{
    auto control = std::make_shared<HydroReadControl>();
    m_controls.push_back(control);
    auto* watcher = new QFutureWatcher<ReadOutcome>(this);
    if (m_running++ == 0)
        Q_EMIT busyChanged(true);
    // A read still running after half a second shows its progress.
    auto* longRead = new QTimer(watcher);
    longRead->setSingleShot(true);
    connect(longRead, &QTimer::timeout, this, [this]() { setLongRead(true); });
    longRead->start(longReadMilliseconds);
    connect(watcher, &QFutureWatcher<ReadOutcome>::finished, this, [this, watcher, kind, control]() {
        const ReadOutcome outcome = watcher->result();
        watcher->deleteLater();
        m_controls.erase(std::find(m_controls.begin(), m_controls.end(), control));
        if (m_document) {
            if (outcome.cancelled)
                m_document->showMessage({QStringLiteral("Import cancelled."), MessageKind::confirmation, QString()});
            else if (outcome.failure)
                hydroImportError(*m_document, hydroImportFailurePrefix(kind) + *outcome.failure);
            else
                applyHydroImport(*m_document, outcome.import);
        }
        if (--m_running == 0) {
            setLongRead(false);
            Q_EMIT busyChanged(false);
        }
        Q_EMIT importFinished();
    });
    // The particulars typed when the import starts are those it reads and checks the table with.
    const HydroParticulars particulars = m_document ? workspaceParticulars(m_document->model()) : HydroParticulars();
    watcher->setFuture(QtConcurrent::run(readPool(), readAndImport, kind, path, particulars, control, m_fileReader));
}

} // namespace keltora
