#pragma once

#include "tanks/tank_table.h"

#include <QString>

namespace keltora {

// The kind a tank's name suggests, read from the words and abbreviations of the name: the name is
// taken without dots ("H.F.O." is "HFO"), in capitals, cut into words at anything that is not a
// letter or a digit and between letters and digits ("WBT1P" is "WBT", "1", "P"). The first rule
// one of its words meets, in this order, gives the kind:
//   lubricating oil  LO, LOT, LUB, LUBE, LUBRICATING, CYL, CYLINDER
//   diesel oil       DO, DOT, MDO, MGO, LSMGO, GO, DIESEL, GASOIL
//   fuel oil         FO, FOT, HFO, IFO, LSFO, VLSFO, ULSFO, HSFO, LSHFO, FUEL, BUNKER
//   fresh water      FW, FWT, FRESH, POTABLE, DRINKING, DISTILLED
//   ballast          WB, WBT, BW, BWT, BALLAST, FPT, APT, PEAK
// and any other name is of kind other ("Sludge", "Bilge holding"). Lubricating and diesel oil come
// first, since their tanks are often named with "oil" and a fuel word ("Lub oil", "Diesel fuel").
// The guess is the user's to correct.
TankKind guessTankKind(const QString& name);

} // namespace keltora
