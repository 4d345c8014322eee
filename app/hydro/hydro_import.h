#pragma once

#include "formats/hydro_read_control.h"
#include "hydro/hydro_recognition.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <QString>
#include <QStringList>
#include <functional>

#include <memory>
#include <vector>

namespace keltora {

class FileDialogs;
class SurveyDocument;
class SurveyModel;
struct HydroImportOutcome;

enum class HydroFileKind { pdf, xlsx };

// "PDF import failed: " or "Excel import failed: ".
QString hydroImportFailurePrefix(HydroFileKind kind);

// The kind by the file's extension ("pdf" or "xlsx", any letter case); none for another.
std::optional<HydroFileKind> hydroFileKindOf(const QString& path);

// The plain text of every page that has text, in physical layout, pages joined by a line break.
// Throws OperationError for a document that cannot be opened or is encrypted. With a control, its
// progress is the pages read and HydroReadCancelled is thrown once it is cancelled.
QStringList extractPdfPageTexts(const QByteArray& bytes, HydroReadControl* control = nullptr);

// The sheets of the kept page texts, as hydroPdfSheets makes them: one "PDF text", or one a trim
// for a booklet of several trims' tables. Throws FormatError "No selectable text found.
// Scanned PDFs require OCR." when there are none, "PDF exceeds 5,000 text rows." over the limit.
HydroSheets hydroSheetsFromPdfPages(const QStringList& pageTexts);

// One sheet of cell texts per non-empty worksheet; numbers carry the numeric-cell marker.
// Throws FormatError for the row and column limits and OperationError for a damaged file. With a
// control, its progress is the bytes inflated and HydroReadCancelled is thrown once it is cancelled.
HydroSheets hydroSheetsFromXlsx(const QByteArray& bytes, HydroReadControl* control = nullptr);

// Decodes a file's bytes into sheets as the import of its kind does. Throws as the two above.
HydroSheets hydroSheetsFromBytes(HydroFileKind kind, const QByteArray& bytes, HydroReadControl* control = nullptr);

// The bytes of a file chosen for an import: only a regular file of at most 128 MB (a folder, a
// device or a pipe is refused without a read), read in pieces with a look at `control` between
// them, so that a slow file (a network share) can be cancelled. Throws OperationError with the
// reason, or HydroReadCancelled.
QByteArray readHydroFileBytes(const QString& path, const HydroReadControl& control);
using HydroFileReader = std::function<QByteArray(const QString& path, const HydroReadControl& control)>;

// The workspace's LBP: its trimmed text as a plain decimal number, 0 when it is none.
double workspaceLbp(const SurveyModel& state);
// The LBP, LOA and breadth typed in the form, each 0 when it is no number.
HydroParticulars workspaceParticulars(const SurveyModel& state);

// The details text of the warnings: each after "• ", separated by an empty line; past the first
// 50, the count of the rest ("… and 9,950 more warnings.").
QString hydroWarningsText(const QStringList& warnings);

// Imports the sheets with the workspace's LBP and applies the outcome; returns its even-keel table.
HydroAutoResult importHydroSheets(SurveyDocument& document, const HydroSheets& sheets);

// Puts an import into the job: accepted rows replace the whole table as one change, a trimmed set
// replaces the set (a single table ends one), in one state update. Shows the outcome's message.
void applyHydroImport(SurveyDocument& document, const HydroImportOutcome& outcome);

// Shows an import failure (10 seconds).
void hydroImportError(SurveyDocument& document, const QString& message);

// The "Fill missing LCF" button: fills the empty LCF cells of the table shown (the state's own
// table, or one trim's table of a set) and reports how many.
void fillLcfFromHydrostaticView(SurveyDocument& document, HydroTable* shown = nullptr);

// The two imports of the hydrostatic screen. The file is read and decoded off the user-interface
// thread; the result is applied on it, and dropped when this object (the screen's) has gone. A
// read still running after half a second is a long one: the screen shows its progress and a
// Cancel, which stops the reader where it is ("Import cancelled.", the table as it was).
class HydroImporter : public QObject
{
    Q_OBJECT
public:
    HydroImporter(SurveyDocument& document, QObject* parent = nullptr);
    // Cancels the imports still running: the screen that would show them has gone.
    ~HydroImporter() override;

    // "Import PDF" and "Import Excel": ask for a file, then importFile.
    void importHydrostaticPdf();
    void importHydrostaticExcel();

    // Reads and imports a chosen file asynchronously.
    void importFile(HydroFileKind kind, const QString& path);

    // Imports still running.
    int running() const { return m_running; }

    // Whether an import has been running longer than half a second.
    bool longRead() const { return m_longRead; }
    // The share of the newest running import read so far, 0 to 1000; -1 while it is not known.
    int progress() const;

    // Stops every running import; each ends with "Import cancelled." and changes nothing.
    void cancel();

    // How the chosen file's bytes are read: readHydroFileBytes unless replaced (a test holds a read
    // back the way a slow share would).
    void setFileReader(HydroFileReader reader) { m_fileReader = std::move(reader); }

Q_SIGNALS:
    void busyChanged(bool busy);
    // An import has run longer than half a second (true); the last running one has ended (false).
    void longReadChanged(bool longRead);
    // One import has ended (whatever its outcome, after its message).
    void importFinished();

private:
    void choose(HydroFileKind kind);
    void setLongRead(bool longRead);

    QPointer<SurveyDocument> m_document;
    int m_running = 0;
    bool m_longRead = false;
    HydroFileReader m_fileReader = readHydroFileBytes;
    // The controls of the running imports, oldest first.
    std::vector<std::shared_ptr<HydroReadControl>> m_controls;
};

} // namespace keltora
