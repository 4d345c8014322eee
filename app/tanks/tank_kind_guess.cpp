/*
 * Guesses a tank's kind by cutting its name into capital words and looking each one up in ordered
 * sets of known words. Only whole words match, so an abbreviation buried in a longer word has no
 * effect.
 */
#include "tank_kind_guess.h"

#include <QSet>
#include <QStringList>

#include <utility>

namespace keltora {

namespace {

QStringList nameWords(const QString& name)
{
    QStringList words;
    QString word;
    // Ends the current word and leaves it empty for the next. Empty words are skipped, so several
    // separators in a row add nothing to the list.
    auto flush = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    for (QChar c : name) {
        // This must come before the separator test, which would cut "F.O." into "F" and "O", words
        // that no rule has.
        if (c == QLatin1Char('.'))
            continue;
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (!word.isEmpty() && word.back().isDigit() != c.isDigit())
            flush();
        word.append(c.toUpper());
    }
    // The last word has no separator after it to end it.
    flush();
    return words;
}

} // namespace

TankKind guessTankKind(const QString& name)
{
    static const std::pair<TankKind, QSet<QString>> rules[] = {
        {TankKind::lubricatingOil,
            {QStringLiteral("LO"), QStringLiteral("LOT"), QStringLiteral("LUB"), QStringLiteral("LUBE"),
                QStringLiteral("LUBRICATING"), QStringLiteral("CYL"), QStringLiteral("CYLINDER")}},
        {TankKind::dieselOil,
            {QStringLiteral("DO"), QStringLiteral("DOT"), QStringLiteral("MDO"), QStringLiteral("MGO"),
                QStringLiteral("LSMGO"), QStringLiteral("GO"), QStringLiteral("DIESEL"), QStringLiteral("GASOIL")}},
        {TankKind::fuelOil,
            {QStringLiteral("FO"), QStringLiteral("FOT"), QStringLiteral("HFO"), QStringLiteral("IFO"),
                QStringLiteral("LSFO"), QStringLiteral("VLSFO"), QStringLiteral("ULSFO"), QStringLiteral("HSFO"),
                QStringLiteral("LSHFO"), QStringLiteral("FUEL"), QStringLiteral("BUNKER")}},
        {TankKind::freshWater,
            {QStringLiteral("FW"), QStringLiteral("FWT"), QStringLiteral("FRESH"), QStringLiteral("POTABLE"),
                QStringLiteral("DRINKING"), QStringLiteral("DISTILLED")}},
        {TankKind::ballast,
            {QStringLiteral("WB"), QStringLiteral("WBT"), QStringLiteral("BW"), QStringLiteral("BWT"),
                QStringLiteral("BALLAST"), QStringLiteral("FPT"), QStringLiteral("APT"), QStringLiteral("PEAK")}},
    };
    const QStringList words = nameWords(name);
    // Rules are the outer loop, so their order counts and that of the words does not: "Fuel LO 2"
    // is lubricating oil although FUEL stands first.
    for (const auto& [kind, names] : rules) {
        for (const QString& word : words) {
            if (names.contains(word))
                return kind;
        }
    }
    return TankKind::other;
}

} // namespace keltora
