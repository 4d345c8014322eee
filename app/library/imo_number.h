#pragma once

#include <QString>
#include <QStringView>

namespace keltora {

// An IMO ship identification number: seven digits whose last is the check digit, the sum of the
// first six weighted 7, 6, 5, 4, 3 and 2, modulo 10. "IMO 9074729" and "9074729" give the same
// number; spaces around it are ignored.
struct ImoCheck
{
    QString number; // the seven digits when valid, else empty
    QString failure; // why the text is not one, else empty
    bool valid() const { return failure.isEmpty(); }
};

ImoCheck checkImoNumber(QStringView text);

// The check digit of the first six digits (each 0–9).
int imoCheckDigit(QStringView sixDigits);

} // namespace keltora
