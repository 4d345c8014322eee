/*
 * Moves vessels and surveys between the survey on screen, survey files and the vessel library.
 * Each action first checks on the UI thread that the library is open, then hands LibraryConnection
 * two functions: one works on the worker with copied values, the other comes back to the UI thread
 * to say the outcome and use the document. A worker function refuses by throwing OperationError,
 * whose text becomes the failure. m_origin ties the survey on screen to a stored vessel and its
 * revision: opening from the library sets it, a successful save renews it, and opening a file
 * clears it.
 */
#include "library_desk.h"

#include "common/decimal_parse.h"
#include "common/errors.h"
#include "library/imo_number.h"
#include "library/survey_for_library.h"
#include "workspace/survey_document.h"
#include "workspace/survey_file.h"
#include "workspace/survey_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace keltora {

namespace {

// The stored vessel a survey belongs to: the one of its IMO number, else the one of its name
// (recorded before its number was known), never a namesake with another number.
std::optional<LibraryVessel> matchingVessel(VesselLibrary& library, const LibraryVessel& read)
{
    // The number is looked up first because names are not unique; the name serves only when the
    // number is missing or finds no vessel.
    std::optional<LibraryVessel> vessel;
    if (!read.imoNumber.isEmpty())
        vessel = library.findVessel(read.imoNumber);
    if (!vessel)
        vessel = library.findVessel(read.name);
    // A name can find another ship. The match is dropped only when both numbers are known and
    // differ; with a number missing on either side it still counts as the same vessel.
    if (vessel && !vessel->imoNumber.isEmpty() && !read.imoNumber.isEmpty() && vessel->imoNumber != read.imoNumber)
        vessel.reset();
    return vessel;
}

QString vesselTitle(const LibraryVessel& vessel)
{
    return vessel.imoNumber.isEmpty() ? vessel.name : QStringLiteral("%1 (IMO %2)").arg(vessel.name, vessel.imoNumber);
}

// Carries the save's result from the worker to the UI thread. When conflict is set, vessel and
// check keep their defaults and must not be used.
struct SaveDone
{
    std::optional<VesselConflict> conflict;
    LibraryVessel vessel;
    bool added = false;
    bool alreadyRecorded = false;
    LibrarySurvey survey;
    ConstantCheck check;
};

// The survey file bytes to put on screen, the message to show with them, and the vessel and
// revision they belong to, on their way from the worker to openFromLibrary.
struct Loaded
{
    QByteArray bytes;
    QString message;
    LibraryDesk::Origin origin;
};

} // namespace

LibraryDesk::LibraryDesk(SurveyDocument& document, LibraryConnection& connection, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_connection(connection)
{
    // Another survey opened from a file belongs to no vessel of the library until it is saved there.
    connect(&document, &SurveyDocument::surveyOpened, this, [this](const QString& path) {
        // An empty path leaves m_origin alone here; the handler that openFromLibrary connects sets
        // it for a survey from the library.
        if (!path.isEmpty())
            m_origin.reset();
    });
}

void LibraryDesk::say(const QString& text, bool failure)
{
    m_document.showMessage({text, failure ? MessageKind::failure : MessageKind::confirmation, {}});
}

// Says the reason itself, so that callers only have to return. The stored reason is empty until an
// opening has failed, hence the fallback text.
bool LibraryDesk::libraryReady()
{
    if (m_connection.isOpen())
        return true;
    say(m_connection.unavailableReason().isEmpty() ? QStringLiteral("The vessel library is not open yet.")
                                                   : m_connection.unavailableReason(),
        true);
    return false;
}

void LibraryDesk::saveToLibrary()
{
    if (!libraryReady()) {
        // Whoever waits for saveFinished gets an answer on the early refusals too, not only after
        // the worker has run.
        Q_EMIT saveFinished(false);
        return;
    }
    SurveyModel& model = m_document.model();
    if (!model.isCurrent(Survey::initial) || !model.isCurrent(Survey::final)) {
        say(QStringLiteral("Not saved to the library: calculate both surveys first (the library keeps calculated "
                           "surveys only)."),
            true);
        Q_EMIT saveFinished(false);
        return;
    }
    // Copied here on the UI thread: the model and m_origin belong to it and may change while the
    // worker runs, so the worker function captures neither this nor the model.
    const QByteArray bytes = surveyFileBytes(model);
    const std::optional<Origin> origin = m_origin;
    const QDate today = QDate::currentDate();
    m_connection.run<SaveDone>(
        this,
        [bytes, origin, today](VesselLibrary& library) {
            const SurveyForLibrary read = surveyForLibrary(bytes, {}, today);
            SaveDone done;
            // A vessel deleted since the survey was opened gives nothing here, and the save goes
            // on to look for a match as if there were no origin.
            std::optional<LibraryVessel> vessel;
            if (origin)
                vessel = library.vessel(origin->vesselId);
            if (vessel && vessel->imoNumber != read.vessel.imoNumber && !read.vessel.imoNumber.isEmpty()
                && !vessel->imoNumber.isEmpty())
                vessel.reset(); // the survey now names another ship
            // Has to be taken before matchingVessel can fill vessel: only a vessel the survey was
            // started from has an origin revision to save against.
            const bool fromOrigin = vessel.has_value();
            if (!vessel)
                vessel = matchingVessel(library, read.vessel);
            // Stays empty when the stored vessel needs no change, and then only the survey is
            // recorded. No match adds the vessel, an origin saves the vessel's part again, and a
            // match without a number gains the one read.
            std::optional<LibraryVessel> saving;
            if (!vessel) {
                saving = read.vessel;
                done.added = true;
            } else if (fromOrigin) {
                // The survey was started from this vessel: its part is saved with it, against the
                // revision it was read at.
                saving = read.vessel;
                saving->id = vessel->id;
                // The revision from when the survey was opened, not the one fetched just now. If
                // revision 3 was opened and someone has saved revision 4 since, sending 4 would
                // pass as up to date and overwrite their change.
                saving->revision = origin->revision;
                // The 3D model is carried over from the stored vessel, so that saving the survey's
                // particulars does not drop it.
                saving->modelFileName = vessel->modelFileName;
                saving->modelFile = vessel->modelFile;
                // A number or call sign left blank in the survey does not erase the stored one.
                if (saving->imoNumber.isEmpty())
                    saving->imoNumber = vessel->imoNumber;
                if (saving->callSign.isEmpty())
                    saving->callSign = vessel->callSign;
            } else if (vessel->imoNumber.isEmpty() && !read.vessel.imoNumber.isEmpty()) {
                // The survey was not started from this vessel, so the stored particulars stay as
                // they are and only the missing number is added.
                saving = *vessel;
                saving->imoNumber = read.vessel.imoNumber;
            }
            // Read before the survey is recorded, so that a row written by this save cannot be
            // among the constants it is compared with. A new vessel has none.
            const std::vector<double> earlier
                = vessel ? library.constantsBefore(vessel->id, read.survey.date) : std::vector<double>();
            done.survey = read.survey;
            if (saving) {
                const VesselLibrary::VesselAndSurvey written = library.recordSurveyOfVessel(*saving, read.survey);
                if (written.vessel.conflict) {
                    done.conflict = written.vessel.conflict;
                    return done;
                }
                done.vessel = written.vessel.stored;
                done.alreadyRecorded = written.survey.alreadyRecorded;
            } else {
                // No vessel is written on this path, so the survey has to be given the id of the
                // matched one itself.
                LibrarySurvey survey = read.survey;
                survey.vesselId = vessel->id;
                done.alreadyRecorded = library.recordSurvey(survey).alreadyRecorded;
                done.vessel = *vessel;
            }
            // Runs after the write, so it can add a warning but not stop the save. NAN stands for
            // a lightship that is not known.
            if (read.survey.constant)
                done.check = checkConstant(*read.survey.constant, earlier, read.lightship.value_or(NAN));
            return done;
        },
        [this](const LibraryOutcome<SaveDone>& outcome) {
            if (!outcome.succeeded()) {
                say(QStringLiteral("Not saved to the library: ") + outcome.failure, true);
                Q_EMIT saveFinished(false);
                return;
            }
            const SaveDone& done = *outcome.value;
            if (done.conflict) {
                // Nothing was written; the survey on screen is as it was, to save again or as a file.
                say(QStringLiteral("Not saved to the library: ") + done.conflict->message(), true);
                Q_EMIT saveFinished(false);
                return;
            }
            // Ties the survey to the vessel as it is now stored, including one added by this save.
            // With the old revision kept, the next save would be refused as a conflict with this
            // one.
            m_origin = Origin {done.vessel.id, done.vessel.revision};
            QString text = done.alreadyRecorded
                ? QStringLiteral("This survey of %1 is in the library already.").arg(vesselTitle(done.vessel))
                : (done.added ? QStringLiteral("Saved to the library: the new vessel %1 and its survey.")
                              : QStringLiteral("Saved to the library: the survey of %1."))
                      .arg(vesselTitle(done.vessel));
            if (done.check.outside)
                text += u' ' + done.check.warning;
            // A constant outside its range is shown in the manner of a failure although the survey
            // is saved; saveFinished(true) still follows.
            say(text, done.check.outside);
            m_connection.announceChange();
            Q_EMIT saveFinished(true);
        });
}

void LibraryDesk::openFromLibrary(const QByteArray& bytes, const QString& message, const Origin& origin)
{
    // The survey is the vessel's once it replaced the one on screen, never a file opened instead
    // after the user cancelled the replace.
    disconnect(m_pendingOrigin);
    // Waits for one opening only and disconnects itself at the first signal, whichever survey that
    // brings. It is connected before openSurveyBytes, so that a signal sent from within that call
    // is not missed. A path means a file was opened instead, and m_origin stays cleared by the
    // constructor's handler.
    m_pendingOrigin = connect(&m_document, &SurveyDocument::surveyOpened, this, [this, origin](const QString& path) {
        disconnect(m_pendingOrigin);
        if (path.isEmpty())
            m_origin = origin;
    });
    // The guard may save first and replace later; an open of a file meanwhile clears the wait.
    m_document.openSurveyBytes(bytes, message);
}

void LibraryDesk::startSurveyFrom(qint64 vesselId)
{
    if (!libraryReady())
        return;
    m_connection.run<Loaded>(
        this,
        [vesselId](VesselLibrary& library) {
            // Looked up again by id because the caller's list may be older than the library; a
            // vessel deleted meanwhile ends as a failure message.
            const std::optional<LibraryVessel> vessel = library.vessel(vesselId);
            if (!vessel)
                throw OperationError(QStringLiteral("the vessel is no longer in the library."));
            return Loaded {surveyFileForVessel(*vessel),
                QStringLiteral("New survey of %1: its particulars, tables and tanks filled in.")
                    .arg(vesselTitle(*vessel)),
                {vessel->id, vessel->revision}};
        },
        [this](const LibraryOutcome<Loaded>& outcome) {
            if (!outcome.succeeded()) {
                say(QStringLiteral("No new survey: ") + outcome.failure, true);
                return;
            }
            const Loaded loaded = *outcome.value;
            openFromLibrary(loaded.bytes, loaded.message, loaded.origin);
        });
}

void LibraryDesk::openRecordedSurvey(qint64 vesselId, qint64 surveyId)
{
    if (!libraryReady())
        return;
    m_connection.run<Loaded>(
        this,
        [vesselId, surveyId](VesselLibrary& library) {
            const std::optional<LibraryVessel> vessel = library.vessel(vesselId);
            if (!vessel)
                throw OperationError(QStringLiteral("the vessel is no longer in the library."));
            // Searches only this vessel's surveys, so the id of another vessel's survey is
            // refused. The origin takes the vessel's present revision, not the one it had when the
            // survey was recorded.
            for (const LibrarySurvey& survey : library.surveys(vesselId)) {
                if (survey.id == surveyId) {
                    return Loaded {survey.file,
                        QStringLiteral("Opened the survey of %1 of %2.")
                            .arg(survey.date.toString(Qt::ISODate), vesselTitle(*vessel)),
                        {vessel->id, vessel->revision}};
                }
            }
            throw OperationError(QStringLiteral("the survey is no longer in the library."));
        },
        [this](const LibraryOutcome<Loaded>& outcome) {
            if (!outcome.succeeded()) {
                say(QStringLiteral("Survey open failed: ") + outcome.failure, true);
                return;
            }
            const Loaded loaded = *outcome.value;
            openFromLibrary(loaded.bytes, loaded.message, loaded.origin);
        });
}

void LibraryDesk::exportVessel(qint64 vesselId, const QString& path)
{
    if (!libraryReady())
        return;
    m_connection.run<QString>(
        this,
        [vesselId, path](VesselLibrary& library) {
            const std::optional<LibraryVessel> vessel = library.vessel(vesselId);
            if (!vessel)
                throw OperationError(QStringLiteral("the vessel is no longer in the library."));
            // The survey file format with the vessel's members: it opens as a survey as well.
            const QString failure = writeSurveyFile(path, surveyFileForVessel(*vessel));
            // writeSurveyFile returns its failure as text, empty on success. Throwing it brings it
            // to the same failure branch as a missing vessel.
            if (!failure.isEmpty())
                throw OperationError(failure);
            return vesselTitle(*vessel);
        },
        [this, path](const LibraryOutcome<QString>& outcome) {
            if (!outcome.succeeded())
                say(QStringLiteral("Vessel export failed: ") + outcome.failure, true);
            else
                say(QStringLiteral("Exported %1 to %2.").arg(*outcome.value, QDir::toNativeSeparators(path)), false);
        });
}

void LibraryDesk::importVessel(const QString& path)
{
    if (!libraryReady()) {
        Q_EMIT importFinished(false);
        return;
    }
    m_connection.run<QString>(
        this,
        [path](VesselLibrary& library) {
            (void)readSurveyFile(path); // the survey file's own refusals: not a file, too large, not a survey
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw OperationError(QStringLiteral("%1 could not be read.").arg(QDir::toNativeSeparators(path)));
            // The limit keeps the read bounded even if the file grew since the check above; the
            // one extra byte tells a file over the limit from one exactly at it.
            const QByteArray bytes = file.read(maxSurveyFileBytes + 1);
            // The content is parsed twice: this form keeps the members in the file's order for
            // vesselMembersOf, while the model filled below gives the name, number and call sign.
            const nlohmann::ordered_json json = nlohmann::ordered_json::parse(bytes.toStdString());
            SurveyModel state;
            applySurveyFile(state, parseSurveyFile(bytes));
            const SurveySnapshot snapshot = state.snapshot();
            LibraryVessel vessel;
            // The first name that is not blank wins. With finalVessel holding only spaces and
            // vesselName "Aurora", the vessel is Aurora and the last two are not asked.
            for (Particular particular :
                {Particular::finalVessel, Particular::vesselName, Particular::vessel, Particular::initialVessel}) {
                if (vessel.name.isEmpty())
                    vessel.name = snapshot.particular(particular).trimmed();
            }
            if (vessel.name.isEmpty())
                throw OperationError(QStringLiteral("the file names no vessel."));
            // A blank number is accepted and leaves the vessel without one, but a number that
            // fails its check refuses the whole import. The checked form is stored, not the text
            // as typed.
            if (const QString imo = snapshot.particular(Particular::imoNumber); !imo.trimmed().isEmpty()) {
                const ImoCheck check = checkImoNumber(imo);
                if (!check.valid())
                    throw OperationError(check.failure);
                vessel.imoNumber = check.number;
            }
            vessel.callSign = snapshot.particular(Particular::callSign).trimmed();
            vessel.members = vesselMembersOf(json);
            // Import only adds vessels. This comes before saveVessel, so a file of a known vessel
            // changes nothing in the library.
            if (const std::optional<LibraryVessel> known = matchingVessel(library, vessel)) {
                throw OperationError(
                    QStringLiteral("the library has %1 already; it is kept as it is.").arg(vesselTitle(*known)));
            }
            const VesselSave saved = library.saveVessel(vessel);
            return vesselTitle(saved.stored);
        },
        [this](const LibraryOutcome<QString>& outcome) {
            if (!outcome.succeeded()) {
                say(QStringLiteral("Vessel import failed: ") + outcome.failure, true);
                Q_EMIT importFinished(false);
                return;
            }
            say(QStringLiteral("Imported the vessel %1.").arg(*outcome.value), false);
            m_connection.announceChange();
            Q_EMIT importFinished(true);
        });
}

// Fills in the light survey as soon as the operation is known, even when the constant cannot be
// given yet. The check is left at its default for the caller.
ShownConstant shownConstant(const SurveyModel& model)
{
    ShownConstant shown;
    const std::optional<SurveyOperation> operation = operationFromKey(model.text(Particular::operation).trimmed());
    if (!operation)
        return shown;
    // The light survey is the one without the cargo: before a loading, after a discharge.
    const Survey light = *operation == SurveyOperation::loading ? Survey::initial : Survey::final;
    shown.lightSurvey = light;
    const std::optional<double> lightship = parseDecimal(model.text(Particular::lightship));
    // A net displacement of 5230 t and a lightship of 5100 t give a constant of 130 t. An outdated
    // survey or an unreadable lightship gives none rather than a wrong figure.
    if (model.isCurrent(light) && lightship && std::isfinite(*lightship))
        shown.constant = model.results(light).netDisplacement - *lightship;
    return shown;
}

} // namespace keltora
