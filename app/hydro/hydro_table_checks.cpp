#include "hydro_table_checks.h"

#include "common/decimal_parse.h"
#include "common/text_field.h"

#include <algorithm>

namespace keltora {

HydroTableChecks::HydroTableChecks(HydroTable* table, TextField* lbp, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_lbpField(lbp)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &HydroTableChecks::recompute);
    if (table) {
        connect(table, &HydroTable::cellChanged, &m_pending, qOverload<>(&QTimer::start));
        connect(table, &HydroTable::cellsReplaced, &m_pending, qOverload<>(&QTimer::start));
    }
    if (lbp)
        connect(lbp, &TextField::changed, &m_pending, qOverload<>(&QTimer::start));
    recompute();
}

void HydroTableChecks::setTable(HydroTable* table)
{
    if (table == m_table)
        return;
    if (m_table)
        disconnect(m_table, nullptr, &m_pending, nullptr);
    m_table = table;
    if (table) {
        connect(table, &HydroTable::cellChanged, &m_pending, qOverload<>(&QTimer::start));
        connect(table, &HydroTable::cellsReplaced, &m_pending, qOverload<>(&QTimer::start));
    }
    recompute();
}

void HydroTableChecks::recompute()
{
    m_pending.stop();
    m_rows.clear();
    m_checks.clear();
    m_lbp = m_lbpField ? parseFiniteDecimal(m_lbpField->text().trimmed()).value_or(0.0) : 0.0;
    if (m_table) {
        for (int row = 0; row < hydroRowCount; ++row) {
            HydroCheckRow values {row + 1, {}};
            for (HydroField field : allHydroFields) {
                if (const std::optional<double> v
                    = parseFiniteDecimal(m_table->cell(hydroTableColumn(field), row).trimmed()))
                    values.values[field] = *v;
            }
            if (!values.values.empty())
                m_rows.push_back(std::move(values));
        }
        m_checks = checkHydroRows(m_rows, m_lbp);
    }
    Q_EMIT checksChanged();
}

QStringList HydroTableChecks::messagesFor(int row) const
{
    QStringList messages;
    for (const HydroCheck& check : m_checks) {
        if (check.row == row + 1 && !messages.contains(check.message))
            messages.append(check.message);
    }
    return messages;
}

bool HydroTableChecks::flagged(int row) const
{
    return std::any_of(m_checks.begin(), m_checks.end(), [row](const HydroCheck& c) { return c.row == row + 1; });
}

bool HydroTableChecks::flagged(int row, HydroField field) const
{
    return std::any_of(m_checks.begin(), m_checks.end(),
        [row, field](const HydroCheck& c) { return c.row == row + 1 && c.column == field; });
}

} // namespace keltora
