#pragma once

#include "tanks/ui/tank_worksheet_preview.h"
#include "workspace/survey_inputs.h"

#include <QAbstractTableModel>

#include <vector>

namespace keltora {

class SurveyModel;

// One survey's deductibles worksheet as a table: a row for every tank of the vessel, with its
// reading and density as typed (both editable) and the volume and weight they give. Editing a
// row writes the survey's tank lines: a tank has a line while its reading or its density is
// not blank. refresh() works the lines out again from the state.
class TankLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { tankColumn, kindColumn, readByColumn, readingColumn, volumeColumn, densityColumn, weightColumn };
    static constexpr int columnTotal = 7;

    TankLinesModel(SurveyModel& state, Survey survey, QObject* parent = nullptr);

    Survey survey() const { return m_survey; }
    const TankWorksheetPreview& preview() const { return m_preview; }
    // The row of a tank, or -1.
    int rowOf(const QString& tank) const;
    // Works the lines out again; a row's figures change in place, a new list of tanks resets the table.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The lines were worked out again.
    void refreshed();

private:
    struct RowKey
    {
        QString name;
        TankKind kind;
        TankReadingType readingType;
        bool operator==(const RowKey&) const = default;
    };
    std::vector<RowKey> rowKeys() const;
    QString displayText(int row, int column) const;
    // The survey's water density as typed, shown in a ballast row whose density is blank.
    QString waterDensityText() const;

    SurveyModel& m_state;
    Survey m_survey;
    std::vector<RowKey> m_rows;
    TankWorksheetPreview m_preview;
};

// A figure of the worksheet with three decimals, or "—" while it cannot be worked out.
QString worksheetFigure(const std::optional<double>& value);

} // namespace keltora
