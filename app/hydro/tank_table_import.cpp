#include "tank_table_import.h"

#include "common/errors.h"

namespace keltora {

TankTableImport importTankTables(const QByteArray&)
{
    // Filled in by the workbook reading of tank tables; until then every workbook is refused.
    throw FormatError(QStringLiteral("Tank tables cannot be imported yet."));
}

} // namespace keltora
