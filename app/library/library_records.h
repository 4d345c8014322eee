#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace keltora {

// Whether cargo went on board or ashore between the two surveys.
enum class SurveyOperation { loading, discharging };

// "loading" / "discharging", and back (nothing for any other text).
QString operationKey(SurveyOperation operation);
std::optional<SurveyOperation> operationFromKey(QStringView key);

// One vessel as the library keeps it.
struct LibraryVessel
{
    qint64 id = 0; // 0 until it is stored
    QString name;
    QString imoNumber; // seven digits with a valid check digit, or empty when not known
    QString callSign;
    // The vessel's part of a survey file, as a compact JSON object of the survey file's own
    // members: the names, the particulars, the mark offsets, the keel, the hydrostatic table or
    // the trimmed set, the tanks and their tables (see vesselMembersOf).
    QByteArray members;
    QString modelFileName; // the 3D model's file name, empty when the vessel has none
    QByteArray modelFile; // the model file itself
    // Raised by every save; a save of an older revision is refused.
    qint64 revision = 0;
    QString editedBy;
    QDateTime editedAt; // UTC
};

// One survey recorded whole, with what the vessel's history needs of it.
struct LibrarySurvey
{
    qint64 id = 0;
    qint64 vesselId = 0;
    QDate date;
    QString port;
    QString voyage;
    SurveyOperation operation = SurveyOperation::loading;
    QByteArray initialFigures; // a JSON object of every figure of the survey, as calculate --json gives it
    QByteArray finalFigures;
    double cargo = 0.0; // t, loaded (positive) or discharged (negative)
    std::optional<double> constant; // t; none when the vessel's lightship is not known
    QByteArray file; // the survey file's bytes
    QString recordedBy;
    QDateTime recordedAt; // UTC
};

// A line of the list of vessels.
struct VesselSummary
{
    qint64 id = 0;
    QString name;
    QString imoNumber;
    int surveys = 0;
    std::optional<double> lastConstant; // of the latest survey that gives one
    std::optional<QDate> lastSurvey;
};

} // namespace keltora
