/*
 * Maps trimmed names to pointers into the caller's vector, so adding or removing tanks there can
 * leave the index with dangling pointers.
 */
#include "tank_index.h"

namespace keltora {

TankIndex::TankIndex(const std::vector<Tank>& tanks)
{
    m_tanks.reserve(static_cast<qsizetype>(tanks.size()));
    for (const Tank& tank : tanks) {
        QString name = tank.name.trimmed();
        if (!m_tanks.contains(name))
            m_tanks.insert(std::move(name), &tank);
    }
}

const Tank* TankIndex::find(const QString& name) const
{
    return m_tanks.value(name.trimmed(), nullptr);
}

} // namespace keltora
