/*
 * Builds one spin box per row of a constant table and keeps the boxes and the model's uncertainty
 * settings in step. An edit runs store, which writes all boxes to the model; a change of the
 * settings or a replaced survey runs showModel, which fills all boxes from it. m_showing keeps the
 * second path from setting off the first. Both pair boxes with table rows by index.
 */
#include "uncertainty_settings_editor.h"

#include "calculation/uncertainty_settings.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "workspace/survey_model.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

namespace keltora {

namespace {

struct SettingField
{
    const char* objectName;
    const char* label;
    const char* suffix;
    double maximum;
    int decimals;
    double step;
    double UncertaintySettings::*member; // nullptr: the table's tolerance
};

// The suffix is only shown, so 0.5 in a % box is stored as 0.5 and not as 0.005. A step must fit
// the decimals, as the box rounds to them: 0.0001 needs 4.
constexpr SettingField fields[] = {
    {"hydrometerUncertainty", "Hydrometer", " t/m³", 0.01, 4, 0.0001, &UncertaintySettings::hydrometer},
    {"densitySamplingUncertainty", "Density sampling", " t/m³", 0.01, 4, 0.0001, &UncertaintySettings::densitySampling},
    {"keelThicknessUncertainty", "Keel thickness", " m", 0.05, 3, 0.001, &UncertaintySettings::keelThickness},
    {"markOffsetUncertainty", "Mark offsets", " m", 1.0, 3, 0.01, &UncertaintySettings::markOffset},
    {"typedDeductibleUncertainty", "Typed deductibles", " %", 20.0, 1, 0.1,
        &UncertaintySettings::typedDeductiblePercent},
    {"soundingUncertainty", "Tank soundings", " m", 0.2, 3, 0.001, &UncertaintySettings::sounding},
    {"tankTableUncertainty", "Tank tables", " %", 10.0, 1, 0.1, &UncertaintySettings::tankTablePercent},
    {"tableToleranceUncertainty", "Hydrostatic table tolerance", " t", 1000.0, 1, 1.0, nullptr},
};

} // namespace

UncertaintySettingsEditor::UncertaintySettingsEditor(SurveyModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("uncertaintySettingsEditor"));
    // Caption and box side by side, two pairs a row.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    int at = 0;
    for (const SettingField& field : fields) {
        auto* pair = new QWidget(this);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The Information page's own colours: light captions on its dark cards.
        QLabel* caption = kit::label(QString::fromUtf8(field.label), theme::font(13, true), theme::mutedText, pair);
        auto* box = new QDoubleSpinBox(pair);
        box->setObjectName(QLatin1String(field.objectName));
        box->setAccessibleName(QString::fromUtf8(field.label) + QStringLiteral(" standard uncertainty"));
        box->setDecimals(field.decimals);
        box->setRange(0.0, field.maximum);
        box->setSingleStep(field.step);
        box->setSuffix(QString::fromUtf8(field.suffix));
        // valueChanged then waits for Enter, a step or the loss of focus, so typing 15 does not
        // store 1 on the way.
        box->setKeyboardTracking(false);
        // The page's fields' look, not the system's light box.
        kit::setStyleProperty(box, "role", QStringLiteral("field"));
        // The minimum, 0, stands for no stated tolerance, and a spin box shows its special text in
        // place of its minimum.
        if (!field.member) {
            box->setAccessibleName(QStringLiteral("Hydrostatic table stated tolerance"));
            box->setSpecialValueText(QStringLiteral("Last printed digit"));
        }
        caption->setBuddy(box);
        row->addWidget(caption);
        row->addWidget(box);
        // The fifth field has at = 4 and so lands in row 2, column 0.
        grid->addWidget(pair, at / 2, at % 2, Qt::AlignLeft);
        ++at;
        m_boxes.push_back(box);
        connect(box, &QDoubleSpinBox::valueChanged, this, &UncertaintySettingsEditor::store);
    }
    showModel();
    connect(&m_model, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & (SurveyChanges(SurveyChange::uncertainty) | SurveyChange::replaced))
            showModel();
    });
}

QDoubleSpinBox* UncertaintySettingsEditor::box(const char* objectName) const
{
    return findChild<QDoubleSpinBox*>(QLatin1String(objectName));
}

void UncertaintySettingsEditor::showModel()
{
    // setValue emits valueChanged, which runs store. Without the flag the first box filled would
    // write the old contents of the boxes still to come into the model.
    m_showing = true;
    const UncertaintySettings& settings = m_model.uncertaintySettings();
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const SettingField& field = fields[i];
        m_boxes[i]->setValue(field.member ? settings.*field.member : settings.tableTolerance.value_or(0.0));
    }
    m_showing = false;
}

void UncertaintySettingsEditor::store()
{
    if (m_showing)
        return;
    // Starts from the model's settings, so anything without a box here keeps its value.
    UncertaintySettings settings = m_model.uncertaintySettings();
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const SettingField& field = fields[i];
        // For the tolerance, 0 becomes no value and 2.5 stays 2.5; showModel turns no value back
        // into 0.
        const double value = m_boxes[i]->value();
        if (field.member)
            settings.*field.member = value;
        else
            settings.tableTolerance = value > 0.0 ? std::optional<double>(value) : std::nullopt;
    }
    m_model.setUncertaintySettings(settings);
}

} // namespace keltora
