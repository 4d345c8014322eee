#include "imo_number.h"

namespace keltora {

int imoCheckDigit(QStringView sixDigits)
{
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += sixDigits[i].digitValue() * (7 - i);
    return sum % 10;
}

ImoCheck checkImoNumber(QStringView text)
{
    QStringView digits = text.trimmed();
    if (digits.startsWith(QLatin1String("IMO"), Qt::CaseInsensitive))
        digits = digits.mid(3).trimmed();
    const QString shown = text.trimmed().toString();
    if (digits.size() != 7) {
        return {{}, QStringLiteral("The IMO number \u201C%1\u201D does not have seven digits.").arg(shown)};
    }
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {{}, QStringLiteral("The IMO number \u201C%1\u201D does not have seven digits.").arg(shown)};
    }
    const int expected = imoCheckDigit(digits.first(6));
    if (digits[6].digitValue() != expected) {
        return {{},
            QStringLiteral("The IMO number \u201C%1\u201D is not valid: its check digit would be %2, not %3.")
                .arg(shown)
                .arg(expected)
                .arg(digits[6])};
    }
    return {digits.toString(), {}};
}

} // namespace keltora
