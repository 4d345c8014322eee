#pragma once

#include "calculation/survey_calculation.h"
#include "calculation/uncertainty_stages.h"
#include "common/survey_roles.h"
#include "workspace/stage_uncertainty_worker.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace keltora {

class FloatingLabelField;
class SurveyDocument;
class SurveyModel;

// The intermediate surveys of a loading in stages on the Draft Survey tab, one card each, in
// order: its name and time of reading, its reading condition, the six readings, the mark
// offsets, keel thickness, density and deductibles (those its tank lines give shown as computed
// from tanks), its figures with their uncertainty, and buttons to calculate, move, collapse and
// remove it; under them "Add intermediate survey". The fields are the form's own floating-label
// inputs; every one names its stage first ("After hold 3 FWD Port (m)"). It follows the model's
// one change signal and writes every edit back to the model.
class StageCards : public QWidget
{
    Q_OBJECT
public:
    explicit StageCards(SurveyDocument& document, QWidget* parent = nullptr);

    // Asked before a stage that holds readings is removed; the default asks in a message box.
    using RemoveQuestion = std::function<bool(QWidget* parent, const QString& stageName)>;
    void setRemoveQuestion(RemoveQuestion question) { m_removeQuestion = std::move(question); }

    // The card of a stage, by its position (for the tests and the screenshots).
    QWidget* card(int stage) const;
    QPushButton* addButton() const { return m_add; }

private:
    struct Card
    {
        int id = 0;
        QWidget* frame = nullptr;
        QWidget* body = nullptr;
        QToolButton* collapse = nullptr;
        FloatingLabelField* name = nullptr;
        FloatingLabelField* time = nullptr;
        QComboBox* condition = nullptr;
        std::vector<std::pair<SurveyRole, FloatingLabelField*>> inputs;
        QLabel* status = nullptr;
        QLabel* interval = nullptr; // the uncertainty of its figures
        std::vector<QWidget*> named; // the widgets whose accessible names lead with the stage's name
        std::vector<QString> baseNames;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
    };

    void sync();
    void rebuild();
    Card buildCard(int stage);
    void refreshCard(Card& card, int stage, const SurveySnapshot& snapshot);
    // Calculates the stage and says how it went; a trim outside the trimmed tables offers the
    // even-keel method, as the survey cards do.
    void calculateStage(int id, TrimBeyondTables beyondTrims);
    void removeStage(int id);
    int indexOf(int id) const;

    SurveyDocument& m_document;
    SurveyModel& m_model;
    QVBoxLayout* m_cardsLayout = nullptr;
    QPushButton* m_add = nullptr;
    std::vector<Card> m_cards;
    std::vector<int> m_collapsed; // ids of the collapsed stages
    RemoveQuestion m_removeQuestion;
    StageUncertaintyWorker m_intervals;
};

} // namespace keltora
