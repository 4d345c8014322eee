#pragma once

#include "tanks/tank_table.h"

#include <QHash>
#include <QString>

#include <vector>

namespace keltora {

// The tanks of a list by their trimmed names, made once for a calculation: each worksheet line
// then finds its tank by one lookup instead of trimming every tank's name. The list must outlive
// the index; of two tanks of one name (a list the job refuses) the first is found, as findTank does.
class TankIndex
{
public:
    explicit TankIndex(const std::vector<Tank>& tanks);

    // The tank of a name (trimmed), or null.
    const Tank* find(const QString& name) const;

private:
    QHash<QString, const Tank*> m_tanks;
};

} // namespace keltora
