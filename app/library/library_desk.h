#pragma once

#include "common/survey_roles.h"
#include "library/constant_check.h"
#include "library/library_connection.h"

#include <QObject>
#include <QString>

#include <optional>

namespace keltora {

class SurveyDocument;
class SurveyModel;

// The vessel library at the desk: "Save to library" of the survey on screen, a survey started
// from a vessel, an earlier survey opened, a vessel sent to a file and taken from one. Messages
// go to the foot of the window; a survey replaced goes through the document's replace guard.
class LibraryDesk : public QObject
{
    Q_OBJECT
public:
    LibraryDesk(SurveyDocument& document, LibraryConnection& connection, QObject* parent = nullptr);

    LibraryConnection& connection() const { return m_connection; }
    SurveyDocument& document() const { return m_document; }

    // Records the vessel and the calculated survey; refused with a plain message while either
    // survey is not calculated for the inputs on screen.
    void saveToLibrary();
    // Replaces the survey with one started from the vessel (its particulars, table and tanks, the
    // readings empty), or with an earlier survey of it.
    void startSurveyFrom(qint64 vesselId);
    void openRecordedSurvey(qint64 vesselId, qint64 surveyId);
    // One vessel as a survey file with its members, and such a file taken into the library.
    void exportVessel(qint64 vesselId, const QString& path);
    void importVessel(const QString& path);

    // The vessel the survey on screen was started from or opened from, and its revision then: a
    // save of the vessel's part is refused when someone saved the vessel since.
    struct Origin
    {
        qint64 vesselId = 0;
        qint64 revision = 0;
    };
    const std::optional<Origin>& origin() const { return m_origin; }

Q_SIGNALS:
    // A save or an import finished (the message has been said).
    void saveFinished(bool saved);
    void importFinished(bool imported);

private:
    void say(const QString& text, bool failure);
    void openFromLibrary(const QByteArray& bytes, const QString& message, const Origin& origin);
    bool libraryReady();

    SurveyDocument& m_document;
    LibraryConnection& m_connection;
    std::optional<Origin> m_origin;
    QMetaObject::Connection m_pendingOrigin;
};

// What the light survey on screen says of the vessel's constant: the constant, and its check
// against the earlier surveys once they are known.
struct ShownConstant
{
    std::optional<double> constant; // none until the light survey is calculated and the lightship known
    std::optional<Survey> lightSurvey; // the initial one of a loading, the final one of a discharge
    ConstantCheck check;
};

// The constant of the survey on screen: nothing without an operation; the light survey's net
// displacement less the lightship once that survey is calculated for the inputs on screen.
ShownConstant shownConstant(const SurveyModel& model);

} // namespace keltora
