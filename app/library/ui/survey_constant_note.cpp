/*
 * Keeps a small label on one survey's card in step with the document's model and the vessel
 * library. Model changes and library signals lead to refresh, which takes the constant from the
 * model, shows it at once and then asks the library how it compares with the vessel's earlier
 * constants. The answer comes back through a callback that fills in the usual range and the
 * warning, and display puts either state on screen. A request counter ties each answer to the
 * refresh that asked for it, so an outdated answer is dropped.
 */
#include "survey_constant_note.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "library/imo_number.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace keltora {

SurveyConstantNote::SurveyConstantNote(LibraryDesk& desk, Survey survey, QWidget* parent)
    : QFrame(parent)
    , m_desk(desk)
    , m_survey(survey)
    , m_constant(kit::label(QString(), theme::font(15, true), theme::text, this))
    , m_warning(kit::wrappedLabel(QString(), theme::amber, 13, this))
{
    setObjectName(QStringLiteral("surveyConstantNote"));
    setAccessibleName(surveyTitle(survey) + QStringLiteral(" constant"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    m_constant->setObjectName(QStringLiteral("surveyConstant"));
    m_constant->setTextFormat(Qt::PlainText);
    m_warning->setObjectName(QStringLiteral("constantWarning"));
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->hide();
    layout->addWidget(m_constant);
    layout->addWidget(m_warning);
    hide();

    SurveyModel& model = desk.document().model();
    connect(&model, &SurveyModel::changed, this, [this](SurveyChanges what) {
        // Results carry the constant, while the particulars read by refresh (IMO number, names,
        // lightship) decide which history it is compared with, so a change of inputs matters as
        // much as new results.
        if (what & (SurveyChanges(SurveyChange::results) | SurveyChange::inputs | SurveyChange::rebuild))
            refresh();
    });
    connect(&desk.connection(), &LibraryConnection::changed, this, &SurveyConstantNote::refresh);
    connect(&desk.connection(), &LibraryConnection::opened, this, &SurveyConstantNote::refresh);
    refresh();
}

void SurveyConstantNote::refresh()
{
    ShownConstant shown = shownConstant(m_desk.document().model());
    // Counted up before the early returns, so that hiding the note or losing the library also
    // makes an answer still under way outdated.
    const int request = ++m_request;
    if (shown.lightSurvey != m_survey || !shown.constant) {
        display(shown);
        return;
    }
    // The constant appears without its range while the history is read; the callback displays it a
    // second time with the check filled in.
    display(shown);
    if (!m_desk.connection().isOpen()) {
        Q_EMIT historyChecked();
        return;
    }
    // The vessel by the survey's IMO number or name, or the one the survey was started from.
    const SurveyModel& model = m_desk.document().model();
    QString imo = checkImoNumber(model.text(Particular::imoNumber)).number;
    QString name = model.text(Particular::finalVessel).trimmed();
    if (name.isEmpty())
        name = model.text(Particular::vesselName).trimmed();
    const std::optional<qint64> origin
        = m_desk.origin() ? std::optional<qint64>(m_desk.origin()->vesselId) : std::nullopt;
    const double constant = *shown.constant;
    const std::optional<double> lightship = parseDecimal(model.text(Particular::lightship));
    // The job gets copies of the values and touches neither the widget nor the model; what it
    // needs from them must be read before this call.
    m_desk.connection().run<ConstantCheck>(
        this,
        [imo, name, origin, constant, lightship](VesselLibrary& library) {
            std::optional<LibraryVessel> vessel;
            // The vessel the survey was started from comes first, then the IMO number, then the
            // name; each later step runs only if the earlier ones found nothing. With no match an
            // empty check is returned and the note shows the bare constant.
            if (origin)
                vessel = library.vessel(*origin);
            if (!vessel && !imo.isEmpty())
                vessel = library.findVessel(imo);
            if (!vessel && !name.isEmpty())
                vessel = library.findVessel(name);
            if (!vessel)
                return ConstantCheck {};
            return checkConstant(
                // Earlier days only: this survey, once saved to the library, is no history of its own.
                constant, library.constantsBefore(vessel->id, QDate::currentDate().addDays(-1)),
                lightship.value_or(NAN));
        },
        [this, request, shown](LibraryOutcome<ConstantCheck> outcome) mutable {
            if (request != m_request)
                return; // the survey changed again meanwhile
            // After a failed read the check stays as it was, so the constant remains visible, and
            // historyChecked is still emitted below.
            if (outcome.succeeded())
                shown.check = *outcome.value;
            display(shown);
            Q_EMIT historyChecked();
        });
}

void SurveyConstantNote::display(const ShownConstant& shown)
{
    // Stored even when the note is about to hide, so shown() reflects the latest state.
    m_shown = shown;
    const bool mine = shown.lightSurvey == m_survey && shown.constant;
    setVisible(mine);
    if (!mine) {
        m_warning->hide();
        return;
    }
    QString text = QStringLiteral("Constant %1 t").arg(formatFixed(*shown.constant, 1));
    // With a constant of 212.3 and a spread from 180 to 230 the label reads "Constant 212.3 t
    // (usual 180.0–230.0 t)".
    if (shown.check.spread) {
        text += QStringLiteral("  (usual %1\u2013%2 t)")
                    .arg(formatFixed(shown.check.spread->low(), 1), formatFixed(shown.check.spread->high(), 1));
    }
    m_constant->setText(text);
    m_constant->setAccessibleName(text);
    m_warning->setText(shown.check.warning);
    m_warning->setAccessibleName(shown.check.warning);
    m_warning->setVisible(shown.check.outside);
}

} // namespace keltora
