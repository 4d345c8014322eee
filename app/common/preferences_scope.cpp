#include "preferences_scope.h"

#include <QCoreApplication>

namespace keltora {

void setPreferencesScope()
{
#ifdef Q_OS_WIN
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Keltora"));
#endif
}

} // namespace keltora
