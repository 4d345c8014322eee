#pragma once

#include <QWidget>

#include <vector>

class QDoubleSpinBox;

namespace keltora {

class SurveyModel;

// The uncertainties the cargo's budget is built from, each in a box of its own: the density's
// hydrometer and sampling, the keel, the mark offsets, the typed deductibles, the tanks and
// the hydrostatic table's stated tolerance. A change goes into the model at once.
class UncertaintySettingsEditor : public QWidget
{
    Q_OBJECT
public:
    explicit UncertaintySettingsEditor(SurveyModel& model, QWidget* parent = nullptr);

    QDoubleSpinBox* box(const char* objectName) const;

private:
    void showModel();
    void store();

    SurveyModel& m_model;
    std::vector<QDoubleSpinBox*> m_boxes; // in the order of the editor's fields
    bool m_showing = false;
};

} // namespace keltora
