#include "hydro_trim_bar.h"

#include "common/decimal_parse.h"
#include "common/number_format.h"
#include "common/ui/icon_painter.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "hydro/ui/hydro_table_history.h"
#include "workspace/survey_document.h"
#include "workspace/survey_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace keltora {

namespace {

// "−1.50 m", "0.00 m (even keel)", "1.50 m by the stern".
QString trimEntry(double trim)
{
    const QString magnitude = formatFixed(std::fabs(trim), 2) + QStringLiteral(" m");
    if (trim == 0.0)
        return magnitude + QStringLiteral(" (even keel)");
    return (trim < 0.0 ? QStringLiteral("\u2212") : QString()) + magnitude
        + (trim < 0.0 ? QStringLiteral(" by the head") : QStringLiteral(" by the stern"));
}

} // namespace

HydroTrimBar::HydroTrimBar(SurveyDocument& document, HydroTableHistory& history, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_history(history)
    , m_state(document.model())
    , m_chooser(new QComboBox(this))
    , m_newTrim(new QLineEdit(this))
    , m_add(kit::outlinedButton(scaledIcon(Icon::plus, theme::aqua), QStringLiteral("Add trim table"), this))
    , m_remove(kit::outlinedButton(QIcon(), QStringLiteral("Remove trim table"), this))
    , m_reverse(kit::outlinedButton(QIcon(), QStringLiteral("Reverse trim signs"), this))
    , m_convention(kit::mutedLabel(QString(), 13, this))
    , m_shown(m_state.table())
{
    setObjectName(QStringLiteral("hydroTrimBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = kit::label(QStringLiteral("Trim"), theme::font(13, true), theme::mutedText, this);
    m_chooser->setObjectName(QStringLiteral("trimChooser"));
    m_chooser->setAccessibleName(QStringLiteral("Trim of the table shown"));
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The screen's own drop-down look: light text on the dark fill, as enabled as it reads.
    kit::setStyleProperty(m_chooser, "role", QStringLiteral("dropDown"));
    title->setObjectName(QStringLiteral("trimCaption"));
    title->setBuddy(m_chooser);
    m_newTrim->setObjectName(QStringLiteral("newTrim"));
    m_newTrim->setAccessibleName(QStringLiteral("Trim of a new table (m, positive by the stern)"));
    m_newTrim->setPlaceholderText(QStringLiteral("Trim (m)"));
    m_newTrim->setMaximumWidth(90);
    kit::setStyleProperty(m_newTrim, "role", QStringLiteral("field"));
    m_add->setObjectName(QStringLiteral("addTrimTable"));
    m_add->setAccessibleName(QStringLiteral("Add trim table"));
    m_remove->setObjectName(QStringLiteral("removeTrimTable"));
    m_remove->setAccessibleName(QStringLiteral("Remove trim table"));
    m_reverse->setObjectName(QStringLiteral("reverseTrimSigns"));
    m_reverse->setAccessibleName(QStringLiteral("Reverse trim signs"));
    m_convention->setObjectName(QStringLiteral("trimConvention"));
    row->addWidget(title);
    row->addWidget(m_chooser);
    // The convention gives way first when the screen is narrow; its whole text is its tooltip.
    m_convention->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_convention->setMinimumWidth(40);
    row->addWidget(m_convention, 1);
    row->addWidget(m_reverse);
    row->addWidget(m_remove);
    row->addWidget(m_newTrim);
    row->addWidget(m_add);

    connect(m_chooser, &QComboBox::currentIndexChanged, this, &HydroTrimBar::choose);
    connect(m_add, &QPushButton::clicked, this, &HydroTrimBar::addTyped);
    connect(m_newTrim, &QLineEdit::returnPressed, this, &HydroTrimBar::addTyped);
    connect(m_remove, &QPushButton::clicked, this, [this]() {
        if (m_shownTrim != 0.0)
            m_history.removeTrimTable(m_shownTrim);
    });
    connect(m_reverse, &QPushButton::clicked, this, [this]() {
        const double shown = m_shownTrim;
        m_state.reverseTrimSigns();
        showTrim(shown == 0.0 ? 0.0 : -shown);
    });
    connect(&m_state, &SurveyModel::changed, this, [this](SurveyChanges what) {
        if (what & SurveyChange::trims)
            rebuild();
    });
    rebuild();
}

bool HydroTrimBar::showTrim(double trim)
{
    const auto& tables = m_state.trimTables();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].trim == trim) {
            m_chooser->setCurrentIndex(static_cast<int>(i));
            choose(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void HydroTrimBar::rebuild()
{
    const auto& tables = m_state.trimTables();
    {
        const QSignalBlocker blocker(m_chooser);
        m_chooser->clear();
        if (tables.empty())
            m_chooser->addItem(QStringLiteral("Even keel (one table)"));
        for (const SurveyModel::TrimTable& entry : tables)
            m_chooser->addItem(trimEntry(entry.trim));
    }
    m_chooser->setEnabled(tables.size() > 1);
    // Only a set has signs to turn round and tables to remove.
    m_reverse->setVisible(!tables.empty());
    m_remove->setVisible(!tables.empty());
    m_convention->setText(tables.empty() ? QStringLiteral("One even-keel table: the trim corrections apply.")
                                         : QStringLiteral("%1 tables, positive by the stern").arg(tables.size()));
    const QString explained = tables.empty()
        ? m_convention->text()
        : QStringLiteral("%1 tables, read at the vessel\u2019s own trim without trim corrections. Trims are "
                         "positive by the stern.")
              .arg(tables.size());
    m_convention->setToolTip(explained);
    m_convention->setAccessibleName(explained);
    m_chooser->setToolTip(explained);
    // The trim shown stays when the set still has it; otherwise the even-keel table is shown.
    int index = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].trim == m_shownTrim)
            index = static_cast<int>(i);
        else if (tables[i].trim == 0.0 && tables[static_cast<std::size_t>(index)].trim != m_shownTrim)
            index = static_cast<int>(i);
    }
    {
        const QSignalBlocker blocker(m_chooser);
        m_chooser->setCurrentIndex(index);
    }
    choose(index);
}

void HydroTrimBar::choose(int index)
{
    const auto& tables = m_state.trimTables();
    HydroTable* table = m_state.table();
    double trim = 0.0;
    if (index >= 0 && static_cast<std::size_t>(index) < tables.size()) {
        table = tables[static_cast<std::size_t>(index)].table;
        trim = tables[static_cast<std::size_t>(index)].trim;
    }
    m_shownTrim = trim;
    m_remove->setEnabled(!tables.empty() && trim != 0.0);
    if (table != m_shown) {
        m_shown = table;
        Q_EMIT tableChosen(table);
    }
}

void HydroTrimBar::addTyped()
{
    const std::optional<double> trim = parseFiniteDecimal(m_newTrim->text());
    if (!trim) {
        m_document.showMessage({QStringLiteral("Enter the trim of the new table in metres, positive by the stern."),
            MessageKind::failure, {}});
        return;
    }
    if (!m_state.addTrimTable(*trim)) {
        m_document.showMessage({QStringLiteral("The set already has a table for trim %1 m.").arg(formatFixed(*trim, 2)),
            MessageKind::failure, {}});
        return;
    }
    m_newTrim->clear();
    showTrim(*trim == 0.0 ? 0.0 : *trim);
}

} // namespace keltora
